// The commands of kibako-cli, callable without the command line: each opens the data file it
// names, does its work, writes its result to the output stream and returns the exit code.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/share_clock.h"
#include "cli/terminal_prompt.h"
#include "platform/file.h"

namespace kibako::cli {

inline constexpr int kExitOk = 0;
// A failure; the reason has been written to the error stream.
inline constexpr int kExitFailure = 1;
// The command line could not be understood.
inline constexpr int kExitUsage = 2;

// With --yes, how many more rounds of attempts (of 4000 ms each) a save makes at a write lock that
// another user keeps, after the first round; without --yes it makes none.
inline constexpr int kWriteLockExtraRounds = 2;

// What a command works with. Messages and questions go through the prompt (and so to its error
// stream); results go to `out`; a body given as "-" is read from `in`.
struct CommandContext {
  TerminalPrompt& prompt;
  std::ostream& out;
  std::istream& in;
  platform::FileSystem& fs = platform::FileSystem::Default();
  // The time stamped into created/updated.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
  // The user's name (UTF-8): the registrant when none is given, and the name under which the
  // writing commands register in the data file's share file and take its locks. The command
  // line sets it from --user, the UserName setting or $USER (see ResolveUserName).
  std::string defaultUser;
  // The time source of the write lock's retries (never null); tests replace it so that waiting
  // costs nothing.
  app::ShareClock* shareClock = &app::ShareClock::Steady();
  // The root folder of the settings' profile store; empty: the default root (which honours
  // $KIBAKO_CONFIG_HOME).
  std::string profileRoot;
};

// Shared use. The writing commands (add, update, delete, restore, rebuild-index, rebuild, the
// target of append, encrypt, decrypt --save) register ctx.defaultUser in the share file beside
// the data file for the whole command, as the program does when it opens a file; a file that
// another user holds for maintenance is refused with the program's message. Every save runs
// under the write lock: when another user keeps it, the question "ファイル使用中" is answered
// 作業中止 after one round of attempts (4000 ms), or with --yes もう一度実行 for
// kWriteLockExtraRounds more rounds; a save given up so fails with a message. delete, restore,
// rebuild-index and rebuild are exclusive: they run only while nobody else uses the file (the
// tool then holds the maintenance lock); while others do, they are refused with the users'
// names, nobody being asked to quit.
//
// Every FILE below may be given with any extension or none: it names the pair FILE.KPM/FILE.KPS
// (an existing pair in another letter case is found). Texts are UTF-8 in arguments and output and
// CP932 in the files.

// Creates an empty data file; refused when either file of the pair exists.
int CreateCommand(CommandContext& ctx, const std::string& file);

// Prints the paths, format version, record count and block count (the header block included).
int InfoCommand(CommandContext& ctx, const std::string& file, bool json);

struct AddOptions {
  std::string file;
  std::string title;
  std::vector<std::string> keys;           // 1..28; "@YYYYMMDD" is a date keyword
  std::optional<std::string> bodyPath;     // UTF-8 text; "-" reads the input stream
  std::optional<std::string> binaryPath;   // stored byte for byte as a binary record
  std::optional<std::string> user;         // registrant; ctx.defaultUser when absent
};
// Adds a record at the end and prints its number. Every argument is checked before the data file
// is opened, so a refused input writes nothing.
int AddCommand(CommandContext& ctx, const AddOptions& options);

struct UpdateOptions {
  std::string file;
  int64_t number = 0;
  std::optional<std::string> title;
  std::optional<std::vector<std::string>> keys;  // replaces the whole keyword list
  std::optional<std::string> bodyPath;           // text records only
};
// Rewrites record `number` in place (its first block stays): the fields given replace the old
// ones, updated becomes now, and the signature is rebuilt from the body as stored. A binary or
// encrypted record keeps its content byte for byte; a body for it is refused. A deleted record,
// or one another user is editing, is refused.
int UpdateCommand(CommandContext& ctx, const UpdateOptions& options);

// Shows one record with its body (text records), as readable text or as one JSON object.
int ShowCommand(CommandContext& ctx, const std::string& file, int64_t number, bool json);

// Lists every record without bodies, deleted ones included and marked. A record that cannot be
// read is listed as damaged ("damaged": true in JSON) and makes the exit code 1.
int ListCommand(CommandContext& ctx, const std::string& file, bool json);

// Delete / restore a record through its index entry; repeating either is a success that changes
// nothing.
int DeleteCommand(CommandContext& ctx, const std::string& file, int64_t number);
int RestoreCommand(CommandContext& ctx, const std::string& file, int64_t number);

// Scans the block chains; prints blocks (the header excluded), records, read errors and link
// errors. Exit code 1 when an error was counted.
int CheckCommand(CommandContext& ctx, const std::string& file, bool json);

// Builds a new index from the main file (deleted records come back), without asking.
int RebuildIndexCommand(CommandContext& ctx, const std::string& file);

// Writes a compacted copy of the pair without deleted records, without asking first. The question
// about a record whose chain cannot be read is answered with its default, No: the rebuild stops,
// the old pair stays as it was and the exit code is 1. With --yes it is answered Yes: the rebuild
// goes on without those records, and the tool still exits with 1 and a message naming how many
// records were left out.
int RebuildCommand(CommandContext& ctx, const std::string& file);

// Appends every record of source to the end of target (which must exist); the confirmation is
// answered Yes. The whole append runs under the target's write lock.
int AppendCommand(CommandContext& ctx, const std::string& source, const std::string& target);

// Converts an old-format (128-byte block) file into a new data file, which must not exist.
int ConvertOldCommand(CommandContext& ctx, const std::string& oldFile, const std::string& newFile);

// Prints the names (UTF-8) of the users of the data file, one per line, or as a JSON array of
// {slot, name}: the slots of its share file in use, read without registering. A missing share
// file lists nobody.
int UsersCommand(CommandContext& ctx, const std::string& file, bool json);

// Prints the text of a setting of the program (see app::GetSettingText): a known setting gives
// the value the program uses (its default when absent); another name gives its stored value, or
// fails with a message when there is none.
int ConfigGetCommand(CommandContext& ctx, const std::string& section, const std::string& name);
// Stores a setting given as text (see app::SetSettingText); a refused text or a failed write
// gives a message and exit code 1.
int ConfigSetCommand(CommandContext& ctx, const std::string& section, const std::string& name,
                     const std::string& text);

struct CryptOptions {
  std::string file;
  int64_t number = 0;
  // The password is the first line of this file, or of the input stream when absent, without
  // its line end: UTF-8, 4 to 32 bytes in CP932.
  std::optional<std::string> passwordFile;
  bool save = false;  // decrypt only: store the plain text as a text record again
};

// Encrypts text record `number` as the program does: the cipher of its body with CR line ends
// (the form the program's editor holds), followed by the password check block, stored as an
// encrypted record in place; the keyword "暗号データ" is added to a record without keywords and
// updated becomes now. A deleted, non-text or locked record is refused. The body passes only
// through memory; the cipher goes through a private temporary file that is always removed.
int EncryptCommand(CommandContext& ctx, const CryptOptions& options);

// Decrypts encrypted record `number` and prints its text (CR line ends shown as LF). With save,
// the record is stored as a text record again (CR LF line ends, a fresh signature, updated
// now). A wrong password gives "パスワードが違います" and exit code 1; the record is unchanged.
int DecryptCommand(CommandContext& ctx, const CryptOptions& options);

}  // namespace kibako::cli
