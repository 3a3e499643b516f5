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

// The first bytes of a file mapped into memory for reading. The bytes are the file's own: what
// any opener writes shows here too. A page that another opener cut off the file (by shortening
// it) raises SIGBUS when read, so mapped bytes are read only inside GuardMappedReads.
class MappedFile {
 public:
  MappedFile(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const uint8_t* data() const { return data_; }
  uint64_t size() const { return size_; }

 private:
  const uint8_t* data_;
  uint64_t size_;
};

// Runs fn(context). When fn reads a mapped page that is no longer part of its file (SIGBUS), fn
// is abandoned right there and false is returned; otherwise true. Since fn may be left by a long
// jump, it must only read mapped bytes and fill memory it was given: no allocation, no locks, no
// objects that need destroying. Other SIGBUS signals go to the handler that was there before.
bool RunGuardingMappedReads(void (*fn)(void*), void* context);

template <typename F>
bool GuardMappedReads(F& fn) {
  return RunGuardingMappedReads([](void* c) { (*static_cast<F*>(c))(); }, &fn);
}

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

  // Maps the first `length` bytes for reading (length at most the file's size, and nonzero);
  // `populate` maps every page at once, for a caller that reads them all. Null when this file
  // cannot be mapped: the caller reads instead.
  virtual std::unique_ptr<MappedFile> MapForReading(uint64_t length, bool populate = false);

  // The mapping of this file for reading that every open file of this process on the same file
  // shares, kept while any of them is open, so that repeated scans find it ready. It is made at
  // the first call, and made again when `wanted` bytes lie past its end and the file has grown
  // by kRemapGrowth or more past it; so it may end before `wanted` (read the rest), and it is
  // null when the file cannot be mapped. Read it only inside GuardMappedReads; when the guard
  // reports the file cut short, DropMapping makes the next call map the file anew.
  virtual std::shared_ptr<const MappedFile> Mapping(uint64_t wanted, bool populate = false);
  virtual void DropMapping();
  static constexpr uint64_t kRemapGrowth = uint64_t{1} << 20;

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
