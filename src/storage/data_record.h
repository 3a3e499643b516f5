// The in-memory record: the header fields of a record's stream plus its signature.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "storage/text_signature.h"

namespace kibako::storage {

// RecordFlags of a record's first block (bit 0 included).
inline constexpr uint16_t kFlagFirstBlock = 0x01;
inline constexpr uint16_t kFlagText = 0x02;
inline constexpr uint16_t kFlagWritten = 0x04;
inline constexpr uint16_t kFlagEncrypted = 0x80;
inline constexpr uint16_t kTextRecordFlags = 0x07;
inline constexpr uint16_t kBinaryRecordFlags = 0x05;
inline constexpr uint16_t kEncryptedRecordFlags = 0x85;

inline constexpr int kKeywordSlots = 28;
inline constexpr uint16_t kDefaultWrapWidth = 76;
inline constexpr uint16_t kDefaultTabWidth = 8;

// All strings hold CP932 bytes. Keyword slots 1..keywordCount are keywords[0..keywordCount-1].
struct DataRecord {
  uint16_t flags = kTextRecordFlags;
  std::string title;
  std::array<std::string, kKeywordSlots> keywords;
  int16_t keywordCount = 0;
  std::string fileName;
  uint16_t wrapWidth = kDefaultWrapWidth;
  std::string tabHolder;  // the raw tab byte(s) as read; empty when none
  uint16_t tabWidth = kDefaultTabWidth;
  std::string registrant;
  std::string created;
  std::string updated;
  std::string attachments;
  TextSignature signature;

  bool IsText() const { return (flags & kFlagText) != 0; }
  bool IsEncrypted() const { return (flags & kFlagEncrypted) != 0; }

  // Appends a keyword in the next slot; false when all 28 are used.
  bool AddKeyword(std::string keyword) {
    if (keywordCount >= kKeywordSlots) return false;
    keywords[keywordCount++] = std::move(keyword);
    return true;
  }
};

}  // namespace kibako::storage
