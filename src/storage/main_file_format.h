// Byte layout of the main file: 1032-byte blocks, the header block and the data block.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kibako::storage {

// Block n starts at n * kBlockSize; block 0 is the header.
inline constexpr uint32_t kBlockSize = 1032;
// Only the first 976 bytes of a block's 1024-byte data area are ever used.
inline constexpr uint32_t kBlockDataCapacity = 976;
inline constexpr uint32_t kBlockDataAreaSize = 1024;
// Largest piece handed to one chain write: 50 blocks' worth.
inline constexpr uint32_t kChainPieceSize = 50 * kBlockDataCapacity;  // 48800
// A next number that makes a header parse fail.
inline constexpr uint32_t kBadNextBlock = 0xFFFFFFFF;

inline constexpr uint16_t kCurrentFormatVersion = 10;
inline constexpr uint16_t kOldFormatVersion = 3;

// Header block (block 0):
//   offset  size  content
//   0       2     format version (10), little-endian
//   2       6     unused, zeros
//   8       6     magic "KIBAKO"
//   14      25    banner: ESC "[2J", the CP932 warning text, 0x1A
//   39      993   unused, zeros
inline constexpr uint32_t kMagicOffset = 8;
inline constexpr uint32_t kOldMagicOffset = 6;
inline constexpr char kMagic[] = "KIBAKO";
inline constexpr uint32_t kMagicSize = 6;
inline constexpr uint32_t kBannerOffset = 14;

// Data block:
//   offset  size  content
//   0       2     RecordFlags (bit 0 only in the first block of a chain)
//   2       4     next block number, 0 ends the chain
//   6       2     used data bytes, 1..976
//   8       1024  data area (976 used)
inline constexpr uint32_t kBlockFlagsOffset = 0;
inline constexpr uint32_t kBlockNextOffset = 2;
inline constexpr uint32_t kBlockUsedOffset = 6;
inline constexpr uint32_t kBlockDataOffset = 8;
static_assert(kBlockDataOffset + kBlockDataAreaSize == kBlockSize);

// Old format (version 3): 128-byte blocks, magic at offset 6 of block 0.
//   offset  size  content
//   0       1     flags
//   1       4     next block number
//   5       1     used data bytes
//   6       122   data
inline constexpr uint32_t kOldBlockSize = 128;
inline constexpr uint32_t kOldBlockDataOffset = 6;
inline constexpr uint32_t kOldBlockDataCapacity = 122;

using BlockBytes = std::array<uint8_t, kBlockSize>;

// A decoded data block.
struct Block {
  uint16_t flags = 0;
  uint32_t next = 0;
  uint16_t used = 0;
  std::array<uint8_t, kBlockDataAreaSize> data{};

  void DecodeFrom(const uint8_t* bytes);
  void EncodeTo(uint8_t* bytes) const;
  // True when the used count is one the format allows (1..976).
  bool UsedIsValid() const { return used >= 1 && used <= kBlockDataCapacity; }
};

// The 1032 bytes of a new file's header block.
BlockBytes MakeHeaderBlock();

inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LoadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline void StoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace kibako::storage
