// Index entry encoding and the keyword hash.
#include "storage/index_entry_layout.h"

#include <string>

#include "storage/main_file_format.h"

namespace kibako::storage {

// Fills every field from the fixed offsets of the entry layout and leaves lockField as it was, so
// a lock flag set from elsewhere survives a decode into the same object.
void IndexEntry::DecodeFrom(const uint8_t* bytes) {
  for (int i = 0; i < kKeywordSlots; ++i) hashes[i] = LoadU16(bytes + kEntryHashesOffset + 2 * i);
  firstBlock = LoadU32(bytes + kEntryFirstBlockOffset);
  unused = LoadU16(bytes + kEntryUnusedOffset);
  signature.Decode(bytes + kEntrySignatureOffset);
}

void IndexEntry::EncodeTo(uint8_t* bytes) const {
  for (int i = 0; i < kKeywordSlots; ++i) StoreU16(bytes + kEntryHashesOffset + 2 * i, hashes[i]);
  StoreU32(bytes + kEntryFirstBlockOffset, firstBlock);
  StoreU16(bytes + kEntryUnusedOffset, unused);
  signature.Encode(bytes + kEntrySignatureOffset);
  // The lock field goes out as zero whatever lockField holds, so a stored entry never carries the
  // in-memory lock flag.
  StoreU32(bytes + kEntryLockOffset, 0);
}

uint16_t KeywordHash(std::string_view keyword) {
  if (keyword.empty()) return 0;
  // Only single-byte spaces go; a 0x20 can never be a trail byte, so no scan is needed.
  std::string squeezed;
  for (char c : keyword) {
    if (c != ' ') squeezed += c;
  }
  // For example "a b c" hashes "abc", while a keyword of spaces alone hashes those spaces, since
  // squeezing would leave nothing.
  std::string_view source = squeezed.empty() ? keyword : std::string_view(squeezed);
  source = source.substr(0, 4);
  uint16_t crc = 0;
  for (char c : source) {
    crc ^= static_cast<uint16_t>(static_cast<uint8_t>(c) << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
  }
  // Zero is kept for an empty slot and, in slot 0, for a deleted entry, so a real keyword whose
  // CRC is 0 hashes to 1 instead.
  return crc == 0 ? 1 : crc;
}

void SetKeywordHashes(const DataRecord& record, IndexEntry* entry) {
  for (int i = 0; i < kKeywordSlots; ++i) {
    entry->hashes[i] = KeywordHash(record.keywords[i]);
  }
}

}  // namespace kibako::storage
