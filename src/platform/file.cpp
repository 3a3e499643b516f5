// POSIX files with open-file-description locks.
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kibako::platform {

// ReadAt reports a short count at end of file without an error; this turns any shortfall into
// EndOfFile, so the caller gets all n bytes or a failure.
FileStatus RandomFile::ReadExactAt(uint64_t offset, void* buffer, size_t n) {
  size_t got = 0;
  FileStatus s = ReadAt(offset, buffer, n, &got);
  if (!s) return s;
  if (got != n) return FileStatus::Error(FileErrorCause::EndOfFile, path());
  return s;
}

// The base class offers no mapping: callers get null and must read through ReadAt; DropMapping
// does nothing.
std::unique_ptr<MappedFile> RandomFile::MapForReading(uint64_t, bool) { return nullptr; }
std::shared_ptr<const MappedFile> RandomFile::Mapping(uint64_t, bool) { return nullptr; }
void RandomFile::DropMapping() {}

// data_ and size_ come from the mmap in MapForReading, so destruction unmaps exactly that range.
MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<uint8_t*>(data_), static_cast<size_t>(size_));
}

namespace {

// The guard of the thread that is reading mapped bytes, null outside RunGuardingMappedReads.
thread_local sigjmp_buf* tMappedReadGuard = nullptr;
// The SIGBUS disposition in place before InstallSigbusHandler ran, used for faults that happen
// outside a guarded read.
struct sigaction gPreviousSigbus;

// Touching a mapped page whose file has since been shortened raises SIGBUS. Inside a guarded read
// the guard is cleared and control jumps back into RunGuardingMappedReads, which returns false.
void OnSigbus(int signal, siginfo_t* info, void* context) {
  if (sigjmp_buf* guard = tMappedReadGuard; guard != nullptr) {
    tMappedReadGuard = nullptr;
    siglongjmp(*guard, 1);
  }
  // Not a guarded read: whoever handled SIGBUS before decides, and by default the process ends
  // when the faulting instruction runs again.
  const struct sigaction& previous = gPreviousSigbus;
  // SA_SIGINFO tells which member of the previous action is valid, the three-argument or the
  // one-argument handler.
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  // With no earlier handler (default or ignore), the default action is restored and returning
  // reruns the faulting access, which raises SIGBUS again and ends the process.
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
      previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  ::signal(SIGBUS, SIG_DFL);
}

void InstallSigbusHandler() {
  static std::once_flag once;
  // call_once installs the handler and saves gPreviousSigbus a single time, even when several
  // threads map their first file at once.
  std::call_once(once, [] {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = OnSigbus;
    // SIGBUS stays unblocked while the handler runs, so that the long jump out of it leaves the
    // signal mask as it was and a guard needs no system call to save it.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPreviousSigbus);
  });
}

// The mappings shared by the open files of one file (device and inode), with the number of
// those files: the last one to close drops the mapping.
struct SharedMappingEntry {
  // Counts the live PosixFile objects for the key, not users of the mapping; a caller's shared_ptr
  // keeps a mapping alive after the entry lets go of it.
  int openFiles = 0;
  std::shared_ptr<const MappedFile> mapping;
};
using FileKey = std::pair<dev_t, ino_t>;

// Allocated and never freed, so files closed during static destruction can still lock it.
std::mutex& SharedMappingsMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::map<FileKey, SharedMappingEntry>& SharedMappings() {
  static auto* mappings = new std::map<FileKey, SharedMappingEntry>;
  return *mappings;
}

class PosixFile final : public RandomFile {
 public:
  PosixFile(std::string path, int fd, const struct stat& st)
      : RandomFile(std::move(path)), fd_(fd), key_(st.st_dev, st.st_ino), keyed_(st.st_ino != 0) {
    // keyed_ is false when st_ino is 0, which includes the zeroed stat that Open substitutes when
    // fstat fails.
    if (!keyed_) return;  // not known which file this is: never shares a mapping
    std::lock_guard<std::mutex> lock(SharedMappingsMutex());
    ++SharedMappings()[key_].openFiles;
  }
  ~PosixFile() override {
    std::shared_ptr<const MappedFile> last;  // unmapped after the lock is released
    if (keyed_) {
      std::lock_guard<std::mutex> lock(SharedMappingsMutex());
      auto it = SharedMappings().find(key_);
      // The entry goes away when the last open file of the key closes; the mapping is unmapped
      // once `last` and every caller's copy are released.
      if (it != SharedMappings().end() && --it->second.openFiles <= 0) {
        last = std::move(it->second.mapping);
        SharedMappings().erase(it);
      }
    }
    ::close(fd_);
  }

  // Repeats pread until n bytes or end of file, retrying on EINTR; on an error *got still reports
  // the bytes read before it.
  FileStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    auto* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < n) {
      const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        *got = done;
        return FileStatus::FromErrno(errno, path());
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    *got = done;
    return {};
  }

  // Partial writes continue at offset + done and EINTR is retried, so success means all n bytes
  // were written.
  FileStatus WriteAt(uint64_t offset, const void* data, size_t n) override {
    const auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < n) {
      const ssize_t w = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return FileStatus::FromErrno(errno, path());
      }
      done += static_cast<size_t>(w);
    }
    return {};
  }

  FileStatus Size(uint64_t* size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return FileStatus::FromErrno(errno, path());
    *size = static_cast<uint64_t>(st.st_size);
    return {};
  }

  // fdatasync flushes the file's data and only the metadata needed to read it back.
  FileStatus Sync() override {
    if (::fdatasync(fd_) != 0) return FileStatus::FromErrno(errno, path());
    return {};
  }

  FileStatus Truncate(uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return FileStatus::FromErrno(errno, path());
    return {};
  }

  // F_OFD_SETLK never waits. The lock belongs to this open file description, so two PosixFile
  // objects on one file conflict even inside one process; a conflict reports EACCES or EAGAIN and
  // becomes LockViolation.
  FileStatus LockRange(uint64_t offset, uint64_t length) override {
    struct flock fl = MakeLock(F_WRLCK, offset, length);
    if (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      const int err = errno;
      if (err == EACCES || err == EAGAIN) {
        return FileStatus::Error(FileErrorCause::LockViolation, path(), err);
      }
      return FileStatus::FromErrno(err, path());
    }
    return {};
  }

  FileStatus UnlockRange(uint64_t offset, uint64_t length) override {
    struct flock fl = MakeLock(F_UNLCK, offset, length);
    if (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) return FileStatus::FromErrno(errno, path());
    return {};
  }

  // GETLK reports only locks held by other open file descriptions; if fcntl itself fails the range
  // is reported as unlocked.
  bool IsRangeLockedElsewhere(uint64_t offset, uint64_t length) override {
    struct flock fl = MakeLock(F_WRLCK, offset, length);
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
  }

  // Maps from offset 0; length must be nonzero, fit in size_t and not exceed the current size. A
  // page can still lose its backing if the file shrinks later, which is why the SIGBUS handler is
  // installed and reads belong inside RunGuardingMappedReads.
  std::unique_ptr<MappedFile> MapForReading(uint64_t length, bool populate) override {
    if (length == 0 || length > SIZE_MAX) return nullptr;
    uint64_t size = 0;
    if (!Size(&size) || length > size) return nullptr;
    // Populating maps every page in one call, cheaper than a fault per page for a caller that
    // reads them all.
    const int flags = MAP_SHARED | (populate ? MAP_POPULATE : 0);
    void* p = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, flags, fd_, 0);
    if (p == MAP_FAILED) return nullptr;
    InstallSigbusHandler();
    return std::make_unique<MappedFile>(static_cast<const uint8_t*>(p), length);
  }

  std::shared_ptr<const MappedFile> Mapping(uint64_t wanted, bool populate) override {
    // A 32-bit address space has no room to spare.
    if (sizeof(void*) < 8 || !keyed_) return nullptr;
    std::shared_ptr<const MappedFile> old;  // unmapped after the lock is released
    std::lock_guard<std::mutex> lock(SharedMappingsMutex());
    SharedMappingEntry& entry = SharedMappings()[key_];
    if (entry.openFiles <= 0) entry.openFiles = 1;  // cannot happen: this file is open
    // The mapping it returns may be shorter than wanted, or null, so callers must check its size.
    if (entry.mapping && wanted <= entry.mapping->size()) return entry.mapping;
    uint64_t size = 0;
    if (!Size(&size)) return entry.mapping;
    const uint64_t mapped = entry.mapping ? entry.mapping->size() : 0;
    // Remaps to the whole current size only when nothing is mapped yet or the file has grown by at
    // least kRemapGrowth, so small appends do not remap every time.
    if (size > mapped && (mapped == 0 || size - mapped >= kRemapGrowth)) {
      if (std::unique_ptr<MappedFile> fresh = MapForReading(size, populate)) {
        // The older mapping stays valid for callers still holding it and is unmapped when the last
        // of them lets go.
        old = std::move(entry.mapping);
        entry.mapping = std::move(fresh);
      }
    }
    return entry.mapping;
  }

  // Detaches the shared mapping so the next Mapping call maps afresh; the entry and its count
  // stay. `old` is declared before the lock, so the unmapping happens after the unlock.
  void DropMapping() override {
    std::shared_ptr<const MappedFile> old;
    std::lock_guard<std::mutex> lock(SharedMappingsMutex());
    auto it = SharedMappings().find(key_);
    if (it != SharedMappings().end()) old = std::move(it->second.mapping);
  }

 private:
  // With l_len 0, fcntl locks from l_start to the end of the file, including any later growth.
  static struct flock MakeLock(short type, uint64_t offset, uint64_t length) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // required by open-file-description locks
    return fl;
  }

  int fd_;
  FileKey key_;
  bool keyed_;
};

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<RandomFile> Open(const std::string& path, OpenMode mode,
                                   FileStatus* status) override {
    // O_CLOEXEC keeps the descriptor out of programs started by exec; the 0666 mode is further
    // reduced by the umask.
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::Read: flags |= O_RDONLY; break;
      case OpenMode::ReadWrite: flags |= O_RDWR; break;
      case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
      case OpenMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    }
    int fd;
    do {
      fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (status) *status = FileStatus::FromErrno(errno, path);
      return nullptr;
    }
    struct stat st;
    // A failed fstat leaves a zeroed stat: the file is not a directory and, with st_ino 0, never
    // shares a mapping.
    if (::fstat(fd, &st) != 0) std::memset(&st, 0, sizeof st);
    // Opening a directory read-only succeeds, so it is rejected here with EISDIR.
    if (S_ISDIR(st.st_mode)) {
      ::close(fd);
      if (status) *status = FileStatus::FromErrno(EISDIR, path);
      return nullptr;
    }
    if (status) *status = {};
    return std::make_unique<PosixFile>(path, fd, st);
  }

  bool Exists(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }

  bool IsDirectory(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  FileStatus Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return FileStatus::FromErrno(errno, path);
    return {};
  }

  FileStatus Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return FileStatus::FromErrno(errno, from);
    return {};
  }

  FileStatus CreateDirectory(const std::string& path) override {
    // EEXIST counts as success, so creating a directory twice is not an error.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return FileStatus::FromErrno(errno, path);
    return {};
  }

  // f_bavail counts blocks available to unprivileged users; the directory is queried because the
  // file itself may not exist yet.
  FileStatus FreeSpace(const std::string& path, uint64_t* bytes) override {
    struct statvfs sv;
    std::string dir = DirectoryOf(path);
    if (dir.empty()) dir = ".";
    if (::statvfs(dir.c_str(), &sv) != 0) return FileStatus::FromErrno(errno, path);
    *bytes = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
    return {};
  }

  // A create or rename is durable only once the directory holding the entry is synced.
  FileStatus SyncDirectoryOf(const std::string& path) override {
    std::string dir = DirectoryOf(path);
    if (dir.empty()) dir = ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileStatus::FromErrno(errno, dir);
    const int r = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (r != 0) return FileStatus::FromErrno(err, dir);
    return {};
  }

  // Looks only at the write permission bits; a path that cannot be stat'ed counts as not
  // read-only.
  bool IsReadOnly(const std::string& path) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  }
};

}  // namespace

// Guards nest: the outer guard is saved and put back on both paths. sigsetjmp does not save the
// signal mask, which SA_NODEFER leaves unchanged. On a fault, fn's stack frames are abandoned
// without running their destructors.
bool RunGuardingMappedReads(void (*fn)(void*), void* context) {
  sigjmp_buf guard;
  sigjmp_buf* const outer = tMappedReadGuard;
  if (sigsetjmp(guard, 0) != 0) {
    tMappedReadGuard = outer;
    return false;
  }
  tMappedReadGuard = &guard;
  fn(context);
  tMappedReadGuard = outer;
  return true;
}

FileSystem& FileSystem::Default() {
  static PosixFileSystem fs;
  return fs;
}

FileStatus ReadWholeFile(FileSystem& fs, const std::string& path, std::string* out) {
  FileStatus s;
  auto in = fs.Open(path, OpenMode::Read, &s);
  if (!in) return s;
  uint64_t size = 0;
  if (!(s = in->Size(&size))) return s;
  // The size is read once, so bytes appended after this are not read, and a file that shrinks in
  // between gives EndOfFile.
  out->resize(static_cast<size_t>(size));
  return in->ReadExactAt(0, out->data(), out->size());
}

// Copies 64 KiB chunks at matching offsets until a read returns nothing; the destination is
// created or truncated first, and a failure leaves it partly written.
FileStatus CopyWholeFile(FileSystem& fs, const std::string& from, const std::string& to) {
  FileStatus s;
  auto in = fs.Open(from, OpenMode::Read, &s);
  if (!in) return s;
  auto out = fs.Open(to, OpenMode::Create, &s);
  if (!out) return s;
  std::vector<char> buf(1 << 16);
  uint64_t offset = 0;
  for (;;) {
    size_t got = 0;
    if (!(s = in->ReadAt(offset, buf.data(), buf.size(), &got))) return s;
    if (got == 0) break;
    if (!(s = out->WriteAt(offset, buf.data(), got))) return s;
    offset += got;
  }
  return out->Sync();
}

// Examples: "a/b" gives "a", "/a" gives "/", "a" gives "".
std::string DirectoryOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string FileNameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Looks only at the last path component, and a leading dot is no extension: ".profile" gives "",
// "a.tar.gz" gives ".gz", "d.x/f" gives "".
std::string ExtensionOf(std::string_view path) {
  const std::string name = FileNameOf(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot);
}

std::string WithoutExtension(std::string_view path) {
  // Example: "a/b.txt" gives "a/b".
  return std::string(path.substr(0, path.size() - ExtensionOf(path).size()));
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string out(directory);
  // An empty directory yields the name alone; a slash is added only when the directory lacks a
  // trailing one.
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast to unsigned char keeps bytes above 0x7F valid arguments for tolower.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Returns the entry's own spelling for the first match in readdir order, or an empty string when
// nothing matches or the directory cannot be opened.
std::string FindNameIgnoringCase(const std::string& directory, std::string_view name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (dirent* e = ::readdir(dir)) {
    if (EqualsIgnoringAsciiCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace kibako::platform
