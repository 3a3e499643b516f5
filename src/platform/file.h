// Files opened with sharing allowed, byte-range locks that other openers see, and the file
// system calls the storage layer needs, behind an interface that tests can replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace kibako::platform {

enum class OpenMode {
  Read,       // existing file, read only
  ReadWrite,  // existing file, read and write
  Create,     // create or truncate, read and write
  CreateNew,  // create, failing when the file exists, read and write
};

// One open file. Every opener shares the file with every other (nothing locks a whole file).
// Offsets are absolute; there is no file position.
class RandomFile {
 public:
  virtual ~RandomFile() = default;

  const std::string& path() const { return path_; }

  // Reads up to n bytes at offset; *got is what was read (less than n only at the end of file).
  virtual FileStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) = 0;
  // Reads exactly n bytes; a short read is the EndOfFile cause.
  FileStatus ReadExactAt(uint64_t offset, void* buffer, size_t n);
  // Writes all n bytes at offset.
  virtual FileStatus WriteAt(uint64_t offset, const void* data, size_t n) = 0;
  virtual FileStatus Size(uint64_t* size) = 0;
  // Makes written data durable (fdatasync).
  virtual FileStatus Sync() = 0;
  virtual FileStatus Truncate(uint64_t size) = 0;

  // Byte-range locks over [offset, offset + length). A lock belongs to this open file: a range
  // locked through another open file, in this process or another, is locked for this one too.
  // LockRange never waits; it fails with LockViolation when the range is held elsewhere.
  virtual FileStatus LockRange(uint64_t offset, uint64_t length) = 0;
  virtual FileStatus UnlockRange(uint64_t offset, uint64_t length) = 0;
  // True when any byte of the range is locked through another open file.
  virtual bool IsRangeLockedElsewhere(uint64_t offset, uint64_t length) = 0;

 protected:
  explicit RandomFile(std::string path) : path_(std::move(path)) {}

 private:
  std::string path_;
};

// The file system: opening files and the few path operations the program needs.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens path; on failure returns null and sets *status.
  virtual std::unique_ptr<RandomFile> Open(const std::string& path, OpenMode mode,
                                           FileStatus* status) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  virtual FileStatus Remove(const std::string& path) = 0;
  // Replaces `to` by `from` in one step.
  virtual FileStatus Rename(const std::string& from, const std::string& to) = 0;
  virtual FileStatus CreateDirectory(const std::string& path) = 0;
  // Bytes available to this user on the file system that holds path.
  virtual FileStatus FreeSpace(const std::string& path, uint64_t* bytes) = 0;
  // Makes a rename or creation in the folder of path durable.
  virtual FileStatus SyncDirectoryOf(const std::string& path) = 0;
  // True when the file exists and its permission bits allow nobody to write it.
  virtual bool IsReadOnly(const std::string& path) = 0;

  // The process's real file system.
  static FileSystem& Default();
};

// Reads a whole file through `fs` into *out.
FileStatus ReadWholeFile(FileSystem& fs, const std::string& path, std::string* out);

// Copies a whole file through `fs`; the target is created or truncated.
FileStatus CopyWholeFile(FileSystem& fs, const std::string& from, const std::string& to);

// Path helpers (plain string work, '/' separated).
std::string DirectoryOf(std::string_view path);        // "" when there is none; no trailing '/'
std::string FileNameOf(std::string_view path);         // the part after the last '/'
std::string ExtensionOf(std::string_view path);        // ".ext" of the file name, or ""
std::string WithoutExtension(std::string_view path);   // path less ExtensionOf(path)
std::string JoinPath(std::string_view directory, std::string_view name);

// True when a and b differ at most in the case of ASCII letters.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// The name of the entry of `directory` ("" for the current folder) equal to `name` without
// regard to ASCII case, or "" when there is none.
std::string FindNameIgnoringCase(const std::string& directory, std::string_view name);

}  // namespace kibako::platform
