// A file system that forwards to the real one and fails on command: the Nth write, every write
// after a number of bytes, reads of a given file, or short reads.
#pragma once

#include <string>

#include "platform/file.h"

namespace kibako::testing {

class FaultyFileSystem : public platform::FileSystem {
 public:
  explicit FaultyFileSystem(platform::FileSystem& base = platform::FileSystem::Default())
      : base_(base) {}

  // Writes are counted from 1 across all files opened through this object; write number n and
  // every later one fail with the disk-full cause. 0 turns this off.
  void FailWritesFrom(int n) { failWriteFrom_ = n; }
  // Every read of a file whose path ends with `suffix` fails with the hardware-error cause.
  void FailReadsOf(std::string suffix) { failReadSuffix_ = std::move(suffix); }
  // Opening a file whose path ends with `suffix` fails with access denied.
  void FailOpensOf(std::string suffix) { failOpenSuffix_ = std::move(suffix); }
  // Syncs fail with the hardware-error cause.
  void FailSyncs(bool on) { failSyncs_ = on; }
  int writes() const { return writes_; }

  std::unique_ptr<platform::RandomFile> Open(const std::string& path, platform::OpenMode mode,
                                             platform::FileStatus* status) override;
  bool Exists(const std::string& path) override { return base_.Exists(path); }
  bool IsDirectory(const std::string& path) override { return base_.IsDirectory(path); }
  platform::FileStatus Remove(const std::string& path) override { return base_.Remove(path); }
  platform::FileStatus Rename(const std::string& from, const std::string& to) override {
    return base_.Rename(from, to);
  }
  platform::FileStatus CreateDirectory(const std::string& path) override {
    return base_.CreateDirectory(path);
  }
  platform::FileStatus FreeSpace(const std::string& path, uint64_t* bytes) override {
    if (freeSpace_ >= 0) {
      *bytes = static_cast<uint64_t>(freeSpace_);
      return {};
    }
    return base_.FreeSpace(path, bytes);
  }
  platform::FileStatus SyncDirectoryOf(const std::string& path) override {
    return base_.SyncDirectoryOf(path);
  }
  bool IsReadOnly(const std::string& path) override { return base_.IsReadOnly(path); }

  // Pretends the disk has this many bytes free (negative: ask the real file system).
  void SetFreeSpace(long long bytes) { freeSpace_ = bytes; }

 private:
  friend class FaultyFile;
  platform::FileSystem& base_;
  int failWriteFrom_ = 0;
  int writes_ = 0;
  bool failSyncs_ = false;
  long long freeSpace_ = -1;
  std::string failReadSuffix_;
  std::string failOpenSuffix_;
};

}  // namespace kibako::testing
