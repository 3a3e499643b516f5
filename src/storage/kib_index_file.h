// The index file of a data file: fixed entries, the record count, the current position and
// entry, the found set, and the record locks on the entries' lock fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/user_prompt.h"
#include "storage/index_entry_layout.h"

namespace kibako::storage {

// The ordered record numbers of a search result (at most 32766).
class FoundSet {
 public:
  static constexpr uint16_t kCapacity = 32766;
  FoundSet() : numbers_(kCapacity, 0) {}

  // The whole array; searches may fill it directly and then call SetFoundCount.
  uint16_t* data() { return numbers_.data(); }
  const uint16_t* data() const { return numbers_.data(); }
  uint16_t count() const { return count_; }
  void SetFoundCount(uint16_t n) { count_ = n > kCapacity ? kCapacity : n; }
  bool Add(uint16_t number) {
    if (count_ >= kCapacity) return false;
    numbers_[count_++] = number;
    return true;
  }
  uint16_t At(uint16_t position) const { return numbers_[position - 1]; }  // 1-based

 private:
  std::vector<uint16_t> numbers_;
  uint16_t count_ = 0;
};

class CKibIndexFile {
 public:
  CKibIndexFile(platform::FileSystem& fs, platform::UserPrompt& prompt);
  ~CKibIndexFile();

  bool Open(const std::string& path, platform::OpenMode mode);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  // Reads entry n (1..). Entry 0 is refused with a message. When another opener holds the
  // entry's lock field, the entry is read without it and its lockField is set to 1, else 0.
  bool ReadEntry(uint16_t number, IndexEntry* out);
  // Writes entry n, or appends a new entry when n is 0 (the in-memory count is not changed).
  // *writtenNumber, when given, receives the number of the entry written.
  bool WriteEntry(uint16_t number, const IndexEntry& entry, uint16_t* writtenNumber = nullptr);

  // The record count: entries in the file less the reserved entry 0 (0 for a file shorter than
  // one entry; at most 65534).
  uint16_t Count() const { return count_; }
  void SetCount(uint16_t count) { count_ = count; }
  uint16_t RefreshCount();
  uint64_t Length();
  bool Sync();

  static uint16_t Hash(std::string_view keyword) { return KeywordHash(keyword); }

  // Scans: the entries of records first .. first + n - 1 (first >= 1, n >= 1), n * kEntrySize
  // bytes. Where the index file's mapping (RandomFile::Mapping, kept between scans) covers them,
  // *out points into it and *mapped is set: read such bytes only inside
  // platform::GuardMappedReads, and call MappedReadFailed when the guard reports the file cut
  // short. Otherwise they are read into *buffer, *out points there and *mapped is cleared; so
  // are the entries appended since the mapping was made, until the file has grown enough to be
  // mapped again. The view stays valid until the next call. False after a failure that has been
  // shown (a read error, or entries past the end of the file).
  bool ViewEntries(uint32_t first, uint32_t n, std::vector<uint8_t>* buffer, const uint8_t** out,
                   bool* mapped);
  // The index file's mapping when it covers entries first .. first + n - 1 (mapping the file if
  // need be), else null; nothing is read and nothing is shown. Its bytes are read only inside
  // platform::GuardMappedReads; it stays valid while it is held, also on another thread.
  std::shared_ptr<const platform::MappedFile> MappingOf(uint32_t first, uint32_t n);
  // Shows the read failure of a mapping whose file was cut short and drops the mapping.
  void MappedReadFailed();
  // Whether ViewEntries may map the file (on by default; off, every view is read).
  void AllowMapping(bool allowed);

  // Record locks on the lock field of an entry.
  bool LockEntry(uint16_t number);
  bool UnlockEntry(uint16_t number);
  bool IsEntryLockedElsewhere(uint16_t number);

  // Navigation state kept with the index (see CKibFile).
  uint16_t position = 0;
  IndexEntry currentEntry;
  uint32_t currentFirstBlock = 0;
  bool currentInUseElsewhere = false;
  FoundSet foundSet;

  platform::RandomFile* file() { return file_.get(); }

 private:
  platform::FileSystem& fs_;
  platform::UserPrompt& prompt_;
  std::unique_ptr<platform::RandomFile> file_;
  std::shared_ptr<const platform::MappedFile> mapping_;  // the last view's
  bool mappingAllowed_ = sizeof(void*) >= 8;  // a 32-bit address space has no room to spare
  std::string path_;
  uint16_t count_ = 0;
};

// The record count that an index file of `length` bytes holds.
uint16_t CountFromIndexLength(uint64_t length);

}  // namespace kibako::storage
