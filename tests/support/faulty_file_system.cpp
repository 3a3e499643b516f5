// The fault-injecting file system of the tests.
#include "support/faulty_file_system.h"

namespace kibako::testing {

using platform::FileErrorCause;
using platform::FileStatus;

namespace {
// Only a non-empty suffix matches, so a fail setting that was never given leaves every path alone.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return !suffix.empty() && s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

// Wraps a real file and forwards every call, except that reads, writes and syncs check the owning
// file system's fault settings at call time. A setting changed after opening therefore applies to
// files that are already open.
class FaultyFile final : public platform::RandomFile {
 public:
  // base->path() is read while the base class is built, which happens before base_ takes ownership
  // of the pointer, so base is still valid there.
  FaultyFile(FaultyFileSystem& fs, std::unique_ptr<platform::RandomFile> base)
      : RandomFile(base->path()), fs_(fs), base_(std::move(base)) {}

  FileStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    if (EndsWith(path(), fs_.failReadSuffix_)) {
      *got = 0;
      return FileStatus::Error(FileErrorCause::HardIO, path(), 5);
    }
    return base_->ReadAt(offset, buffer, n, got);
  }
  FileStatus WriteAt(uint64_t offset, const void* data, size_t n) override {
    // The counter rises before the check, so failed writes count too, and one count covers every
    // file opened through the same FaultyFileSystem.
    ++fs_.writes_;
    // Once the threshold is reached, no later write reaches the real file.
    if (fs_.failWriteFrom_ > 0 && fs_.writes_ >= fs_.failWriteFrom_) {
      return FileStatus::Error(FileErrorCause::DiskFull, path(), 28);
    }
    return base_->WriteAt(offset, data, n);
  }
  FileStatus Size(uint64_t* size) override { return base_->Size(size); }
  FileStatus Sync() override {
    // A failing sync returns at once without forwarding to the real file.
    if (fs_.failSyncs_) return FileStatus::Error(FileErrorCause::HardIO, path(), 5);
    return base_->Sync();
  }
  FileStatus Truncate(uint64_t size) override { return base_->Truncate(size); }
  FileStatus LockRange(uint64_t offset, uint64_t length) override {
    return base_->LockRange(offset, length);
  }
  FileStatus UnlockRange(uint64_t offset, uint64_t length) override {
    return base_->UnlockRange(offset, length);
  }
  bool IsRangeLockedElsewhere(uint64_t offset, uint64_t length) override {
    return base_->IsRangeLockedElsewhere(offset, length);
  }

 private:
  // This is a reference, so the FaultyFileSystem must outlive every file it opened.
  FaultyFileSystem& fs_;
  std::unique_ptr<platform::RandomFile> base_;
};

std::unique_ptr<platform::RandomFile> FaultyFileSystem::Open(const std::string& path,
                                                             platform::OpenMode mode,
                                                             FileStatus* status) {
  // The failure comes before the real file system is called, so nothing is created or opened on
  // disk.
  if (EndsWith(path, failOpenSuffix_)) {
    if (status) *status = FileStatus::Error(FileErrorCause::AccessDenied, path, 13);
    return nullptr;
  }
  auto base = base_.Open(path, mode, status);
  // A failure of the real open passes through, with the status the real file system set.
  if (!base) return nullptr;
  return std::make_unique<FaultyFile>(*this, std::move(base));
}

}  // namespace kibako::testing
