// Conversion of an old-format main file (128-byte blocks) into a new data file.
#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/file.h"
#include "platform/text_format.h"
#include "storage/maintenance.h"
#include "storage/maintenance_messages.h"

namespace kibako::storage {

using platform::FileErrorReport;
using platform::FileStatus;
using platform::MessageKind;

namespace {

// Old block layout: byte 0 flags, bytes 1..4 next block (LE), byte 5 used count, 122 data bytes.
constexpr uint32_t kOldFlagsOffset = 0;
constexpr uint32_t kOldNextOffset = 1;
constexpr uint32_t kOldUsedOffset = 5;

using OldBlockBytes = std::array<uint8_t, kOldBlockSize>;

enum class OldChain { Ok, Damaged, ReadFailed };

class OldMainFile {
 public:
  OldMainFile(platform::RandomFile& file, uint32_t blockCount, platform::UserPrompt& prompt)
      : file_(file), blockCount_(blockCount), prompt_(prompt) {}

  uint32_t blockCount() const { return blockCount_; }

  bool Read(uint32_t n, OldBlockBytes* out) {
    FileStatus s = file_.ReadExactAt(uint64_t{n} * kOldBlockSize, out->data(), out->size());
    if (!s) FileErrorReport(prompt_, s);
    return s.ok();
  }

  // The used data bytes of the chain from `first`, in chain order. The walk is guarded like the
  // engine's (the same walker decides which links are sound), and a used count outside 1..122 or
  // a block after the first that starts a record is damage too (*badBlock: the block at fault).
  OldChain ReadChain(uint32_t first, std::string* stream, uint32_t* badBlock) {
    stream->clear();
    ChainWalker walker(first, blockCount_);
    uint32_t previous = first;
    OldBlockBytes bytes;
    while (walker.pending() != 0) {
      const uint32_t n = walker.pending();
      if (!Read(n, &bytes)) return OldChain::ReadFailed;
      // The engine's walker checks links and loops; it is handed the old block's fields.
      Block block;
      block.flags = bytes[kOldFlagsOffset];
      block.next = LoadU32(bytes.data() + kOldNextOffset);
      block.used = bytes[kOldUsedOffset];
      if (n != first && (block.flags & kFlagFirstBlock) != 0) {
        *badBlock = previous;
        return OldChain::Damaged;
      }
      if (block.used > kOldBlockDataCapacity || walker.Accept(block) == ChainWalker::Result::Error) {
        *badBlock = block.used > kOldBlockDataCapacity ? n : walker.damagedBlock();
        return OldChain::Damaged;
      }
      stream->append(reinterpret_cast<const char*>(bytes.data() + kOldBlockDataOffset), block.used);
      previous = n;
    }
    return OldChain::Ok;
  }

 private:
  platform::RandomFile& file_;
  uint32_t blockCount_;
  platform::UserPrompt& prompt_;
};

// Copies the files of the old attachment folder that the new one lacks. On failure the files
// copied so far, and the folder when it was made here, are removed again.
bool CopyAttachmentFolder(const std::string& from, const std::string& to, platform::UserPrompt& prompt,
                          platform::FileSystem& fs) {
  if (!fs.IsDirectory(from)) return true;
  bool madeFolder = false;
  if (!fs.IsDirectory(to)) {
    FileStatus s = fs.CreateDirectory(to);
    if (!s) {
      FileErrorReport(prompt, s);
      return false;
    }
    madeFolder = true;
  }
  std::vector<std::string> copied;
  auto undo = [&] {
    for (const std::string& path : copied) fs.Remove(path);
    std::error_code ec;
    if (madeFolder) std::filesystem::remove(to, ec);
    return false;
  };
  std::error_code ec;
  std::filesystem::directory_iterator it(from, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string target = platform::JoinPath(to, it->path().filename().string());
    if (fs.Exists(target)) continue;
    FileStatus s = platform::CopyWholeFile(fs, it->path().string(), target);
    if (!s) {
      FileErrorReport(prompt, s);
      fs.Remove(target);
      return undo();
    }
    copied.push_back(target);
  }
  if (ec) {
    FileErrorReport(prompt, FileStatus::FromErrno(ec.value(), from));
    return undo();
  }
  return true;
}

}  // namespace

bool ConvertOldFormat(const std::string& oldPath, const std::string& newPath, const SignatureFn& signature,
                      platform::UserPrompt& prompt, platform::Progress& progress, platform::FileSystem& fs) {
  FileStatus s;
  auto oldFile = fs.Open(oldPath, platform::OpenMode::Read, &s);
  if (!oldFile) {
    FileErrorReport(prompt, s);
    return false;
  }
  OldBlockBytes head{};
  size_t got = 0;
  if (!(s = oldFile->ReadAt(0, head.data(), head.size(), &got))) {
    FileErrorReport(prompt, s);
    return false;
  }
  if (got < kOldBlockSize || head[kOldFlagsOffset] != kOldFormatVersion ||
      std::memcmp(head.data() + kOldBlockDataOffset, kMagic, kMagicSize) != 0) {
    prompt.Message(MessageKind::Warning, platform::Printf(msg::kNotOldFormat, oldPath.c_str()));
    return false;
  }
  uint64_t length = 0;
  if (!(s = oldFile->Size(&length))) {
    FileErrorReport(prompt, s);
    return false;
  }
  OldMainFile old(*oldFile, static_cast<uint32_t>(std::min<uint64_t>(length / kOldBlockSize, 0xFFFFFFFF)),
                  prompt);

  const DataFilePaths paths = ResolveDataFilePaths(newPath, fs);
  if (fs.Exists(paths.main)) {
    prompt.Message(MessageKind::Warning, platform::Printf(msg::kConvertTargetExists, paths.main.c_str()));
    return false;
  }
  if (!CKibFile::CreateDataFile(paths.main, prompt, fs)) return false;
  CKibFile target(paths.main, platform::OpenMode::ReadWrite, true, prompt, fs);
  auto discard = [&] {
    target.Close();
    fs.Remove(paths.main);
    fs.Remove(paths.index);
    return false;
  };
  if (!target.Open()) return discard();

  const uint32_t oldCount = old.blockCount();
  OldBlockBytes bytes;
  std::string stream;
  for (uint32_t i = 1; i < oldCount; ++i) {
    if ((i & 7) == 1 && !progress.Step(i, oldCount)) {
      prompt.Message(MessageKind::Warning, msg::kConvertStopped);
      return discard();
    }
    if (!old.Read(i, &bytes)) return discard();
    const uint8_t flags = bytes[kOldFlagsOffset];
    if ((flags & kFlagFirstBlock) == 0) continue;
    uint32_t badBlock = 0;
    const OldChain chain = old.ReadChain(i, &stream, &badBlock);
    if (chain == OldChain::ReadFailed) return discard();
    if (chain == OldChain::Damaged) {
      const std::string question = platform::Printf(msg::kConvertDamaged, oldPath.c_str(), badBlock);
      if (prompt.Ask(question, platform::Buttons::YesNo, platform::Answer::No) != platform::Answer::Yes) {
        return discard();
      }
      continue;
    }
    // The record writer lays the stream out 976 bytes a block, every block carrying the old
    // first block's flags and only the first keeping bit 0.
    uint32_t first = 0;
    if (!target.mainFile().WriteRecord(flags, 0, stream, {}, &first)) return discard();
  }
  progress.Step(oldCount, oldCount);
  if (!target.mainFile().Sync()) return discard();

  // The chains carry no index; the rebuild gives every chain its entry.
  if (!RebuildIndex(target, signature, progress)) return discard();
  if (!CopyAttachmentFolder(AttachmentFolderOf(oldPath), AttachmentFolderOf(paths.main), prompt, fs)) {
    return discard();
  }
  target.Close();
  return true;
}

}  // namespace kibako::storage
