// A fixture folder that exists for one test and is removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>

namespace kibako::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Whole-file helpers for fixtures.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
// Overwrites bytes at offset in an existing file.
void PatchFileBytes(const std::string& path, size_t offset, std::string_view bytes);
size_t FileSizeOf(const std::string& path);

}  // namespace kibako::testing
