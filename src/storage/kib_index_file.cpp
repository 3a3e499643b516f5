// The index file: entries with lock detection, appends, record locks.
#include "storage/kib_index_file.h"

#include <algorithm>

#include "storage/storage_messages.h"

namespace kibako::storage {

using platform::FileErrorReport;
using platform::FileStatus;

uint16_t CountFromIndexLength(uint64_t length) {
  const uint64_t entries = length / kEntrySize;
  if (entries == 0) return 0;
  // 0xFFFF is the failure value of the calls that return positions; a longer file is damaged.
  return static_cast<uint16_t>(std::min<uint64_t>(entries - 1, 0xFFFE));
}

CKibIndexFile::CKibIndexFile(platform::FileSystem& fs, platform::UserPrompt& prompt)
    : fs_(fs), prompt_(prompt) {}

CKibIndexFile::~CKibIndexFile() = default;

bool CKibIndexFile::Open(const std::string& path, platform::OpenMode mode) {
  Close();
  FileStatus status;
  file_ = fs_.Open(path, mode, &status);
  path_ = path;
  if (!file_) {
    FileErrorReport(prompt_, status);
    return false;
  }
  RefreshCount();
  return true;
}

void CKibIndexFile::Close() {
  mapping_.reset();
  file_.reset();
}

uint64_t CKibIndexFile::Length() {
  uint64_t size = 0;
  if (file_ && file_->Size(&size)) return size;
  return 0;
}

uint16_t CKibIndexFile::RefreshCount() {
  count_ = CountFromIndexLength(Length());
  return count_;
}

bool CKibIndexFile::Sync() {
  if (!file_) return false;
  FileStatus s = file_->Sync();
  if (!s) {
    FileErrorReport(prompt_, s);
    return false;
  }
  return true;
}

bool CKibIndexFile::ReadEntry(uint16_t number, IndexEntry* out) {
  if (number == 0) {
    prompt_.Message(platform::MessageKind::Warning, msg::kEntryZero);
    return false;
  }
  if (!file_) return false;
  const uint64_t offset = uint64_t{number} * kEntrySize;
  // A lock held through another open file makes the entry's last four bytes unreadable there;
  // here the lock is asked for, and the entry is read without its lock field either way.
  const bool lockedElsewhere = file_->IsRangeLockedElsewhere(offset + kEntryLockOffset, kEntryLockSize);
  EntryBytes bytes{};
  FileStatus s = file_->ReadExactAt(offset, bytes.data(), kEntryLockOffset);
  if (!s) {
    FileErrorReport(prompt_, s);
    return false;
  }
  out->DecodeFrom(bytes.data());
  out->lockField = lockedElsewhere ? 1 : 0;
  return true;
}

bool CKibIndexFile::WriteEntry(uint16_t number, const IndexEntry& entry, uint16_t* writtenNumber) {
  if (!file_) return false;
  uint64_t offset;
  if (number != 0) {
    offset = uint64_t{number} * kEntrySize;
  } else {
    // Appending goes after the last whole entry, so a damaged tail of a partial entry is
    // overwritten instead of shifting every later entry; a file without its reserved entry 0
    // gets one first.
    const uint64_t entries = Length() / kEntrySize;
    if (entries == 0) {
      EntryBytes zero{};
      FileStatus s = file_->WriteAt(0, zero.data(), zero.size());
      if (!s) {
        FileErrorReport(prompt_, s);
        return false;
      }
      offset = kEntrySize;
    } else {
      offset = entries * kEntrySize;
    }
    if (offset / kEntrySize > 0xFFFE) {
      prompt_.Message(platform::MessageKind::Warning, msg::kTooManyRecords);
      return false;
    }
  }
  EntryBytes bytes;
  entry.EncodeTo(bytes.data());
  FileStatus s = file_->WriteAt(offset, bytes.data(), bytes.size());
  if (!s) {
    FileErrorReport(prompt_, s);
    return false;
  }
  if (writtenNumber) *writtenNumber = static_cast<uint16_t>(offset / kEntrySize);
  return true;
}

bool CKibIndexFile::ViewEntries(uint32_t first, uint32_t n, std::vector<uint8_t>* buffer,
                                const uint8_t** out, bool* mapped) {
  *mapped = false;
  if (!file_) return false;
  const uint64_t offset = uint64_t{first} * kEntrySize;
  const uint64_t end = offset + uint64_t{n} * kEntrySize;
  if (mappingAllowed_) {
    // A scan reads every page of the entries, so they are all mapped at once.
    mapping_ = file_->Mapping(end, true);
    if (mapping_ && end <= mapping_->size()) {
      *out = mapping_->data() + offset;
      *mapped = true;
      return true;
    }
  }
  buffer->resize(size_t{n} * kEntrySize);
  FileStatus s = file_->ReadExactAt(offset, buffer->data(), buffer->size());
  if (!s) {
    FileErrorReport(prompt_, s);
    return false;
  }
  *out = buffer->data();
  return true;
}

std::shared_ptr<const platform::MappedFile> CKibIndexFile::MappingOf(uint32_t first, uint32_t n) {
  if (!file_ || !mappingAllowed_) return nullptr;
  const uint64_t end = (uint64_t{first} + n) * kEntrySize;
  std::shared_ptr<const platform::MappedFile> mapping = file_->Mapping(end, true);
  if (!mapping || end > mapping->size()) return nullptr;
  return mapping;
}

void CKibIndexFile::MappedReadFailed() {
  mapping_.reset();
  if (file_) file_->DropMapping();
  FileErrorReport(prompt_, platform::FileErrorCause::EndOfFile, path_);
}

void CKibIndexFile::AllowMapping(bool allowed) {
  mappingAllowed_ = allowed && sizeof(void*) >= 8;
  if (!mappingAllowed_) mapping_.reset();
}

bool CKibIndexFile::LockEntry(uint16_t number) {
  if (!file_) return false;
  return file_->LockRange(uint64_t{number} * kEntrySize + kEntryLockOffset, kEntryLockSize).ok();
}

bool CKibIndexFile::UnlockEntry(uint16_t number) {
  if (!file_) return false;
  return file_->UnlockRange(uint64_t{number} * kEntrySize + kEntryLockOffset, kEntryLockSize).ok();
}

bool CKibIndexFile::IsEntryLockedElsewhere(uint16_t number) {
  if (!file_) return false;
  return file_->IsRangeLockedElsewhere(uint64_t{number} * kEntrySize + kEntryLockOffset, kEntryLockSize);
}

}  // namespace kibako::storage
