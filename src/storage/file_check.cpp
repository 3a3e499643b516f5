// The file check: one pass over the main file's blocks with a bitmap of the blocks accounted for.
#include <algorithm>
#include <new>
#include <vector>

#include "platform/file.h"
#include "storage/maintenance.h"
#include "storage/storage_messages.h"

namespace kibako::storage {

using platform::FileErrorReport;
using platform::FileStatus;

namespace {

// Blocks read per request; a request that fails is retried block by block so that every
// unreadable block is counted on its own.
constexpr uint32_t kBlocksPerRead = 64;

class BlockBitmap {
 public:
  bool Allocate(uint32_t blockCount) {
    try {
      bits_.assign(blockCount / 8 + 1, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  bool Test(uint32_t b) const { return (bits_[b >> 3] >> (b & 7)) & 1; }
  void Set(uint32_t b) { bits_[b >> 3] |= static_cast<uint8_t>(1u << (b & 7)); }

 private:
  std::vector<uint8_t> bits_;
};

}  // namespace

bool CheckFile(CKibFile& file, CheckCounters* counters, platform::Progress& progress) {
  CheckCounters local;
  CheckCounters& c = counters != nullptr ? *counters : local;
  c = CheckCounters{};
  if (!file.IsOpen()) return false;

  // A handle of its own: the engine's reads show every failure, and a disk going bad would
  // bury the user under one message per block. Here the first failure is shown, the rest counted.
  FileStatus s;
  auto main = file.fileSystem().Open(file.paths().main, platform::OpenMode::Read, &s);
  if (!main) {
    FileErrorReport(file.prompt(), s);
    return false;
  }
  uint64_t length = 0;
  if (!(s = main->Size(&length))) {
    FileErrorReport(file.prompt(), s);
    return false;
  }
  const uint32_t blockCount = static_cast<uint32_t>(length / kBlockSize);
  c.blocks = blockCount > 0 ? blockCount - 1 : 0;
  c.records = file.Count();

  BlockBitmap seen;
  if (!seen.Allocate(blockCount)) {
    file.prompt().Message(platform::MessageKind::Warning, msg::kCheckNoMemory);
    return false;
  }

  bool errorShown = false;
  auto noteReadError = [&](const FileStatus& status) {
    ++c.readErrors;
    if (!errorShown) {
      FileErrorReport(file.prompt(), status);
      errorShown = true;
    }
  };

  std::vector<uint8_t> buffer(size_t{kBlocksPerRead} * kBlockSize);
  uint32_t chunkFirst = 0;  // the block at buffer[0]
  uint32_t chunkEnd = 1;
  bool chunkRead = false;
  for (uint32_t i = 1; i < blockCount; ++i) {
    c.progressBlock = i;
    if ((i & 3) == 1 && !progress.Step(i, blockCount)) return false;

    if (i >= chunkEnd) {
      const uint32_t want = std::min(kBlocksPerRead, blockCount - i);
      chunkFirst = i;
      chunkEnd = i + want;
      chunkRead = main->ReadExactAt(uint64_t{i} * kBlockSize, buffer.data(), size_t{want} * kBlockSize).ok();
    }
    Block block;
    if (chunkRead) {
      block.DecodeFrom(buffer.data() + size_t{i - chunkFirst} * kBlockSize);
    } else {
      BlockBytes bytes;
      s = main->ReadExactAt(uint64_t{i} * kBlockSize, bytes.data(), bytes.size());
      if (!s) {
        noteReadError(s);
        continue;
      }
      block.DecodeFrom(bytes.data());
    }

    if ((block.flags & kFlagFirstBlock) != 0) {
      // Links only run forward, so a bit already set here came from an earlier chain that runs
      // into this record's start.
      if (seen.Test(i)) ++c.linkErrors;
      seen.Set(i);
    }
    const uint32_t next = block.next;
    if (next == 0) continue;
    // A chain runs forward through existing blocks; a next equal to the block count is already
    // one past the last block.
    if (next >= blockCount || next <= i) {
      ++c.linkErrors;
    } else if (seen.Test(next)) {
      ++c.linkErrors;
    } else {
      seen.Set(next);
    }
  }
  c.progressBlock = blockCount > 0 ? blockCount - 1 : 0;
  progress.Step(blockCount, blockCount);
  c.finished = true;
  return true;
}

}  // namespace kibako::storage
