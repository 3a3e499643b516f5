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

#include "cli/terminal_prompt.h"
#include "platform/file.h"

namespace kibako::cli {

inline constexpr int kExitOk = 0;
// A failure; the reason has been written to the error stream.
inline constexpr int kExitFailure = 1;
// The command line could not be understood.
inline constexpr int kExitUsage = 2;

// What a command works with. Messages and questions go through the prompt (and so to its error
// stream); results go to `out`; a body given as "-" is read from `in`.
struct CommandContext {
  TerminalPrompt& prompt;
  std::ostream& out;
  std::istream& in;
  platform::FileSystem& fs = platform::FileSystem::Default();
  // The time stamped into created/updated.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
  // The registrant when none is given: $USER, or empty.
  std::string defaultUser;
};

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
// about a record that cannot be copied is answered with its default (go on without it), which is
// written to the error stream.
int RebuildCommand(CommandContext& ctx, const std::string& file);

// Appends every record of source to the end of target (which must exist); the confirmation is
// answered Yes.
int AppendCommand(CommandContext& ctx, const std::string& source, const std::string& target);

// Converts an old-format (128-byte block) file into a new data file, which must not exist.
int ConvertOldCommand(CommandContext& ctx, const std::string& oldFile, const std::string& newFile);

}  // namespace kibako::cli
