// The data file engine.
#include "storage/kib_file.h"


#include <cctype>
#include <cstring>
#include <vector>

#include "platform/text_format.h"
#include "storage/storage_messages.h"

namespace kibako::storage {

using platform::FileErrorReport;
using platform::FileStatus;
using platform::OpenMode;

namespace {

// ".kps" written in the letter case of a given ".kpm".
std::string IndexExtensionLike(const std::string& mainExt) {
  // Position 0 is the dot and is skipped; each later letter is lowered where the main extension's
  // letter at the same position is lower case, so ".kpm" gives ".kps", ".Kpm" gives ".Kps", and a
  // shorter extension leaves the rest upper case.
  std::string ext = ".KPS";
  for (size_t i = 1; i < ext.size() && i < mainExt.size(); ++i) {
    if (std::islower(static_cast<unsigned char>(mainExt[i]))) ext[i] = static_cast<char>(std::tolower(ext[i]));
  }
  return ext;
}

}  // namespace

DataFilePaths ResolveDataFilePaths(const std::string& path, platform::FileSystem& fs) {
  DataFilePaths p;
  const std::string ext = platform::ExtensionOf(path);
  p.base = platform::WithoutExtension(path);
  // An extension that matches ".KPM" ignoring case is kept as typed; any other, or none, starts
  // from ".KPM" and may then be replaced by the case found on disk.
  std::string mainExt = platform::EqualsIgnoringAsciiCase(ext, ".KPM") ? ext : std::string(".KPM");
  if (!fs.Exists(p.base + mainExt)) {
    const std::string dir = platform::DirectoryOf(p.base);
    // When the exact spelling is missing, the directory is searched ignoring case and the found
    // file's extension case is adopted, so the main path matches the file as it really exists.
    const std::string found = platform::FindNameIgnoringCase(dir, platform::FileNameOf(p.base) + ".KPM");
    if (!found.empty()) mainExt = platform::ExtensionOf(found);
  }
  p.main = p.base + mainExt;
  // The index extension first copies the main extension's letter case and then, like the main one,
  // falls back to a case-insensitive search.
  std::string indexExt = IndexExtensionLike(mainExt);
  if (!fs.Exists(p.base + indexExt)) {
    const std::string found =
        platform::FindNameIgnoringCase(platform::DirectoryOf(p.base), platform::FileNameOf(p.base) + ".KPS");
    if (!found.empty()) indexExt = platform::ExtensionOf(found);
  }
  p.index = p.base + indexExt;
  return p;
}

std::string AttachmentFolderOf(const std::string& mainPath) {
  return platform::WithoutExtension(mainPath) + ".kmm.LNK";
}

CKibFile::CKibFile(const std::string& path, OpenMode mode, bool noLock, platform::UserPrompt& prompt,
                   platform::FileSystem& fs)
    : paths_(ResolveDataFilePaths(path, fs)),
      mode_(mode),
      noLock_(noLock),
      prompt_(prompt),
      fs_(fs),
      index_(fs, prompt),
      main_(fs, prompt) {}

CKibFile::~CKibFile() { Close(); }

// The index opens first; if the main file fails, the index is closed again so the engine is never
// left with only one file of the pair open. The current position then starts at 0, the empty
// new-record position.
bool CKibFile::Open() {
  if (!index_.Open(paths_.index, mode_)) return false;
  if (!main_.Open(paths_.main, mode_)) {
    index_.Close();
    return false;
  }
  index_.position = 0;
  index_.currentFirstBlock = 0;
  index_.currentInUseElsewhere = false;
  return true;
}

void CKibFile::Close() {
  // Closing the index file releases its record lock with it.
  lockedEntry_.reset();
  index_.Close();
  main_.Close();
}

bool CKibFile::CreateDataFile(const std::string& path, platform::UserPrompt& prompt,
                              platform::FileSystem& fs) {
  const DataFilePaths p = ResolveDataFilePaths(path, fs);
  // An existing main file is never overwritten; the function returns false with no message.
  if (fs.Exists(p.main)) return false;
  FileStatus s;
  {
    auto main = fs.Open(p.main, OpenMode::CreateNew, &s);
    if (!main) {
      FileErrorReport(prompt, s);
      return false;
    }
    // The main file gets its header block and is synced before the index is made; each failure
    // removes what this call created, so no half-made pair is left.
    const BlockBytes header = MakeHeaderBlock();
    if (!(s = main->WriteAt(0, header.data(), header.size())) || !(s = main->Sync())) {
      FileErrorReport(prompt, s);
      main.reset();
      fs.Remove(p.main);
      return false;
    }
  }
  auto index = fs.Open(p.index, OpenMode::Create, &s);
  if (!index) {
    FileErrorReport(prompt, s);
    fs.Remove(p.main);
    return false;
  }
  // The index starts with the reserved entry 0 as zeros, so the first record gets number 1.
  EntryBytes zero{};
  if (!(s = index->WriteAt(0, zero.data(), zero.size())) || !(s = index->Sync())) {
    FileErrorReport(prompt, s);
    index.reset();
    fs.Remove(p.index);
    fs.Remove(p.main);
    return false;
  }
  fs.SyncDirectoryOf(p.main);
  return true;
}

bool CKibFile::CheckDataFile(const std::string& path, bool* indexMissing, uint16_t* version,
                             platform::FileSystem& fs) {
  if (!fs.Exists(path) || fs.IsDirectory(path)) return false;
  if (!platform::EqualsIgnoringAsciiCase(platform::ExtensionOf(path), ".KPM")) return false;
  const DataFilePaths p = ResolveDataFilePaths(path, fs);
  if (indexMissing) *indexMissing = !fs.Exists(p.index);
  FileStatus s;
  auto file = fs.Open(path, OpenMode::Read, &s);
  if (!file) return false;
  // The buffer reaches to kBannerOffset; a read shorter than the old magic's end rejects the file,
  // and the current magic is compared only when enough bytes came back.
  uint8_t head[kBannerOffset] = {};
  size_t got = 0;
  if (!file->ReadAt(0, head, sizeof head, &got) || got < kOldMagicOffset + kMagicSize) return false;
  const bool current = got >= kMagicOffset + kMagicSize && std::memcmp(head + kMagicOffset, kMagic, kMagicSize) == 0;
  const bool old = std::memcmp(head + kOldMagicOffset, kMagic, kMagicSize) == 0;
  if (!current && !old) return false;
  // A file cut short inside its header block is not a usable data file.
  uint64_t size = 0;
  // The minimum size follows the format the magic identified: a full current block, or an old
  // block for the old format.
  if (!file->Size(&size) || size < (current ? kBlockSize : kOldBlockSize)) return false;
  if (version) *version = head[0];
  return true;
}

uint64_t CKibFile::TotalSize() { return main_.Length() + index_.Length(); }

// With a found set the view is that set, otherwise all index entries; positions 1..ViewCount are
// valid for navigation.
uint16_t CKibFile::ViewCount() const {
  return index_.foundSet.count() != 0 ? index_.foundSet.count() : index_.Count();
}

// Maps a view position to a record number: through the found set when one exists, else the
// position itself; position 0 or one past the found set gives 0.
uint16_t CKibFile::RecordNumberAt(uint16_t position) const {
  if (position == 0) return 0;
  if (index_.foundSet.count() != 0) {
    return position <= index_.foundSet.count() ? index_.foundSet.At(position) : 0;
  }
  return position;
}

uint16_t CKibFile::GoTo(uint16_t position) {
  // Position 0 is the new-record state: the held lock is released and the current entry emptied,
  // so a later save appends.
  if (position == 0) {
    LockRecord(0);
    index_.position = 0;
    index_.currentEntry = IndexEntry{};
    index_.currentFirstBlock = 0;
    index_.currentInUseElsewhere = false;
    return 0;
  }
  if (position > ViewCount()) return kFailure;
  IndexEntry entry;
  // Moving to a record takes no lock; lockField only reports whether another opener held it when
  // the entry was read.
  if (!index_.ReadEntry(RecordNumberAt(position), &entry)) return kFailure;
  index_.currentEntry = entry;
  index_.currentFirstBlock = entry.firstBlock;
  index_.currentInUseElsewhere = entry.lockField != 0;
  index_.position = position;
  return position;
}

uint16_t CKibFile::First() { return ViewCount() == 0 ? kFailure : GoTo(1); }

uint16_t CKibFile::Last() { return ViewCount() == 0 ? kFailure : GoTo(ViewCount()); }

uint16_t CKibFile::Forward(uint16_t n) {
  // Summed in 32 bits so a large step cannot wrap: position 65500 plus 100 is 65600, above any
  // count, rather than 64.
  const uint32_t target = uint32_t{index_.position} + n;
  if (target > ViewCount()) return kFailure;
  return GoTo(static_cast<uint16_t>(target));
}

uint16_t CKibFile::Back(uint16_t n) {
  // Back never reaches position 0: from position 3, Back(3) fails and Back(2) moves to 1.
  if (index_.position <= n) return kFailure;
  return GoTo(static_cast<uint16_t>(index_.position - n));
}

bool CKibFile::ReadRecord(uint16_t number, DataRecord* out, bool* hasNoFirstKeyword) {
  IndexEntry entry;
  if (!index_.ReadEntry(number, &entry)) return false;
  // The header of a deleted record is still read, so a caller can show or restore it; the flag
  // only reports the deleted mark.
  if (hasNoFirstKeyword) *hasNoFirstKeyword = entry.IsDeleted();
  if (!main_.ParseHeader(entry.firstBlock, out)) return false;
  out->signature = entry.signature;
  return true;
}

bool CKibFile::ReadCurrentHeader(DataRecord* out, bool lock) {
  if (index_.currentFirstBlock == 0) return false;
  // The lock is taken before the flush and the parse, so the header read is the one the edit will
  // replace.
  if (lock) {
    LockRecord(CurrentRecordNumber());
    main_.Flush();
  }
  if (!main_.ParseHeader(index_.currentFirstBlock, out)) return false;
  out->signature = index_.currentEntry.signature;
  return true;
}

bool CKibFile::RefreshInUse() {
  if (index_.position == 0) {
    index_.currentInUseElsewhere = false;
    return true;
  }
  IndexEntry entry;
  if (!index_.ReadEntry(CurrentRecordNumber(), &entry)) return false;
  index_.currentInUseElsewhere = entry.lockField != 0;
  return true;
}

bool CKibFile::CheckCurrentChain() {
  // The entry is read again before the content is read: when it no longer points where it did
  // when the record became current, the files disagree. Reading follows the entry.
  IndexEntry entry;
  if (!index_.ReadEntry(CurrentRecordNumber(), &entry)) return false;
  if (entry.firstBlock != index_.currentFirstBlock) {
    prompt_.Message(platform::MessageKind::Warning, msg::kInconsistency002);
    index_.currentFirstBlock = entry.firstBlock;
  }
  return true;
}

uint16_t CKibFile::ReadCurrentBodyFirst(Block* out) {
  // Returns 0 on the new-record position or when the entry cannot be read again; otherwise the
  // chain is read from the entry's current first block.
  if (index_.position == 0 || !CheckCurrentChain()) return 0;
  return main_.ReadFirstBlockOfChain(index_.currentFirstBlock, out);
}

uint16_t CKibFile::ReadBodyNext(Block* out) { return main_.ReadNextBlockOfChain(out); }

bool CKibFile::ReadCurrentBodyText(std::string* out) {
  if (index_.position == 0 || !CheckCurrentChain()) return false;
  return main_.ReadBodyText(index_.currentFirstBlock, out);
}

bool CKibFile::WriteCurrentEntry(const IndexEntry& entry) {
  const uint16_t number = CurrentRecordNumber();
  uint16_t written = 0;
  if (!index_.WriteEntry(number, entry, &written)) return false;
  // Record number 0 means an append: the index reports the number it actually wrote, which becomes
  // both the count and the new position.
  if (number == 0) {
    // The new record is the last entry of the file; other users may have appended before it.
    index_.SetCount(written);
    index_.position = written;
    index_.currentEntry = entry;
    index_.currentFirstBlock = entry.firstBlock;
    index_.currentInUseElsewhere = false;
    return true;
  }
  index_.currentEntry = entry;
  // The entry has already been written here; the mismatch only warns and makes the call report
  // failure.
  if (entry.firstBlock != index_.currentFirstBlock) {
    prompt_.Message(platform::MessageKind::Warning, msg::kInconsistency001);
    return false;
  }
  return true;
}

bool CKibFile::SaveBody(bool overwrite, uint16_t flags, DataRecord& record,
                        const std::function<bool(CKibMainFile::RecordWriter&)>& writeBody) {
  if (!IsOpen()) return false;
  const uint16_t number = CurrentRecordNumber();
  uint32_t overwriteFirst = 0;
  IndexEntry old;
  // Overwriting needs an existing record; at number 0 the same call writes a new chain and appends
  // an entry.
  if (overwrite && number != 0) {
    if (!index_.ReadEntry(number, &old)) return false;
    overwriteFirst = old.firstBlock;
    // An entry that no longer points where it did when the record became current would have
    // this save overwrite whatever chain it points at now: refuse before writing anything.
    if (overwriteFirst != index_.currentFirstBlock) {
      prompt_.Message(platform::MessageKind::Warning, msg::kInconsistency001);
      return false;
    }
    // Block 0 is the header block and numbers at or past BlockCount lie beyond the file, so
    // neither can start a chain to overwrite.
    if (overwriteFirst == 0 || overwriteFirst >= main_.BlockCount()) {
      prompt_.Message(platform::MessageKind::Warning,
                      platform::Printf(msg::kBadFirstBlock, paths_.main.c_str(), overwriteFirst));
      return false;
    }
  }
  record.flags = flags;
  const std::string header = SerializeHeader(record);
  CKibMainFile::RecordWriter writer(main_, flags, overwriteFirst);
  uint32_t first = 0;
  // The header stream goes first, then the body through the callback; Finish gives the first block
  // the entry will point at, and any failing step stops before the index is touched.
  if (!writer.Append(header.data(), header.size()) || !writeBody(writer) || !writer.Finish(&first)) {
    return false;
  }
  IndexEntry entry;
  SetKeywordHashes(record, &entry);
  entry.firstBlock = first;
  // An overwrite keeps the old entry's unused field as read; a new record writes 0.
  entry.unused = overwriteFirst != 0 ? old.unused : 0;
  entry.signature = record.signature;
  return WriteCurrentEntry(entry);
}

bool CKibFile::SaveCurrentTextBody(bool overwrite, std::string_view storedBody, DataRecord& record) {
  return SaveBody(overwrite, kTextRecordFlags, record, [&](CKibMainFile::RecordWriter& w) {
    return w.Append(storedBody.data(), storedBody.size());
  });
}

bool CKibFile::SaveCurrentText(bool overwrite, LineSource& lines, DataRecord& record) {
  const std::string body = StoredBodyFromLines(lines);
  return SaveCurrentTextBody(overwrite, body, record);
}

bool CKibFile::SaveTextAt(bool overwrite, uint16_t number, LineSource& lines, DataRecord& record) {
  // The number is used as a view position for GoTo; 0 always succeeds and moves to the new-record
  // state.
  if (number != 0 && GoTo(number) == kFailure) return false;
  if (number == 0) GoTo(0);
  return SaveCurrentText(overwrite, lines, record);
}

bool CKibFile::SaveFileAsRecord(bool overwrite, const std::string& sourcePath, DataRecord& record,
                                bool encrypted) {
  FileStatus s;
  auto source = fs_.Open(sourcePath, OpenMode::Read, &s);
  if (!source) {
    FileErrorReport(prompt_, s);
    return false;
  }
  // Binary and encrypted records carry an empty signature, so a stale one from an earlier text
  // record is not saved with them.
  record.signature.Clear();
  return SaveBody(overwrite, encrypted ? kEncryptedRecordFlags : kBinaryRecordFlags, record,
                  [&](CKibMainFile::RecordWriter& w) {
                    std::vector<char> buf(kChainPieceSize);
                    uint64_t offset = 0;
                    // The source is copied in kChainPieceSize pieces at increasing offsets until a
                    // read returns no bytes; a read error stops the save before the entry is
                    // written.
                    for (;;) {
                      size_t got = 0;
                      FileStatus r = source->ReadAt(offset, buf.data(), buf.size(), &got);
                      if (!r) {
                        FileErrorReport(prompt_, r);
                        return false;
                      }
                      if (got == 0) return true;
                      if (!w.Append(buf.data(), got)) return false;
                      offset += got;
                    }
                  });
}

bool CKibFile::ExtractCurrentBody(const std::string& targetPath) {
  if (index_.position == 0 || !CheckCurrentChain()) return false;
  std::string content;
  // The whole body is held in memory before the target file is created, so a failed read creates
  // no file.
  if (!main_.ReadBodyRaw(index_.currentFirstBlock, &content)) return false;
  FileStatus s;
  auto target = fs_.Open(targetPath, OpenMode::Create, &s);
  if (!target) {
    FileErrorReport(prompt_, s);
    return false;
  }
  if (!(s = target->WriteAt(0, content.data(), content.size()))) {
    FileErrorReport(prompt_, s);
    return false;
  }
  return true;
}

bool CKibFile::DeleteCurrent() {
  const uint16_t number = CurrentRecordNumber();
  if (number == 0) return false;
  IndexEntry entry;
  if (!index_.ReadEntry(number, &entry)) return false;
  // Deletion only zeroes the first hash; the chain and the other hashes stay, which is what
  // RestoreCurrent and the data rebuild rely on.
  entry.hashes[0] = 0;
  return WriteCurrentEntry(entry);
}

bool CKibFile::RestoreCurrent() {
  const uint16_t number = CurrentRecordNumber();
  if (number == 0) return false;
  IndexEntry entry;
  if (!index_.ReadEntry(number, &entry)) return false;
  DataRecord record;
  if (!main_.ParseHeader(entry.firstBlock, &record)) return false;
  for (int i = 0; i < kKeywordSlots; ++i) {
    // Hashes are rebuilt from the stored header, not the old entry: slots past keywordCount become
    // 0, so the first hash is nonzero again only if the header holds a nonempty first keyword.
    entry.hashes[i] = i < record.keywordCount ? KeywordHash(record.keywords[i]) : 0;
  }
  return WriteCurrentEntry(entry);
}

bool CKibFile::LockRecord(uint16_t number) {
  // With locking turned off every request succeeds without touching the index.
  if (noLock_) return true;
  if (number != 0 && lockedEntry_ == number) return true;
  if (lockedEntry_) {
    // If releasing the old lock fails, lockedEntry_ still names it and the new record stays
    // unlocked.
    if (!index_.UnlockEntry(*lockedEntry_)) return false;
    lockedEntry_.reset();
  }
  if (number == 0) return true;
  if (!index_.LockEntry(number)) return false;
  lockedEntry_ = number;
  return true;
}

void CKibFile::UnlockRecord() { LockRecord(0); }

// The main file syncs first; if that fails the index is not synced at all.
bool CKibFile::Sync() { return main_.Sync() && index_.Sync(); }

}  // namespace kibako::storage
