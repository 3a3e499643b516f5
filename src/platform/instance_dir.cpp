// The instances' folder: entry files written through a rename, datagram sockets bound beside them,
// and the liveness checks that let every instance clean up after a crashed one.
#include "platform/instance_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kibako::platform {

namespace {

// The three suffixes share one id stem, so an instance owns "<id>.entry", "<id>.sock" and
// "<id>.tmp" in the folder. List splits names on these suffixes, and RemoveInstanceFiles deletes
// all three.
constexpr char kEntrySuffix[] = ".entry";
constexpr char kSocketSuffix[] = ".sock";
constexpr char kTempSuffix[] = ".tmp";
// This is the first line of every entry file; ParseEntry refuses any file whose first line
// differs.
constexpr char kEntryHeader[] = "kibako-instance 1";
// Every datagram begins with this tag, the sender's id and a tab.
constexpr char kMessageTag[] = "KIB1\t";
// An entry holds a title and a path: anything longer is not ours.
constexpr size_t kMaxEntryBytes = 16 * 1024;
// ParseId refuses longer names before reading their digits.
constexpr size_t kMaxIdLength = 40;

// Ids this process has handed out; several windows of one process (tests) get their own.
std::atomic<int> nextSerial{1};

InstanceStatus Status(InstanceResult result, int err = 0) { return InstanceStatus{result, err}; }

// Disk-full errors become NoSpace whatever default the caller passes. Every other errno keeps
// `otherwise`. The errno is kept so DescribeInstanceStatus can append its text.
InstanceStatus FromErrno(int err, InstanceResult otherwise = InstanceResult::Failed) {
  if (err == ENOSPC || err == EDQUOT) return Status(InstanceResult::NoSpace, err);
  return Status(otherwise, err);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "<pid>-<n>", both decimal; *pid receives the first part.
bool ParseId(std::string_view id, int64_t* pid) {
  if (id.empty() || id.size() > kMaxIdLength) return false;
  const size_t dash = id.find('-');
  // Refuses "-5", "5-" and "5". Only the first dash splits, so a second dash fails the digit
  // check, as in "12-3-4".
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == id.size()) return false;
  int64_t value = 0;
  for (size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    if (i == dash) continue;
    if (c < '0' || c > '9') return false;
    if (i < dash) {
      // Stops before value * 10 + 9 could pass INT64_MAX. Only the pid part is accumulated; the
      // serial after the dash is only checked to be digits.
      if (value > (INT64_MAX - 9) / 10) return false;
      value = value * 10 + (c - '0');
    }
  }
  if (value <= 0) return false;
  *pid = value;
  return true;
}

bool ProcessAlive(int64_t pid) {
  // kill with a pid of 0 or below would address process groups, and larger values do not fit
  // pid_t, so both are treated as not alive.
  if (pid <= 0 || pid > INT32_MAX) return false;
  // EPERM: the process exists but belongs to somebody else; it is not ours, yet alive.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  // sun_path must keep room for the terminating NUL that the memset left. A path exactly as long
  // as sun_path is therefore refused.
  if (path.size() >= sizeof(address->sun_path)) return false;
  std::memcpy(address->sun_path, path.data(), path.size());
  return true;
}

enum class Probe { Alive, Dead, Unknown };

// Whether somebody is bound to the socket at path. A socket file that nobody is bound to refuses
// connections: its process is gone, whatever the process table says about a reused pid.
Probe ProbeSocket(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, &address)) return Probe::Unknown;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Probe::Unknown;
  // Connecting a Unix datagram socket sends nothing; it only checks that some socket is bound at
  // the path.
  const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  // errno is saved before close can overwrite it.
  const int err = errno;
  ::close(fd);
  if (rc == 0) return Probe::Alive;
  // ECONNREFUSED means the socket file exists with nobody bound, and ENOENT means the file is
  // gone. Other errors, such as EACCES, give Unknown, so callers keep the files.
  return err == ECONNREFUSED || err == ENOENT ? Probe::Dead : Probe::Unknown;
}

// Keeps each entry field on one line. Backslash, line feed, carriage return and tab become
// two-character sequences, so a title "a", LF, "b" is written as a, backslash, n, b.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// Undoes Escape. A lone trailing backslash or any other escape letter fails, so a field Escape
// could not have produced makes ParseEntry refuse the entry.
bool Unescape(std::string_view text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      if (++i == text.size()) return false;
      switch (text[i]) {
        case '\\': c = '\\'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        default: return false;
      }
    }
    *out += c;
  }
  return true;
}

// Accepts at most 20 characters with an optional leading minus. The overflow guard is
// conservative: 9223372036854775807 itself is refused, because its first eighteen digits,
// 922337203685477580, already exceed (INT64_MAX - 9) / 10.
bool ParseInteger(std::string_view text, int64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  bool negative = false;
  size_t i = 0;
  if (text[0] == '-') {
    negative = true;
    i = 1;
    if (text.size() == 1) return false;
  }
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    if (v > (INT64_MAX - 9) / 10) return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = negative ? -v : v;
  return true;
}

// After the header comes one "key value" line per field, each ending in a line feed as ParseEntry
// requires. The pid written is the one WriteEntry sets from getpid.
std::string FormatEntry(const InstanceEntry& e) {
  std::string s = kEntryHeader;
  s += "\npid " + std::to_string(e.pid);
  s += "\norder " + std::to_string(e.order);
  s += "\nminimized " + std::string(e.minimized ? "1" : "0");
  s += "\nuntitled " + std::to_string(e.untitledNumber);
  s += "\npath " + Escape(e.path);
  s += "\ntitle " + Escape(e.title);
  s += "\n";
  return s;
}

// Every field is checked; an entry that is not wholly ours is refused. Unknown keys are skipped,
// so that a later version may add some.
bool ParseEntry(std::string_view bytes, InstanceEntry* e) {
  // The header must be a whole line followed by a line feed; a file holding only the header text
  // is refused.
  size_t pos = bytes.find('\n');
  if (pos == std::string_view::npos || bytes.substr(0, pos) != kEntryHeader) return false;
  bool hasPid = false;
  bool hasTitle = false;
  ++pos;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) return false;  // every line ends in a line feed
    const std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    const size_t space = line.find(' ');
    // Every line needs a space. A key given twice is accepted, and the later value wins.
    if (space == std::string_view::npos) return false;
    const std::string_view key = line.substr(0, space);
    const std::string_view value = line.substr(space + 1);
    int64_t number = 0;
    if (key == "pid") {
      if (!ParseInteger(value, &number) || number <= 0) return false;
      e->pid = number;
      hasPid = true;
    } else if (key == "order") {
      if (!ParseInteger(value, &number)) return false;
      e->order = number;
    } else if (key == "minimized") {
      if (value != "0" && value != "1") return false;
      e->minimized = value == "1";
    } else if (key == "untitled") {
      // The untitled number must lie in 0..999, so a value of 1000 refuses the whole entry.
      if (!ParseInteger(value, &number) || number < 0 || number > 999) return false;
      e->untitledNumber = static_cast<int>(number);
    } else if (key == "path") {
      if (!Unescape(value, &e->path)) return false;
    } else if (key == "title") {
      if (!Unescape(value, &e->title)) return false;
      hasTitle = true;
    }
  }
  // order, minimized, untitled and path are optional. A missing one keeps whatever value *e held
  // before the call; List passes a fresh InstanceEntry.
  return hasPid && hasTitle;
}

// Reads a small regular file without following a link and without blocking on a FIFO.
bool ReadSmallFile(const std::string& path, std::string* out) {
  // O_NONBLOCK keeps the open from waiting on a FIFO planted under the entry's name, and
  // O_NOFOLLOW makes a symbolic link fail instead of being followed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // The size is checked before any read, so a file over kMaxEntryBytes is never read.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            static_cast<uint64_t>(st.st_size) <= kMaxEntryBytes;
  if (ok) {
    out->assign(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < out->size()) {
      const ssize_t n = ::read(fd, out->data() + got, out->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // If the file shrank between fstat and read, the bytes read so far are kept and true is still
    // returned; ParseEntry then judges them.
    out->resize(got);
  }
  ::close(fd);
  return ok;
}

// Always 16 lowercase digits, zero padded; for example, 255 gives "00000000000000ff".
std::string Hex64(uint64_t v) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 0xF];
  return s;
}

bool IsDirectory(const char* path) {
  struct stat st;
  // Only an existing absolute directory counts, so an empty or relative XDG_RUNTIME_DIR is
  // ignored.
  return path != nullptr && path[0] == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string DescribeInstanceStatus(const InstanceStatus& status) {
  const char* text = "failed";
  switch (status.result) {
    case InstanceResult::Ok: text = "ok"; break;
    case InstanceResult::NoFolder: text = "the instances' folder is missing"; break;
    case InstanceResult::UnsafeFolder: text = "the instances' folder is not a private folder of this user"; break;
    case InstanceResult::NameTooLong: text = "the socket path is too long"; break;
    case InstanceResult::NoSpace: text = "no space left in the instances' folder"; break;
    case InstanceResult::NotPublished: text = "this instance has no entry"; break;
    case InstanceResult::NotReachable: text = "the other instance is gone"; break;
    case InstanceResult::Busy: text = "the other instance's queue is full"; break;
    case InstanceResult::TooLong: text = "the message is too long"; break;
    case InstanceResult::Failed: break;
  }
  std::string s = text;
  // errno 0 adds nothing; otherwise the system text follows in parentheses, as with NoSpace from
  // ENOSPC.
  if (status.errorNumber != 0) s += std::string(" (") + std::strerror(status.errorNumber) + ")";
  return s;
}

// Trailing slashes are dropped, so "/run/x//" becomes "/run/x"; a lone "/" is left as it is.
InstanceDir::InstanceDir(std::string folder) : folder_(std::move(folder)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

// An instance that is destroyed removes its entry and socket.
InstanceDir::~InstanceDir() { Withdraw(); }

// KIBAKO_INSTANCE_DIR is used verbatim. Otherwise the folder goes under XDG_RUNTIME_DIR, or under
// TMPDIR (or /tmp) with the effective uid. A hash suffix of KIBAKO_CONFIG_HOME keeps instances
// that use different settings homes in different folders.
std::string InstanceDir::DefaultFolder() {
  if (const char* own = std::getenv("KIBAKO_INSTANCE_DIR"); own != nullptr && *own != '\0') return own;
  std::string suffix;
  if (const char* home = std::getenv("KIBAKO_CONFIG_HOME"); home != nullptr && *home != '\0') {
    // FNV-1a of the settings home keeps the socket paths short whatever its length.
    uint64_t hash = 1469598103934665603ull;
    for (const char* p = home; *p != '\0'; ++p) {
      hash ^= static_cast<unsigned char>(*p);
      hash *= 1099511628211ull;
    }
    suffix = "-" + Hex64(hash);
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // In the runtime folder no uid is appended. In the temporary folder the uid keeps users apart,
  // and EnsureFolder still checks the owner.
  if (IsDirectory(runtime)) return std::string(runtime) + "/kibako-instances" + suffix;
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  return base + "/kibako-instances-" + std::to_string(::geteuid()) + suffix;
}

std::string InstanceDir::PathOf(const std::string& id, const char* suffix) const {
  return folder_ + "/" + id + suffix;
}

InstanceStatus InstanceDir::EnsureFolder() {
  struct stat st;
  // lstat does not follow a symbolic link at the folder's path; such a link fails S_ISDIR below
  // and is refused as UnsafeFolder.
  if (::lstat(folder_.c_str(), &st) != 0) {
    if (errno != ENOENT) return FromErrno(errno, InstanceResult::NoFolder);
    // EEXIST is tolerated because another instance may create the folder at the same moment; the
    // second lstat judges whatever is there.
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return FromErrno(errno, InstanceResult::NoFolder);
    if (::lstat(folder_.c_str(), &st) != 0) return FromErrno(errno, InstanceResult::NoFolder);
  }
  // A folder in a shared place could have been made by somebody else to listen in.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return Status(InstanceResult::UnsafeFolder);
  // Group and other permission bits are removed. If that chmod fails, the folder counts as unsafe.
  if ((st.st_mode & 077) != 0 && ::chmod(folder_.c_str(), 0700) != 0) return Status(InstanceResult::UnsafeFolder, errno);
  return {};
}

InstanceStatus InstanceDir::BindSocket() {
  // id_ must already be set; Publish assigns it before calling this.
  const std::string path = PathOf(id_, kSocketSuffix);
  sockaddr_un address;
  if (!FillAddress(path, &address)) return Status(InstanceResult::NameTooLong);
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return FromErrno(errno);
  // A file of that name can only be left by a dead process that had this pid.
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    const InstanceStatus s = FromErrno(errno);
    ::close(fd);
    return s;
  }
  ::chmod(path.c_str(), 0600);
  struct stat st;
  // The inode lets SocketStillOurs tell this socket from a file put there later. If stat fails, 0
  // is stored, and then no real socket matches.
  socketInode_ = ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
  socketFd_ = fd;
  return {};
}

// False once the socket is closed, when the folder has been cleaned, or when the name now holds
// another file.
bool InstanceDir::SocketStillOurs() const {
  if (socketFd_ < 0) return false;
  struct stat st;
  return ::lstat(PathOf(id_, kSocketSuffix).c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
         static_cast<uint64_t>(st.st_ino) == socketInode_;
}

void InstanceDir::CloseSocket() {
  if (socketFd_ >= 0) ::close(socketFd_);
  socketFd_ = -1;
  socketInode_ = 0;
}

InstanceStatus InstanceDir::WriteEntry(const InstanceEntry& entry) {
  // A copy is made so the caller's entry is untouched; the id and pid are always this instance's
  // own.
  InstanceEntry e = entry;
  e.id = id_;
  e.pid = ::getpid();
  const std::string bytes = FormatEntry(e);
  if (bytes.size() > kMaxEntryBytes) return Status(InstanceResult::TooLong);
  // Written beside and renamed into place, so that a reader never sees half an entry.
  const std::string temp = PathOf(id_, kTempSuffix);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return FromErrno(errno);
  size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 is treated as ENOSPC so the loop cannot spin.
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // close can report a late write error, which counts like any other.
  if (::close(fd) != 0 && err == 0) err = errno;
  // rename replaces the old entry in one step, so a reader sees either the old entry or the new
  // one.
  if (err == 0 && ::rename(temp.c_str(), PathOf(id_, kEntrySuffix).c_str()) != 0) err = errno;
  // On any failure the temporary file is removed, and the previous entry, if any, stays.
  if (err != 0) {
    ::unlink(temp.c_str());
    return FromErrno(err);
  }
  return {};
}

// The first call checks the folder, picks an id, binds the socket and then writes the entry; later
// calls only rewrite the entry. Binding before writing keeps the rule that an entry always has a
// bound socket behind it. If the entry cannot be written, Withdraw removes the socket again.
InstanceStatus InstanceDir::Publish(const InstanceEntry& entry) {
  if (!published()) {
    if (InstanceStatus s = EnsureFolder(); !s) return s;
    // Withdraw does not clear id_, so publishing again reuses the id. Two windows of process 4321
    // get "4321-1" and "4321-2" from the shared counter.
    if (id_.empty()) id_ = std::to_string(::getpid()) + "-" + std::to_string(nextSerial++);
    if (InstanceStatus s = BindSocket(); !s) return s;
  }
  InstanceStatus s = WriteEntry(entry);
  if (!s) Withdraw();
  return s;
}

InstanceStatus InstanceDir::Update(const InstanceEntry& entry) {
  if (!published()) return Status(InstanceResult::NotPublished);
  // SocketStillOurs fails when the socket was closed or its file replaced. Publish then binds a
  // new descriptor under the same id.
  if (!SocketStillOurs()) {
    // The folder was cleaned under us: bind afresh (the caller watches the new socket).
    CloseSocket();
    return Publish(entry);
  }
  return WriteEntry(entry);
}

void InstanceDir::Withdraw() {
  // Does nothing before the first Publish; calling it again later only repeats harmless unlinks.
  if (id_.empty()) return;
  // The entry goes first: an entry always has a bound socket behind it.
  ::unlink(PathOf(id_, kEntrySuffix).c_str());
  // The socket file is unlinked only if its inode still matches, so a file another process placed
  // there is left alone.
  if (SocketStillOurs()) ::unlink(PathOf(id_, kSocketSuffix).c_str());
  CloseSocket();
}

// All three files are unlinked with errors ignored, so missing ones do not matter.
void InstanceDir::RemoveInstanceFiles(const std::string& id) {
  ::unlink(PathOf(id, kEntrySuffix).c_str());
  ::unlink(PathOf(id, kSocketSuffix).c_str());
  ::unlink(PathOf(id, kTempSuffix).c_str());
}

// The names are collected first and each id is judged afterwards. As a side effect, the files of
// dead instances are removed. Only the entries of live instances are returned.
std::vector<InstanceEntry> InstanceDir::List(bool includeSelf) {
  std::vector<InstanceEntry> live;
  DIR* dir = ::opendir(folder_.c_str());
  if (dir == nullptr) return live;
  std::vector<std::string> entries;
  std::vector<std::string> others;  // sockets and temporary files
  while (const dirent* d = ::readdir(dir)) {
    const std::string_view name = d->d_name;
    if (EndsWith(name, kEntrySuffix)) {
      // sizeof counts the terminating NUL, hence the - 1. For example, "4321-1.entry" gives the id
      // "4321-1".
      entries.emplace_back(name.substr(0, name.size() - (sizeof(kEntrySuffix) - 1)));
    } else if (EndsWith(name, kSocketSuffix)) {
      others.emplace_back(name.substr(0, name.size() - (sizeof(kSocketSuffix) - 1)));
    } else if (EndsWith(name, kTempSuffix)) {
      others.emplace_back(name.substr(0, name.size() - (sizeof(kTempSuffix) - 1)));
    }
  }
  ::closedir(dir);

  for (const std::string& id : entries) {
    int64_t pid = 0;
    if (!ParseId(id, &pid)) continue;  // not a name we make: leave it alone
    const bool self = id == id_ && published();
    if (self && !includeSelf) continue;
    // This instance's own pid is alive, so self is exempt; any other instance with a dead pid has
    // all its files removed.
    if (!self && !ProcessAlive(pid)) {
      RemoveInstanceFiles(id);
      continue;
    }
    std::string bytes;
    InstanceEntry e;
    // An entry that cannot be read or parsed, or whose pid differs from the id, is skipped but not
    // deleted, since it may be mid-replacement.
    if (!ReadSmallFile(PathOf(id, kEntrySuffix), &bytes) || !ParseEntry(bytes, &e) || e.pid != pid) continue;
    // The pid is alive but nobody is bound to the socket, so the pid belongs to some other process
    // now. Unknown keeps the files.
    if (!self && ProbeSocket(PathOf(id, kSocketSuffix)) == Probe::Dead) {
      RemoveInstanceFiles(id);
      continue;
    }
    e.id = id;
    live.push_back(std::move(e));
  }
  // Sockets and temporary files whose entry is gone: left by a crash between the steps of
  // publishing or withdrawing.
  for (const std::string& id : others) {
    int64_t pid = 0;
    // The own id is skipped because it may be between binding and writing its entry.
    if (!ParseId(id, &pid) || id == id_) continue;
    bool hasEntry = false;
    for (const std::string& e : entries) hasEntry = hasEntry || e == id;
    if (hasEntry) continue;
    if (!ProcessAlive(pid)) {
      RemoveInstanceFiles(id);
    } else if (ProbeSocket(PathOf(id, kSocketSuffix)) == Probe::Dead) {
      // A live process between binding and writing its entry answers the probe; this socket
      // has nobody behind it.
      ::unlink(PathOf(id, kSocketSuffix).c_str());
    }
  }
  return live;
}

InstanceStatus InstanceDir::Send(const std::string& toId, std::string_view text) {
  int64_t pid = 0;
  // Ids that ParseId refuses, including any containing '/', never reach PathOf.
  if (!ParseId(toId, &pid)) return Status(InstanceResult::NotReachable);
  if (text.size() > kMaxInstanceMessageBytes) return Status(InstanceResult::TooLong);
  const std::string path = PathOf(toId, kSocketSuffix);
  sockaddr_un address;
  if (!FillAddress(path, &address)) return Status(InstanceResult::NameTooLong);
  // Builds the datagram as tag, sender id, tab, then the text; the sender id is empty when this
  // instance has not published.
  std::string datagram = kMessageTag;
  datagram += published() ? id_ : std::string();
  datagram += '\t';
  datagram.append(text);
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return FromErrno(errno);
  ssize_t n;
  do {
    // MSG_DONTWAIT makes a full receiver queue fail with EAGAIN at once instead of blocking.
    n = ::sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (n < 0 && errno == EINTR);
  // errno is read before close can change it; it is used only when n is negative.
  const int err = errno;
  ::close(fd);
  if (n == static_cast<ssize_t>(datagram.size())) return {};
  // A datagram send that was not whole counts as a plain failure.
  if (n >= 0) return Status(InstanceResult::Failed);
  if (err == EAGAIN || err == EWOULDBLOCK || err == ENOBUFS) return Status(InstanceResult::Busy, err);
  if (err == ECONNREFUSED) {
    // Nobody is bound there any more: the instance died without withdrawing.
    if (toId != id_) RemoveInstanceFiles(toId);
    return Status(InstanceResult::NotReachable, err);
  }
  if (err == ENOENT) return Status(InstanceResult::NotReachable, err);
  return FromErrno(err);
}

// Returns the number of instances that took the message. List also cleans up after dead instances.
size_t InstanceDir::SendToOthers(std::string_view text) {
  size_t sent = 0;
  for (const InstanceEntry& e : List(false)) {
    if (Send(e.id, text)) ++sent;
  }
  return sent;
}

std::vector<InstanceMessage> InstanceDir::Receive(size_t limit) {
  std::vector<InstanceMessage> messages;
  if (socketFd_ < 0) return messages;
  // The buffer allows room for the tag and the sender id beyond the largest text. A larger
  // datagram is cut by the kernel and flagged MSG_TRUNC.
  char buffer[kMaxInstanceMessageBytes + 128];
  const size_t tagLength = sizeof(kMessageTag) - 1;
  // At most `limit` messages are taken per call; the rest stay queued on the socket.
  while (messages.size() < limit) {
    iovec io{buffer, sizeof(buffer)};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    const ssize_t n = ::recvmsg(socketFd_, &header, MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // EAGAIN: nothing more waits
    }
    // A truncated datagram is dropped rather than delivered partially.
    if ((header.msg_flags & MSG_TRUNC) != 0) continue;
    const std::string_view datagram(buffer, static_cast<size_t>(n));
    if (datagram.size() < tagLength || datagram.substr(0, tagLength) != kMessageTag) continue;
    const size_t tab = datagram.find('\t', tagLength);
    if (tab == std::string_view::npos) continue;
    InstanceMessage m;
    m.from.assign(datagram.substr(tagLength, tab - tagLength));
    int64_t pid = 0;
    // An empty sender (an unpublished instance) is accepted; a non-empty sender that is not a
    // valid id drops the datagram.
    if (!m.from.empty() && !ParseId(m.from, &pid)) continue;
    m.text.assign(datagram.substr(tab + 1));
    messages.push_back(std::move(m));
  }
  return messages;
}

}  // namespace kibako::platform
