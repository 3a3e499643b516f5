// Temporary files through mkstemps, which creates them with mode 0600.
#include "platform/temp_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file.h"

namespace kibako::platform {

// An empty $TMPDIR counts as unset, so the folder falls back to /tmp rather than an empty
// directory.
std::string TempDirectory() {
  const char* dir = ::getenv("TMPDIR");
  if (dir != nullptr && *dir != '\0') return dir;
  return "/tmp";
}

TempFile::~TempFile() { Remove(); }

// The source's path is cleared so that only one object ever unlinks the file.
TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    // The file this object already held is removed before taking over the other's, so it is not
    // left behind.
    Remove();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

TempFile TempFile::Create(std::string_view directory, std::string_view prefix,
                          std::string_view suffix, FileStatus* status) {
  std::string pattern = JoinPath(directory.empty() ? TempDirectory() : std::string(directory),
                                 std::string(prefix) + "XXXXXX" + std::string(suffix));
  // mkstemps replaces the six X's in place, so it needs a writable NUL-terminated copy; its second
  // argument counts the suffix bytes after them ("kibXXXXXX.ini" with suffix ".ini" gives 4).
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = ::mkstemps(buf.data(), static_cast<int>(suffix.size()));
  TempFile t;
  if (fd < 0) {
    if (status) *status = FileStatus::FromErrno(errno, pattern);
    return t;
  }
  ::close(fd);
  // Only the name is kept; the descriptor is already closed, so users reopen the file by path.
  t.path_ = buf.data();
  if (status) *status = {};
  return t;
}

void TempFile::Remove() {
  if (!path_.empty()) {
    ::unlink(path_.c_str());
    path_.clear();
  }
}

std::string TempFile::Release() {
  // A moved-from string is only valid but unspecified, so the clear guarantees the destructor then
  // removes nothing.
  std::string p = std::move(path_);
  path_.clear();
  return p;
}

}  // namespace kibako::platform
