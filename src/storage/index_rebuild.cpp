// The index rebuild: a new index file from the chain starts of the main file, put in place of
// the old one in a single rename.
#include "platform/file.h"
#include "platform/text_format.h"
#include "storage/maintenance.h"
#include "storage/maintenance_messages.h"
#include "storage/storage_messages.h"

namespace kibako::storage {

using platform::FileErrorReport;
using platform::FileStatus;
using platform::MessageKind;

namespace {

// The highest record number an index file can give (0xFFFF is the failure value).
constexpr uint32_t kMaxIndexEntries = 0xFFFE;

}  // namespace

bool RebuildIndex(CKibFile& file, const SignatureFn& signature, platform::Progress& progress) {
  if (!file.IsOpen()) return false;
  platform::UserPrompt& prompt = file.prompt();
  platform::FileSystem& fs = file.fileSystem();
  const std::string newPath = file.paths().base + kIndexRebuildExtension;

  FileStatus s;
  auto out = fs.Open(newPath, platform::OpenMode::Create, &s);
  if (!out) {
    FileErrorReport(prompt, s);
    return false;
  }
  auto discard = [&](const char* message) {
    out.reset();
    fs.Remove(newPath);
    if (message != nullptr) prompt.Message(MessageKind::Warning, message);
    return false;
  };

  EntryBytes bytes{};
  if (!(s = out->WriteAt(0, bytes.data(), bytes.size()))) {
    FileErrorReport(prompt, s);
    return discard(msg::kIndexRebuildFailed);
  }

  CKibMainFile& main = file.mainFile();
  main.Flush();
  const uint32_t blockCount = main.BlockCount();
  uint32_t entries = 0;
  for (uint32_t i = 1; i < blockCount; ++i) {
    if ((i & 3) == 1 && !progress.Step(i, blockCount)) return discard(msg::kIndexRebuildStopped);
    Block block;
    if (!main.ReadBlock(i, &block)) return discard(msg::kIndexRebuildFailed);
    if ((block.flags & kFlagFirstBlock) == 0) continue;

    // The parse and the body read walk the chain through the engine's guard, so a damaged
    // chain ends the rebuild with a message instead of looping.
    DataRecord record;
    if (!main.ParseHeader(i, &record)) {
      return discard(platform::Printf(msg::kIndexRebuildBadRecord, i).c_str());
    }
    IndexEntry entry;
    if (record.IsText() && signature) {
      std::string body;
      if (!main.ReadBodyText(i, &body)) {
        return discard(platform::Printf(msg::kIndexRebuildBadRecord, i).c_str());
      }
      entry.signature = signature(body, record);
    }
    SetKeywordHashes(record, &entry);
    entry.firstBlock = i;

    if (entries >= kMaxIndexEntries) {
      prompt.Message(MessageKind::Warning, msg::kTooManyRecords);
      return discard(msg::kIndexRebuildFailed);
    }
    ++entries;
    entry.EncodeTo(bytes.data());
    if (!(s = out->WriteAt(uint64_t{entries} * kEntrySize, bytes.data(), bytes.size()))) {
      FileErrorReport(prompt, s);
      return discard(msg::kIndexRebuildFailed);
    }
  }
  progress.Step(blockCount, blockCount);

  // The new index must be on disk before it replaces the old one, or a crash could leave an
  // index of zeros in its place.
  if (!(s = out->Sync())) {
    FileErrorReport(prompt, s);
    return discard(msg::kIndexRebuildFailed);
  }
  out.reset();

  file.Close();
  if (!(s = fs.Rename(newPath, file.paths().index))) {
    FileErrorReport(prompt, s);
    fs.Remove(newPath);
    prompt.Message(MessageKind::Warning, msg::kIndexRebuildFailed);
    file.Open();
    return false;
  }
  if (!(s = fs.SyncDirectoryOf(file.paths().index))) FileErrorReport(prompt, s);
  // Record numbers have changed; a found set would name other records now.
  file.SetFoundCount(0);
  return file.Open();
}

bool RunRebuildIndexCommand(CKibFile& file, const SignatureFn& signature, platform::Progress& progress) {
  if (file.prompt().Ask(msg::kAskRebuildIndex, platform::Buttons::OkCancel, platform::Answer::Ok) !=
      platform::Answer::Ok) {
    return false;
  }
  return RebuildIndex(file, signature, progress);
}

}  // namespace kibako::storage
