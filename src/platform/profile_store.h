// The per-user profile store: one INI-style UTF-8 file per settings key, with sections of int and
// string values, shared safely by several processes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/file_error.h"

namespace kibako::platform {

// One value of a section: a 32-bit integer or a string of bytes.
struct ProfileValue {
  enum class Type { Int, String };

  Type type = Type::Int;
  int32_t number = 0;  // when type is Int
  std::string text;    // when type is String; any bytes (normally UTF-8 text)

  static ProfileValue Int(int32_t n) { return ProfileValue{Type::Int, n, {}}; }
  static ProfileValue String(std::string s) { return ProfileValue{Type::String, 0, std::move(s)}; }
  bool operator==(const ProfileValue&) const = default;
};

// The parsed contents of one profile file.
//
// File format (UTF-8, lines end in LF; CR LF and a leading byte-order mark are accepted):
//   ; a comment (also '#')
//   [Section Name]
//   IntValue=-15
//   StringValue="text"
// Integers are decimal within 32 bits. Strings stand in double quotes; `\\`, `\"`, `\n`, `\r`,
// `\t` and `\xHH` are escapes, and the writer escapes every control byte and every byte that is
// not part of a valid UTF-8 sequence, so any byte string survives a round trip. Section and value
// names use the same escapes (plus `\x3D` for '=' and `\x5D` for ']' and for blanks at their
// ends), so a name may hold any bytes too.
//
// Section and value names match without regard to ASCII case, as registry names do; a name keeps
// the spelling it was first written with.
//
// Damaged files: a line that is neither a comment, a section header nor a well-formed value is
// ignored when reading but kept, in its place, when the file is written again; so is every line
// under a malformed section header and every line before the first header. Nothing in a damaged
// file is ever thrown away by a write. When a name occurs twice in one section, the first wins and
// the later ones are kept as they are; a section header that occurs twice is merged into the first.
class Profile {
 public:
  static Profile Parse(std::string_view fileBytes);
  std::string Serialize() const;

  std::optional<ProfileValue> Get(std::string_view section, std::string_view name) const;
  // The value as an integer: an int value, or a string value that holds a decimal integer;
  // otherwise `defaultValue`.
  int32_t GetInt(std::string_view section, std::string_view name, int32_t defaultValue) const;
  // The value as a string: a string value, or an int value in decimal; otherwise `defaultValue`.
  std::string GetString(std::string_view section, std::string_view name,
                        std::string_view defaultValue) const;

  void Set(std::string_view section, std::string_view name, ProfileValue value);
  void SetInt(std::string_view section, std::string_view name, int32_t value) {
    Set(section, name, ProfileValue::Int(value));
  }
  void SetString(std::string_view section, std::string_view name, std::string_view value) {
    Set(section, name, ProfileValue::String(std::string(value)));
  }
  // Each returns true when something was removed.
  bool DeleteValue(std::string_view section, std::string_view name);
  bool DeleteSection(std::string_view section);

  // Names of the sections that hold at least one value, in file order.
  std::vector<std::string> Sections() const;
  // Names of the values of a section, in file order.
  std::vector<std::string> Values(std::string_view section) const;
  // The number of lines kept without being understood (damage or hand edits).
  size_t IgnoredLineCount() const;

 private:
  struct Line {
    bool isValue = false;   // else a kept line (comment or damage), written back verbatim
    std::string name;       // value name when isValue
    ProfileValue value;
    std::string raw;        // the line as read, when !isValue
  };
  struct Section {
    bool valid = true;      // false: the lines before the first header, or under a bad header
    std::string name;
    std::string rawHeader;  // the header line as read, for an invalid section
    std::vector<Line> lines;
  };

  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> sections_;
};

// The settings of one key (such as "Software/VORNIK/KibPro "), kept in one file.
//
// Key to file: the key is split at '/' and '\'; empty parts are dropped; each part becomes one
// path component in which every byte other than ASCII letters, digits, '-', '_', '.' and the bytes
// of valid UTF-8 characters beyond ASCII is written as %HH (a leading '.' too, so no part is
// hidden or names "." or ".."); the last part gets the extension ".ini". Keys are case-sensitive,
// and a blank at the end of a part counts ("KIBWV8" and "KIBWV8 " are two keys). Example:
//   "Software/VORNIK/KibPro " -> <root>/Software/VORNIK/KibPro%20.ini
//
// The root is $KIBAKO_CONFIG_HOME when set and not empty, else $XDG_CONFIG_HOME/kibako, else
// $HOME/.config/kibako.
//
// Reads never fail: a missing, unreadable or oversized file reads as empty, so every read yields
// its default. Each read checks the file's identity (device, inode, size, modification and change
// times) and parses it again only when it changed, so a read costs one stat call and always sees
// the latest write of any process.
//
// Every write is a read-modify-write under an exclusive lock on "<file>.lock" beside the file: the
// file is read again, changed, written to a new temporary file in the same folder, synced, and
// renamed over the old one, so readers see the old or the new file and never a mixture, and
// concurrent writers of different values all survive. A file that exists but cannot be read is
// never overwritten: the write fails instead. Missing folders are created. The file gets mode
// 0600 (it holds paths and the user's name).
//
// An object is not safe for use by several threads at once; use one per thread.
class ProfileStore {
 public:
  // The key under the default root.
  explicit ProfileStore(std::string_view key);
  // The key under `root`, with file operations through `fs` (which must outlive the store).
  ProfileStore(std::string_view root, std::string_view key,
               FileSystem& fs = FileSystem::Default());

  static std::string DefaultRoot();
  // The file that holds `key` under `root`.
  static std::string PathForKey(std::string_view root, std::string_view key);
  // True when the file of `key` under `root` exists.
  static bool Exists(std::string_view root, std::string_view key);

  const std::string& root() const { return root_; }
  const std::string& key() const { return key_; }
  const std::string& path() const { return path_; }
  // True when this key's file exists.
  bool Exists() const;

  std::optional<ProfileValue> Get(std::string_view section, std::string_view name) const;
  int32_t GetInt(std::string_view section, std::string_view name, int32_t defaultValue) const;
  std::string GetString(std::string_view section, std::string_view name,
                        std::string_view defaultValue) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Values(std::string_view section) const;
  // The whole contents as they are now, for reading many values at one instant.
  Profile Snapshot() const;

  FileStatus Set(std::string_view section, std::string_view name, ProfileValue value);
  FileStatus SetInt(std::string_view section, std::string_view name, int32_t value);
  FileStatus SetString(std::string_view section, std::string_view name, std::string_view value);
  FileStatus DeleteValue(std::string_view section, std::string_view name);
  FileStatus DeleteSection(std::string_view section);

  // Applies several changes as one write. `change` receives the latest contents, read under the
  // lock, and returns true to write them back or false to leave the file untouched; so a
  // read-then-write such as "set this only when it is absent" happens exactly once across
  // processes. Returns the failure of locking, reading or writing; the file is then unchanged.
  FileStatus Update(const std::function<bool(Profile&)>& change);

 private:
  struct Identity {
    bool exists = false;
    bool regular = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t mtimeNs = 0, ctimeNs = 0;
    bool operator==(const Identity&) const = default;
  };

  // Fills *identity from stat(2); false with *err set when the call fails.
  static bool StatIdentity(const std::string& path, Identity* identity, int* err);
  // Reads the file into `*out`. Missing file: empty contents and ok.
  FileStatus Load(Profile* out, Identity* identity) const;
  const Profile& Current() const;

  std::string root_;
  std::string key_;
  std::string path_;
  FileSystem* fs_;
  mutable Profile cache_;
  mutable Identity cacheIdentity_;
  mutable bool cacheValid_ = false;
};

// Data strings (code page 932 bytes, such as the kinsoku character lists) are kept in the profile
// as readable UTF-8 text. Every byte that is not part of a CP932 character which converts to
// Unicode and back to the same bytes is written as the private-use character U+F700 + byte, which
// no CP932 character converts to; so any byte string survives the round trip exactly.
std::string Cp932ToProfileText(std::string_view cp932);
// The reverse. A character without a CP932 form (possible only in a hand-edited file) becomes
// '?'; a byte that is not valid UTF-8 is taken as it stands.
std::string ProfileTextToCp932(std::string_view text);

}  // namespace kibako::platform
