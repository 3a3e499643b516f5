// Unique temporary files, readable and writable by their owner only, removed when dropped.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace kibako::platform {

// The temporary folder: $TMPDIR, or /tmp.
std::string TempDirectory();

// A temporary file created with a unique name and mode 0600. The destructor removes the file
// unless Release() was called, so no copy of record data is left behind on any path.
class TempFile {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates an empty file named directory/prefix + XXXXXX + suffix (directory "" means the
  // temporary folder). On failure returns a TempFile without a path and sets *status.
  static TempFile Create(std::string_view directory, std::string_view prefix,
                         std::string_view suffix, FileStatus* status);

  bool valid() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

  // Removes the file now.
  void Remove();
  // Keeps the file: the destructor leaves it alone. Returns its path.
  std::string Release();

 private:
  std::string path_;
};

}  // namespace kibako::platform
