// Byte layout of the index file: fixed 1602-byte entries, entry 0 reserved, and the keyword hash.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "storage/data_record.h"
#include "storage/text_signature.h"

namespace kibako::storage {

// Entry n starts at n * kEntrySize; records are numbered 1..count.
//   offset  size  content
//   0       56    28 keyword hashes, uint16 LE; 0 for an empty slot; first hash 0 = deleted
//   56      4     first block of the record's chain in the main file, uint32 LE
//   60      2     unused (kept as read; written 0 in new entries)
//   62      1536  TextSignature
//   1598    4     lock field: no content (written 0); the byte range locked while a user edits
inline constexpr uint32_t kEntrySize = 1602;
inline constexpr uint32_t kEntryHashesOffset = 0;
inline constexpr uint32_t kEntryFirstBlockOffset = 56;
inline constexpr uint32_t kEntryUnusedOffset = 60;
inline constexpr uint32_t kEntrySignatureOffset = 62;
inline constexpr uint32_t kEntryLockOffset = 1598;
inline constexpr uint32_t kEntryLockSize = 4;
static_assert(kEntrySignatureOffset + TextSignature::kBytes == kEntryLockOffset);
static_assert(kEntryLockOffset + kEntryLockSize == kEntrySize);

// New records are refused once the index holds this many.
inline constexpr uint16_t kMaxRecords = 65500;
// The value of failed navigation and search calls; never a record number.
inline constexpr uint16_t kFailure = 0xFFFF;

using EntryBytes = std::array<uint8_t, kEntrySize>;

struct IndexEntry {
  std::array<uint16_t, kKeywordSlots> hashes{};
  uint32_t firstBlock = 0;
  uint16_t unused = 0;
  TextSignature signature;
  // In memory: 1 when the entry was locked by another opener at the time of reading.
  uint32_t lockField = 0;

  bool IsDeleted() const { return hashes[0] == 0; }

  void DecodeFrom(const uint8_t* bytes);  // reads the first 1598 bytes; lockField untouched
  void EncodeTo(uint8_t* bytes) const;    // writes all 1602 bytes, the lock field as 0
};

// The 16-bit hash of a keyword: CRC-16 (polynomial 0x1021, initial 0, MSB first) over at most
// the first 4 bytes after removing single-byte spaces (unless nothing would remain); 0 for an
// empty keyword, and a CRC of 0 becomes 1.
uint16_t KeywordHash(std::string_view keyword);

// Fills the 28 hashes of an entry from a record's keyword slots (an empty slot hashes to 0).
void SetKeywordHashes(const DataRecord& record, IndexEntry* entry);

}  // namespace kibako::storage
