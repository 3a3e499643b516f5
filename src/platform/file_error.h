// Causes of platform file errors, their fixed message texts, and the result type of file calls.
#pragma once

#include <string>
#include <string_view>

namespace kibako::platform {

class UserPrompt;

// The fourteen causes of a failed file operation that the file error message knows. None (0)
// means no error and shows nothing.
enum class FileErrorCause : int {
  None = 0,
  Generic = 1,
  FileNotFound = 2,
  BadPath = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidFile = 6,
  RemoveCurrentDir = 7,
  DirectoryFull = 8,
  BadSeek = 9,
  HardIO = 10,
  SharingViolation = 11,
  LockViolation = 12,
  DiskFull = 13,
  EndOfFile = 14,
};

// The cause that an errno value stands for.
FileErrorCause CauseFromErrno(int err);

// The fixed text of a cause (UTF-8); empty for None.
std::string_view FileErrorText(FileErrorCause cause);

// The outcome of one file operation: ok, or the cause with the errno and path behind it.
// Internally file operations return this; exactly one place turns it into FileErrorReport.
class FileStatus {
 public:
  FileStatus() = default;
  static FileStatus Error(FileErrorCause cause, std::string path, int err = 0) {
    FileStatus s;
    s.cause_ = cause;
    s.path_ = std::move(path);
    s.errno_ = err;
    return s;
  }
  static FileStatus FromErrno(int err, std::string path) {
    return Error(CauseFromErrno(err), std::move(path), err);
  }

  bool ok() const { return cause_ == FileErrorCause::None; }
  explicit operator bool() const { return ok(); }
  FileErrorCause cause() const { return cause_; }
  const std::string& path() const { return path_; }
  int error_number() const { return errno_; }

 private:
  FileErrorCause cause_ = FileErrorCause::None;
  std::string path_;
  int errno_ = 0;
};

// The one message box for failed file operations: the path, a line break, and the cause's text,
// shown as a warning. Shows nothing for cause None.
void FileErrorReport(UserPrompt& prompt, FileErrorCause cause, std::string_view path);
inline void FileErrorReport(UserPrompt& prompt, const FileStatus& status) {
  FileErrorReport(prompt, status.cause(), status.path());
}

}  // namespace kibako::platform
