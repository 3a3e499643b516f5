// The temporary-folder fixture and whole-file helpers.
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/temp_file.h"

namespace kibako::testing {

// mkdtemp fills in the trailing XXXXXX in place and creates the folder, so the pattern is copied
// into a writable buffer that ends in NUL instead of being passed as the string's own storage.
TempDir::TempDir() {
  std::string pattern = platform::TempDirectory() + "/kibako-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // A failure marks the test as failed but lets construction finish, so the test keeps running.
  if (::mkdtemp(buf.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
  }
  path_ = buf.data();
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Reads in binary so CR LF bytes come back unchanged; a file that cannot be opened gives an empty
// string.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opening with in and out together never creates the file, so the file must already exist; only
// the given bytes are replaced.
void PatchFileBytes(const std::string& path, size_t offset, std::string_view bytes) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An empty file and a file that cannot be sized, such as a missing one, both give 0.
size_t FileSizeOf(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<size_t>(n);
}

}  // namespace kibako::testing
