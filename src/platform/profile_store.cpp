// The profile file format, its parser and writer, and the locked read-modify-write of a profile.
#include "platform/profile_store.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/temp_file.h"

namespace kibako::platform {
namespace {

// Settings files are a few kilobytes; anything this large is not one of ours, and reading it
// whole into memory at every change is not worth the risk.
constexpr uint64_t kMaxFileBytes = 16u << 20;
// How long a writer waits for another writer's lock before giving up. Writers hold the lock for
// one small file write, so only a hung process makes anyone wait this long.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kLockRetry = std::chrono::milliseconds(2);

constexpr char32_t kByteEscapeBase = 0xF700;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Length of the valid UTF-8 sequence at `pos` (1 to 4), or 0 when the bytes there are not one.
// Overlong forms, surrogates and values beyond U+10FFFF are not valid.
size_t Utf8LengthAt(std::string_view s, size_t pos, char32_t* cp = nullptr) {
  const auto b0 = static_cast<uint8_t>(s[pos]);
  size_t n;
  char32_t c;
  if (b0 < 0x80) {
    if (cp) *cp = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    c = b0 & 0x07;
  } else {
    return 0;
  }
  if (pos + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<uint8_t>(s[pos + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    return 0;
  }
  if (cp) *cp = c;
  return n;
}

void AppendHexEscape(std::string& out, uint8_t b) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

// Escapes bytes for the file: control bytes, '\', '"', and bytes outside valid UTF-8. With
// `forName`, also the characters that would end or disguise a name ('=', '[', ']', a leading ';'
// or '#', and blanks at either end, which the parser trims).
std::string Escape(std::string_view s, bool forName) {
  std::string out;
  out.reserve(s.size() + 2);
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b == '\\') {
      out += "\\\\";
    } else if (b == '"') {
      out += "\\\"";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      AppendHexEscape(out, b);
    } else if (forName && (b == '=' || b == '[' || b == ']' ||
                           (i == 0 && (b == ';' || b == '#')) ||
                           (b == ' ' && (i == 0 || i + 1 == s.size())))) {
      AppendHexEscape(out, b);
    } else if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (const size_t n = Utf8LengthAt(s, i); n > 0) {
      out.append(s.substr(i, n));
      i += n;
      continue;
    } else {
      AppendHexEscape(out, b);
    }
    ++i;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes Escape. Other bytes are taken as they stand, so a hand-written file in any encoding
// still reads. Returns false on an unknown or cut-off escape.
bool Unescape(std::string_view s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      *out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\': *out += '\\'; break;
      case '"': *out += '"'; break;
      case 'n': *out += '\n'; break;
      case 'r': *out += '\r'; break;
      case 't': *out += '\t'; break;
      case 'x': {
        if (i + 2 >= s.size()) return false;
        const int hi = HexDigit(s[i + 1]);
        const int lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        *out += static_cast<char>((hi << 4) | lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ParseInt32(std::string_view s, int32_t* out) {
  if (s.empty()) return false;
  size_t digitsFrom = s.front() == '-' ? 1 : 0;
  if (digitsFrom == s.size()) return false;
  for (size_t i = digitsFrom; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  int32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  *out = v;
  return true;
}

// Parses the value part of "name=value": a decimal integer or a quoted string.
bool ParseValue(std::string_view s, ProfileValue* out) {
  s = Trim(s);
  if (s.empty()) return false;
  if (s.front() != '"') {
    int32_t n = 0;
    if (!ParseInt32(s, &n)) return false;
    *out = ProfileValue::Int(n);
    return true;
  }
  size_t i = 1;
  while (i < s.size() && s[i] != '"') i += s[i] == '\\' ? 2 : 1;
  if (i >= s.size() || !Trim(s.substr(i + 1)).empty()) return false;
  std::string text;
  if (!Unescape(s.substr(1, i - 1), &text)) return false;
  *out = ProfileValue::String(std::move(text));
  return true;
}

// Parses "name=value" (already trimmed).
bool ParseValueLine(std::string_view line, std::string* name, ProfileValue* value) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos || line.front() == ';' || line.front() == '#') return false;
  return Unescape(Trim(line.substr(0, eq)), name) && ParseValue(line.substr(eq + 1), value);
}

std::string FormatValue(const ProfileValue& v) {
  if (v.type == ProfileValue::Type::Int) return std::to_string(v.number);
  return "\"" + Escape(v.text, false) + "\"";
}

}  // namespace

// ---- Profile ----

Profile Profile::Parse(std::string_view bytes) {
  Profile p;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Lines before the first header belong to no section: kept, never read.
  p.sections_.push_back(Section{false, {}, {}, {}});
  size_t current = 0;
  // Indexes for the parse only, so that a huge hostile file still parses in linear time.
  std::unordered_map<std::string, size_t> sectionIndex;
  std::vector<std::unordered_set<std::string>> namesSeen(1);
  while (!bytes.empty()) {
    const size_t eol = bytes.find('\n');
    std::string_view line = bytes.substr(0, eol);
    bytes.remove_prefix(eol == std::string_view::npos ? bytes.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view t = Trim(line);
    if (t.empty()) continue;

    if (t.front() == '[' && t.back() == ']' && t.size() >= 2) {
      std::string name;
      if (!Unescape(t.substr(1, t.size() - 2), &name)) {
        p.sections_.push_back(Section{false, {}, std::string(line), {}});
        namesSeen.emplace_back();
        current = p.sections_.size() - 1;
        continue;
      }
      const auto [it, added] = sectionIndex.emplace(Lower(name), p.sections_.size());
      current = it->second;
      if (added) {
        p.sections_.push_back(Section{true, name, {}, {}});
        namesSeen.emplace_back();
      }
      continue;
    }

    Section& sec = p.sections_[current];
    Line kept{false, {}, {}, std::string(line)};
    if (!sec.valid) {
      sec.lines.push_back(std::move(kept));
      continue;
    }
    std::string name;
    ProfileValue value;
    if (ParseValueLine(t, &name, &value) && namesSeen[current].insert(Lower(name)).second) {
      sec.lines.push_back(Line{true, std::move(name), std::move(value), {}});
      continue;
    }
    sec.lines.push_back(std::move(kept));
  }
  return p;
}

std::string Profile::Serialize() const {
  std::string out;
  for (const Section& s : sections_) {
    if (s.lines.empty() && (s.valid || s.rawHeader.empty())) continue;
    if (!out.empty()) out += '\n';
    if (s.valid) {
      out += "[" + Escape(s.name, true) + "]\n";
    } else if (!s.rawHeader.empty()) {
      out += s.rawHeader + (s.rawHeader.back() == '\r' ? "\r\n" : "\n");
    }
    for (const Line& l : s.lines) {
      if (l.isValue) {
        out += Escape(l.name, true) + "=" + FormatValue(l.value) + "\n";
      } else {
        // The reader strips one CR before each LF; a kept line that ends in CR gets one more so
        // that it reads back as it was.
        out += l.raw + (!l.raw.empty() && l.raw.back() == '\r' ? "\r\n" : "\n");
      }
    }
  }
  return out;
}

Profile::Section* Profile::FindSection(std::string_view name) {
  for (Section& s : sections_) {
    if (s.valid && EqualsIgnoreCase(s.name, name)) return &s;
  }
  return nullptr;
}

const Profile::Section* Profile::FindSection(std::string_view name) const {
  return const_cast<Profile*>(this)->FindSection(name);
}

std::optional<ProfileValue> Profile::Get(std::string_view section, std::string_view name) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return std::nullopt;
  for (const Line& l : s->lines) {
    if (l.isValue && EqualsIgnoreCase(l.name, name)) return l.value;
  }
  return std::nullopt;
}

int32_t Profile::GetInt(std::string_view section, std::string_view name,
                        int32_t defaultValue) const {
  const auto v = Get(section, name);
  if (!v) return defaultValue;
  if (v->type == ProfileValue::Type::Int) return v->number;
  int32_t n = 0;
  return ParseInt32(Trim(v->text), &n) ? n : defaultValue;
}

std::string Profile::GetString(std::string_view section, std::string_view name,
                               std::string_view defaultValue) const {
  const auto v = Get(section, name);
  if (!v) return std::string(defaultValue);
  if (v->type == ProfileValue::Type::Int) return std::to_string(v->number);
  return v->text;
}

void Profile::Set(std::string_view section, std::string_view name, ProfileValue value) {
  Section* s = FindSection(section);
  if (s == nullptr) {
    sections_.push_back(Section{true, std::string(section), {}, {}});
    s = &sections_.back();
  }
  for (Line& l : s->lines) {
    if (l.isValue && EqualsIgnoreCase(l.name, name)) {
      l.value = std::move(value);
      return;
    }
  }
  s->lines.push_back(Line{true, std::string(name), std::move(value), {}});
}

bool Profile::DeleteValue(std::string_view section, std::string_view name) {
  Section* s = FindSection(section);
  if (s == nullptr) return false;
  const size_t before = s->lines.size();
  // A later duplicate of the name is kept as an ignored line; it goes too, or it would become
  // the value at the next read.
  std::erase_if(s->lines, [&](const Line& l) {
    if (l.isValue) return EqualsIgnoreCase(l.name, name);
    std::string keptName;
    ProfileValue ignored;
    return ParseValueLine(Trim(l.raw), &keptName, &ignored) && EqualsIgnoreCase(keptName, name);
  });
  return s->lines.size() != before;
}

bool Profile::DeleteSection(std::string_view section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (it->valid && EqualsIgnoreCase(it->name, section)) {
      sections_.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<std::string> Profile::Sections() const {
  std::vector<std::string> out;
  for (const Section& s : sections_) {
    if (!s.valid) continue;
    for (const Line& l : s.lines) {
      if (l.isValue) {
        out.push_back(s.name);
        break;
      }
    }
  }
  return out;
}

std::vector<std::string> Profile::Values(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = FindSection(section)) {
    for (const Line& l : s->lines) {
      if (l.isValue) out.push_back(l.name);
    }
  }
  return out;
}

size_t Profile::IgnoredLineCount() const {
  size_t n = 0;
  for (const Section& s : sections_) {
    if (!s.rawHeader.empty()) ++n;
    for (const Line& l : s.lines) {
      // Comments are meant to be there; only lines that failed to parse count.
      const std::string_view t = Trim(l.raw);
      if (!l.isValue && !(!t.empty() && (t.front() == ';' || t.front() == '#'))) ++n;
    }
  }
  return n;
}

// ---- Key to path ----

std::string ProfileStore::DefaultRoot() {
  if (const char* own = std::getenv("KIBAKO_CONFIG_HOME"); own != nullptr && *own != '\0') {
    return own;
  }
  // A relative XDG_CONFIG_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return JoinPath(xdg, "kibako");
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  } else {
    home = ".";
  }
  return JoinPath(JoinPath(home, ".config"), "kibako");
}

std::string ProfileStore::PathForKey(std::string_view root, std::string_view key) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i <= key.size(); ++i) {
    if (i == key.size() || key[i] == '/' || key[i] == '\\') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += key[i];
    }
  }
  if (parts.empty()) parts.emplace_back();
  std::string path(root);
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::string& p = parts[k];
    std::string encoded;
    for (size_t i = 0; i < p.size();) {
      const auto b = static_cast<uint8_t>(p[i]);
      const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
                         (b >= '0' && b <= '9') || b == '-' || b == '_' || (b == '.' && i > 0);
      if (plain) {
        encoded += static_cast<char>(b);
      } else if (const size_t n = b >= 0x80 ? Utf8LengthAt(p, i) : 0; n > 0) {
        encoded.append(p, i, n);
        i += n;
        continue;
      } else {
        static const char kHex[] = "0123456789ABCDEF";
        encoded += '%';
        encoded += kHex[b >> 4];
        encoded += kHex[b & 0x0F];
      }
      ++i;
    }
    if (k + 1 == parts.size()) encoded += ".ini";
    path = JoinPath(path, encoded);
  }
  return path;
}

bool ProfileStore::Exists(std::string_view root, std::string_view key) {
  struct stat st;
  return ::stat(PathForKey(root, key).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ---- ProfileStore ----

ProfileStore::ProfileStore(std::string_view key) : ProfileStore(DefaultRoot(), key) {}

ProfileStore::ProfileStore(std::string_view root, std::string_view key, FileSystem& fs)
    : root_(root), key_(key), path_(PathForKey(root, key)), fs_(&fs) {}

bool ProfileStore::StatIdentity(const std::string& path, Identity* identity, int* err) {
  *identity = Identity();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    *err = errno;
    return false;
  }
  identity->exists = true;
  identity->regular = S_ISREG(st.st_mode);
  identity->device = st.st_dev;
  identity->inode = st.st_ino;
  identity->size = static_cast<uint64_t>(st.st_size);
  identity->mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  identity->ctimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

bool ProfileStore::Exists() const {
  struct stat st;
  return ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileStatus ProfileStore::Load(Profile* out, Identity* identity) const {
  *out = Profile();
  *identity = Identity();
  // The identity is taken before the bytes are read: if the file is replaced in between, the
  // next read sees a different identity and reads again, instead of trusting stale bytes.
  int err = 0;
  if (!StatIdentity(path_, identity, &err)) {
    if (err == ENOENT) return {};
    return FileStatus::FromErrno(err, path_);
  }
  if (!identity->regular) return FileStatus::Error(FileErrorCause::AccessDenied, path_);
  if (identity->size > kMaxFileBytes) return FileStatus::Error(FileErrorCause::InvalidFile, path_);

  FileStatus s;
  auto file = fs_->Open(path_, OpenMode::Read, &s);
  if (!file) {
    // Removed between stat and open (writers replace the file, never remove it, so this is a
    // hand deletion): read as missing.
    if (s.cause() == FileErrorCause::FileNotFound) {
      *identity = Identity();
      return {};
    }
    return s;
  }
  std::string bytes(identity->size, '\0');
  size_t got = 0;
  if (!(s = file->ReadAt(0, bytes.data(), bytes.size(), &got))) return s;
  bytes.resize(got);
  *out = Profile::Parse(bytes);
  return {};
}

const Profile& ProfileStore::Current() const {
  Identity now;
  int err = 0;
  StatIdentity(path_, &now, &err);
  if (cacheValid_ && now == cacheIdentity_) return cache_;
  Identity loaded;
  if (Load(&cache_, &loaded)) {
    cacheIdentity_ = loaded;
    cacheValid_ = true;
  } else {
    // Unreadable: read as empty now, and try again at the next read.
    cache_ = Profile();
    cacheValid_ = false;
  }
  return cache_;
}

std::optional<ProfileValue> ProfileStore::Get(std::string_view section,
                                              std::string_view name) const {
  return Current().Get(section, name);
}

int32_t ProfileStore::GetInt(std::string_view section, std::string_view name,
                             int32_t defaultValue) const {
  return Current().GetInt(section, name, defaultValue);
}

std::string ProfileStore::GetString(std::string_view section, std::string_view name,
                                    std::string_view defaultValue) const {
  return Current().GetString(section, name, defaultValue);
}

std::vector<std::string> ProfileStore::Sections() const { return Current().Sections(); }

std::vector<std::string> ProfileStore::Values(std::string_view section) const {
  return Current().Values(section);
}

Profile ProfileStore::Snapshot() const { return Current(); }

FileStatus ProfileStore::Set(std::string_view section, std::string_view name, ProfileValue value) {
  return Update([&](Profile& p) {
    p.Set(section, name, std::move(value));
    return true;
  });
}

FileStatus ProfileStore::SetInt(std::string_view section, std::string_view name, int32_t value) {
  return Set(section, name, ProfileValue::Int(value));
}

FileStatus ProfileStore::SetString(std::string_view section, std::string_view name,
                                   std::string_view value) {
  return Set(section, name, ProfileValue::String(std::string(value)));
}

FileStatus ProfileStore::DeleteValue(std::string_view section, std::string_view name) {
  return Update([&](Profile& p) { return p.DeleteValue(section, name); });
}

FileStatus ProfileStore::DeleteSection(std::string_view section) {
  return Update([&](Profile& p) { return p.DeleteSection(section); });
}

FileStatus ProfileStore::Update(const std::function<bool(Profile&)>& change) {
  FileStatus s;
  const std::string dir = DirectoryOf(path_);
  // Create the folders from the top down; existing ones are fine.
  for (size_t slash = dir.find('/', 1); ; slash = dir.find('/', slash + 1)) {
    const std::string prefix = slash == std::string::npos ? dir : dir.substr(0, slash);
    if (!prefix.empty() && !fs_->IsDirectory(prefix) && !(s = fs_->CreateDirectory(prefix))) {
      return s;
    }
    if (slash == std::string::npos) break;
  }

  // The lock file is never removed: removing it would let two writers lock different files.
  const std::string lockPath = path_ + ".lock";
  auto lock = fs_->Open(lockPath, OpenMode::ReadWrite, &s);
  if (!lock && s.cause() == FileErrorCause::FileNotFound) lock = fs_->Open(lockPath, OpenMode::Create, &s);
  if (!lock) return s;
  const auto giveUpAt = std::chrono::steady_clock::now() + kLockWait;
  while (!(s = lock->LockRange(0, 1))) {
    if (s.cause() != FileErrorCause::LockViolation || std::chrono::steady_clock::now() >= giveUpAt) {
      return s;
    }
    std::this_thread::sleep_for(kLockRetry);
  }

  // Under the lock: read what is there now, not what this object last saw.
  Profile contents;
  Identity identity;
  if (!(s = Load(&contents, &identity))) return s;
  if (!change(contents)) {
    cache_ = std::move(contents);
    cacheIdentity_ = identity;
    cacheValid_ = true;
    return {};
  }

  const std::string bytes = contents.Serialize();
  TempFile temp = TempFile::Create(dir, FileNameOf(path_) + ".", ".tmp", &s);
  if (!temp.valid()) return s;
  {
    auto out = fs_->Open(temp.path(), OpenMode::ReadWrite, &s);
    if (!out) return s;
    if (!(s = out->WriteAt(0, bytes.data(), bytes.size()))) return s;
    if (!(s = out->Sync())) return s;
  }
  if (!(s = fs_->Rename(temp.path(), path_))) return s;
  temp.Release();
  // The rename is the commit point; a failed folder sync does not undo it, and the next write
  // syncs the folder again.
  (void)fs_->SyncDirectoryOf(path_);

  cacheValid_ = false;
  Current();
  return {};
}

// ---- CP932 data strings ----

namespace {

// True when `chunk` (one CP932 character) converts to Unicode and back to the same bytes, outside
// the range that stands for escaped bytes; `*utf8` is then its UTF-8 form.
bool ConvertsExactly(std::string_view chunk, std::string* utf8) {
  *utf8 = Cp932ToUtf8(chunk);
  char32_t cp = 0;
  if (utf8->empty() || Utf8LengthAt(*utf8, 0, &cp) != utf8->size()) return false;
  if (cp == 0xFFFD || (cp >= kByteEscapeBase && cp <= kByteEscapeBase + 0xFF)) return false;
  const auto back = Utf8ToCp932(*utf8);
  return back && *back == chunk;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Cp932ToProfileText(std::string_view cp932) {
  std::string out;
  std::string utf8;
  for (size_t i = 0; i < cp932.size();) {
    const size_t n = CharLengthAt(cp932, i);
    if (ConvertsExactly(cp932.substr(i, n), &utf8)) {
      out += utf8;
      i += n;
    } else {
      // Only the first byte is escaped: the next one may begin a good character of its own.
      AppendUtf8(out, kByteEscapeBase + static_cast<uint8_t>(cp932[i]));
      ++i;
    }
  }
  return out;
}

std::string ProfileTextToCp932(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t n = Utf8LengthAt(text, i, &cp);
    if (n == 0) {
      out += text[i];
      ++i;
      continue;
    }
    if (cp >= kByteEscapeBase && cp <= kByteEscapeBase + 0xFF) {
      out += static_cast<char>(cp - kByteEscapeBase);
    } else if (const auto c = Utf8ToCp932(text.substr(i, n))) {
      out += *c;
    } else {
      out += '?';
    }
    i += n;
  }
  return out;
}

}  // namespace kibako::platform
