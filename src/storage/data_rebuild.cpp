// The data file rebuild: a compacted copy of the pair without deleted records and abandoned
// blocks, put in place of the old pair so that no instant leaves a mismatched pair behind.
#include <set>

#include "platform/file.h"
#include "platform/text_format.h"
#include "storage/append_records.h"
#include "storage/maintenance.h"
#include "storage/maintenance_messages.h"
#include "storage/record_stream.h"
#include "storage/storage_messages.h"

namespace kibako::storage {

using platform::FileErrorReport;
using platform::FileStatus;
using platform::MessageKind;
using platform::OpenMode;

namespace {

// The new pair, written at its ends through handles of its own so that the blocks of a record
// that cannot be copied can be cut off again.
class NewPair {
 public:
  NewPair(platform::FileSystem& fs, platform::UserPrompt& prompt, std::string mainPath, std::string indexPath)
      : fs_(fs), prompt_(prompt), mainPath_(std::move(mainPath)), indexPath_(std::move(indexPath)) {}

  const std::string& mainPath() const { return mainPath_; }
  const std::string& indexPath() const { return indexPath_; }

  bool Create() {
    if (!CKibFile::CreateDataFile(mainPath_, prompt_, fs_)) return false;
    FileStatus s;
    main_ = fs_.Open(mainPath_, OpenMode::ReadWrite, &s);
    if (main_) index_ = fs_.Open(indexPath_, OpenMode::ReadWrite, &s);
    if (!main_ || !index_) {
      FileErrorReport(prompt_, s);
      return false;
    }
    return true;
  }

  uint32_t blockCount() const { return blocks_; }

  bool AppendBlock(const Block& block) {
    BlockBytes bytes;
    block.EncodeTo(bytes.data());
    return Check(main_->WriteAt(uint64_t{blocks_++} * kBlockSize, bytes.data(), bytes.size()));
  }
  // Cuts the main file back to `blocks` blocks.
  bool CutBlocks(uint32_t blocks) {
    blocks_ = blocks;
    return Check(main_->Truncate(uint64_t{blocks} * kBlockSize));
  }
  bool AppendEntry(const IndexEntry& entry) {
    EntryBytes bytes;
    entry.EncodeTo(bytes.data());
    return Check(index_->WriteAt(uint64_t{entries_++} * kEntrySize, bytes.data(), bytes.size()));
  }

  // Makes both files durable and closes them.
  bool SyncAndClose() {
    const bool ok = Check(main_->Sync()) && Check(index_->Sync());
    main_.reset();
    index_.reset();
    return ok && Check(fs_.SyncDirectoryOf(mainPath_));
  }

  void Discard() {
    main_.reset();
    index_.reset();
    fs_.Remove(mainPath_);
    fs_.Remove(indexPath_);
  }

 private:
  bool Check(const FileStatus& s) {
    if (!s) FileErrorReport(prompt_, s);
    return s.ok();
  }

  platform::FileSystem& fs_;
  platform::UserPrompt& prompt_;
  std::string mainPath_;
  std::string indexPath_;
  std::unique_ptr<platform::RandomFile> main_;
  std::unique_ptr<platform::RandomFile> index_;
  uint32_t blocks_ = 1;   // the header block written by CreateDataFile
  uint32_t entries_ = 1;  // the reserved entry 0
};

void AddFolderAttachments(const DataRecord& record, std::set<std::string>* names) {
  for (const AttachmentEntry& a : ParseAttachmentList(record.attachments)) {
    if (a.IsFolderFile() && !a.name.empty()) names->insert(a.name);
  }
}

enum class CopyResult { Copied, SourceFailed, TargetFailed };

class DataRebuild {
 public:
  DataRebuild(CKibFile& file, platform::Progress& progress)
      : file_(file),
        prompt_(file.prompt()),
        fs_(file.fileSystem()),
        progress_(progress),
        folder_(platform::DirectoryOf(file.paths().main)),
        pair_(fs_, prompt_, platform::JoinPath(folder_, std::string(kDataRebuildBaseName) + ".KPM"),
              platform::JoinPath(folder_, std::string(kDataRebuildBaseName) + ".KPS")),
        asidePath_(platform::JoinPath(folder_, kDataRebuildOldIndexName)) {}

  bool Run() {
    if (!file_.IsOpen()) return false;
    // A data file that itself carries the work files' name would be deleted as a leftover.
    if (platform::WithoutExtension(platform::FileNameOf(file_.paths().main)) == kDataRebuildBaseName) {
      prompt_.Message(MessageKind::Warning, msg::kDataRebuildFailed);
      return false;
    }
    for (const std::string& leftover : {pair_.mainPath(), pair_.indexPath(), asidePath_}) {
      if (fs_.Exists(leftover)) fs_.Remove(leftover);
    }
    uint64_t freeBytes = 0;
    FileStatus s = fs_.FreeSpace(pair_.mainPath(), &freeBytes);
    if (!s) {
      FileErrorReport(prompt_, s);
      return false;
    }
    if (freeBytes < file_.TotalSize()) {
      prompt_.Message(MessageKind::Warning, msg::kNoDiskSpace);
      return false;
    }
    if (!pair_.Create()) return Fail(msg::kDataRebuildFailed);

    file_.Flush();
    const uint16_t count = file_.RefreshCount();  // other users may have appended
    for (uint32_t n = 1; n <= count; ++n) {
      if (!progress_.Step(n - 1, count)) return Fail(msg::kDataRebuildStopped);
      // An entry that cannot be read is not dropped silently: the old pair is about to be
      // replaced, so the user decides, as for a chain that cannot be copied.
      IndexEntry entry;
      const bool entryRead = file_.ReadEntry(static_cast<uint16_t>(n), &entry);
      if (entryRead && entry.IsDeleted()) {
        DataRecord record;
        if (file_.mainFile().ParseHeader(entry.firstBlock, &record)) AddFolderAttachments(record, &deletedNames_);
        continue;
      }
      switch (entryRead ? CopyRecord(&entry) : CopyResult::SourceFailed) {
        case CopyResult::Copied:
          break;
        case CopyResult::TargetFailed:
          return Fail(msg::kDataRebuildFailed);
        case CopyResult::SourceFailed: {
          platform::Question q;
          q.caption = msg::kRebuildErrorCaption;
          q.text = platform::Printf(msg::kRebuildErrorText, n);
          q.buttons = platform::Buttons::YesNo;
          q.defaultAnswer = platform::Answer::No;
          if (prompt_.Ask(q) != platform::Answer::Yes) return Fail(nullptr);
          break;
        }
      }
    }
    progress_.Step(count, count);
    if (!pair_.SyncAndClose()) return Fail(msg::kDataRebuildFailed);
    if (!PutInPlace()) return false;
    DeleteOrphanedAttachments();
    file_.SetFoundCount(0);
    return file_.Open();
  }

 private:
  bool Fail(const char* message) {
    pair_.Discard();
    if (message != nullptr) prompt_.Message(MessageKind::Warning, message);
    return false;
  }

  // Copies one live record's chain into consecutive blocks of the new main file, then its entry
  // (hashes and signature as they are) with the new first block.
  CopyResult CopyRecord(IndexEntry* entry) {
    const uint32_t first = pair_.blockCount();
    bool writeFailed = false;
    DataRecord record;
    HeaderParser header(&record);
    uint32_t problem = 0;
    const ChainStatus status = WalkRecordChain(
        file_.mainFile(), entry->firstBlock, true, true,
        [&](const Block& block, uint32_t) {
          if (!header.done()) header.Feed(block.data.data(), block.used);
          Block copy = block;
          copy.next = block.next == 0 ? 0 : pair_.blockCount() + 1;
          if (!pair_.AppendBlock(copy)) {
            writeFailed = true;
            return false;
          }
          return true;
        },
        &problem);
    if (writeFailed) return CopyResult::TargetFailed;
    if (status != ChainStatus::Ok) {
      // The question that follows names the record; the blocks already copied go again.
      if (!pair_.CutBlocks(first)) return CopyResult::TargetFailed;
      return CopyResult::SourceFailed;
    }
    entry->firstBlock = first;
    if (!pair_.AppendEntry(*entry)) return CopyResult::TargetFailed;
    if (header.done()) AddFolderAttachments(record, &liveNames_);
    return CopyResult::Copied;
  }

  // The old index goes aside first: from then on the folder holds the old main file or the new
  // one without an index (which the opening rebuilds from the main file alone) until the new
  // index arrives, and never a main file beside the other pair's index.
  bool PutInPlace() {
    const DataFilePaths& paths = file_.paths();
    file_.Close();
    FileStatus s = fs_.Rename(paths.index, asidePath_);
    if (!s) return Undo(s, false);
    SyncFolder();
    s = fs_.Rename(pair_.mainPath(), paths.main);
    if (!s) return Undo(s, true);
    SyncFolder();
    s = fs_.Rename(pair_.indexPath(), paths.index);
    if (!s) {
      // The new main file is in place; without an index the next opening rebuilds one from it.
      FileErrorReport(prompt_, s);
      prompt_.Message(MessageKind::Warning, platform::Printf(msg::kDataRebuildIndexPending, paths.main.c_str()));
      return false;
    }
    SyncFolder();
    fs_.Remove(asidePath_);
    return true;
  }

  bool Undo(const FileStatus& failure, bool indexAside) {
    FileErrorReport(prompt_, failure);
    if (indexAside) {
      FileStatus s = fs_.Rename(asidePath_, file_.paths().index);
      if (!s) FileErrorReport(prompt_, s);
      SyncFolder();
    }
    pair_.Discard();
    prompt_.Message(MessageKind::Warning, msg::kDataRebuildFailed);
    file_.Open();
    return false;
  }

  void SyncFolder() {
    FileStatus s = fs_.SyncDirectoryOf(file_.paths().main);
    if (!s) FileErrorReport(prompt_, s);
  }

  // Only once the new pair is in place: a stopped or failed rebuild keeps the deleted records,
  // which can still be restored, together with their files. A name that a copied record also
  // uses stays.
  void DeleteOrphanedAttachments() {
    const std::string folder = AttachmentFolderOf(file_.paths().main);
    for (const std::string& name : deletedNames_) {
      if (liveNames_.count(name) != 0) continue;
      const std::string path = AttachmentFilePath(folder, name);
      if (!path.empty() && fs_.Exists(path) && !fs_.IsDirectory(path)) fs_.Remove(path);
    }
  }

  CKibFile& file_;
  platform::UserPrompt& prompt_;
  platform::FileSystem& fs_;
  platform::Progress& progress_;
  std::string folder_;
  NewPair pair_;
  std::string asidePath_;
  std::set<std::string> deletedNames_;
  std::set<std::string> liveNames_;
};

}  // namespace

bool RebuildDataFile(CKibFile& file, platform::Progress& progress) {
  DataRebuild rebuild(file, progress);
  return rebuild.Run();
}

bool RunRebuildDataFileCommand(CKibFile& file, platform::Progress& progress) {
  platform::Question q;
  q.caption = msg::kRebuildDataCaption;
  q.text = msg::kRebuildDataText;
  q.buttons = platform::Buttons::OkCancel;
  q.defaultAnswer = platform::Answer::Ok;
  q.labels = {msg::kRebuildDataOk, msg::kRebuildDataCancel};
  if (file.prompt().Ask(q) != platform::Answer::Ok) return false;
  return RebuildDataFile(file, progress);
}

}  // namespace kibako::storage
