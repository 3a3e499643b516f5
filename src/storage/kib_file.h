// The open data file: the main and index files as one object with a current record, a found
// set, record reading and saving, deletion through the index, and record locks between openers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/file.h"
#include "platform/user_prompt.h"
#include "storage/data_record.h"
#include "storage/index_entry_layout.h"
#include "storage/kib_index_file.h"
#include "storage/kib_main_file.h"
#include "storage/record_stream.h"

namespace kibako::storage {

// The main and index file paths that a path names: its extension (any, or none) is replaced by
// ".KPM" and ".KPS". Where the folder already holds the pair under another letter case (say
// "memo.kpm"), those names are used; new files keep the case of an extension given as ".kpm".
struct DataFilePaths {
  std::string base;  // the path without its extension
  std::string main;
  std::string index;
};
DataFilePaths ResolveDataFilePaths(const std::string& path,
                                   platform::FileSystem& fs = platform::FileSystem::Default());

// The attachment folder of a data file: the extension replaced by ".kmm", then ".LNK".
std::string AttachmentFolderOf(const std::string& mainPath);

class CKibFile {
 public:
  // Nothing is opened yet. With noLock, record locks succeed without touching the file.
  CKibFile(const std::string& path, platform::OpenMode mode, bool noLock,
           platform::UserPrompt& prompt, platform::FileSystem& fs = platform::FileSystem::Default());
  ~CKibFile();
  CKibFile(const CKibFile&) = delete;
  CKibFile& operator=(const CKibFile&) = delete;

  // Opens the index file, then the main file (closing the index again when the main file
  // fails). Failures are shown through FileErrorReport.
  bool Open();
  void Close();
  bool IsOpen() const { return index_.IsOpen() && main_.IsOpen(); }

  // Creates a new, empty pair. Fails at once, touching nothing, when the main file exists.
  static bool CreateDataFile(const std::string& path, platform::UserPrompt& prompt,
                             platform::FileSystem& fs = platform::FileSystem::Default());
  // Fails when the file is missing, its extension is not .KPM (any case), or block 0 carries no
  // magic at offset 8 (current) or 6 (old). Shows nothing.
  static bool CheckDataFile(const std::string& path, bool* indexMissing, uint16_t* version,
                            platform::FileSystem& fs = platform::FileSystem::Default());

  const DataFilePaths& paths() const { return paths_; }
  platform::OpenMode mode() const { return mode_; }
  bool noLock() const { return noLock_; }
  uint64_t TotalSize();
  uint32_t BlockCount() { return main_.BlockCount(); }
  uint16_t Count() const { return index_.Count(); }
  uint16_t RefreshCount() { return index_.RefreshCount(); }

  // Navigation: the new position, or kFailure (the position unchanged).
  uint16_t First();
  uint16_t Last();
  uint16_t Forward(uint16_t n);
  uint16_t Back(uint16_t n);
  uint16_t GoTo(uint16_t position);
  bool IsFirst() const { return index_.position < 2; }
  bool IsLast() const { return index_.position == ViewCount(); }
  uint16_t ViewCount() const;
  uint16_t Position() const { return index_.position; }
  uint16_t CurrentRecordNumber() const { return RecordNumberAt(index_.position); }
  uint16_t RecordNumberAt(uint16_t position) const;

  // The found set (a found state exists while its count is not 0).
  FoundSet& foundSet() { return index_.foundSet; }
  uint16_t FoundCount() const { return index_.foundSet.count(); }
  void SetFoundCount(uint16_t n) { index_.foundSet.SetFoundCount(n); }
  bool AddFound(uint16_t number) { return index_.foundSet.Add(number); }

  // Reads record n: its entry, its header, and the entry's signature into the record.
  // *hasNoFirstKeyword is set when the record is deleted.
  bool ReadRecord(uint16_t number, DataRecord* out, bool* hasNoFirstKeyword);
  // Reads the current record's header; with lock, takes its record lock first (the result is
  // not tested) and empties the block cache so other users' writes are seen.
  bool ReadCurrentHeader(DataRecord* out, bool lock);
  bool IsCurrentDeleted() const { return index_.position != 0 && index_.currentEntry.IsDeleted(); }
  bool CurrentInUseElsewhere() const { return index_.currentInUseElsewhere; }
  bool RefreshInUse();
  uint32_t CurrentFirstBlock() const { return index_.currentFirstBlock; }
  const IndexEntry& CurrentEntry() const { return index_.currentEntry; }

  // Block-by-block reading of the current record's chain: the used count, 0 at the end (or on
  // failure). The first call checks the entry against the remembered first block.
  uint16_t ReadCurrentBodyFirst(Block* out);
  uint16_t ReadBodyNext(Block* out);
  // The current record's text body (after the same check).
  bool ReadCurrentBodyText(std::string* out);

  // File-level operations passed through.
  bool ReadEntry(uint16_t number, IndexEntry* out) { return index_.ReadEntry(number, out); }
  bool WriteEntry(uint16_t number, const IndexEntry& entry, uint16_t* written = nullptr) {
    return index_.WriteEntry(number, entry, written);
  }
  bool ReadBlock(uint32_t number, Block* out) { return main_.ReadBlock(number, out); }
  bool WriteBlockRaw(uint32_t number, const Block& block) { return main_.WriteBlockRaw(number, block); }

  // Writes the entry of the current record (appending a new record at position 0, which then
  // becomes current), then checks that it still points at the remembered first block.
  bool WriteCurrentEntry(const IndexEntry& entry);

  // Saves the current record as text: the body from the editor's lines, then its entry. The
  // record's signature must already be built from the stored body.
  bool SaveCurrentText(bool overwrite, LineSource& lines, DataRecord& record);
  // The same with the body already in its stored form (CR LF line ends).
  bool SaveCurrentTextBody(bool overwrite, std::string_view storedBody, DataRecord& record);
  // Saves record `number`, which first becomes current; used without a found state.
  bool SaveTextAt(bool overwrite, uint16_t number, LineSource& lines, DataRecord& record);
  // Saves the content of sourcePath as a binary record (encrypted: the cipher flags). The
  // signature of such a record is all zero.
  bool SaveFileAsRecord(bool overwrite, const std::string& sourcePath, DataRecord& record,
                        bool encrypted);
  // Writes the current record's content after the end-of-header code into targetPath.
  bool ExtractCurrentBody(const std::string& targetPath);

  // Deletes / restores the current record through its index entry.
  bool DeleteCurrent();
  bool RestoreCurrent();

  // Record locks: see the class comment. LockRecord(0) releases the held lock.
  bool LockRecord(uint16_t number);
  void UnlockRecord();
  std::optional<uint16_t> lockedEntry() const { return lockedEntry_; }

  // Empties the block cache; Sync makes both files durable.
  void Flush() { main_.Flush(); }
  bool Sync();

  CKibMainFile& mainFile() { return main_; }
  CKibIndexFile& indexFile() { return index_; }
  platform::UserPrompt& prompt() { return prompt_; }
  platform::FileSystem& fileSystem() { return fs_; }

 private:
  bool CheckCurrentChain();
  bool SaveBody(bool overwrite, uint16_t flags, DataRecord& record,
                const std::function<bool(CKibMainFile::RecordWriter&)>& writeBody);

  DataFilePaths paths_;
  platform::OpenMode mode_;
  bool noLock_;
  platform::UserPrompt& prompt_;
  platform::FileSystem& fs_;
  CKibIndexFile index_;
  CKibMainFile main_;
  std::optional<uint16_t> lockedEntry_;
};

}  // namespace kibako::storage
