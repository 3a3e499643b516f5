// The 12288-bit character-gram signature that every record carries in its index entry.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace kibako::storage {

// Bit b lives in 32-bit word b / 32 at bit b % 32; on disk the words are little-endian, so the
// signature is a plain bit array there: byte b / 8, bit b % 8.
struct TextSignature {
  static constexpr int kBits = 12288;
  static constexpr int kWords = kBits / 32;  // 384
  static constexpr int kBytes = kBits / 8;   // 1536

  std::array<uint32_t, kWords> words{};

  void Clear() { words.fill(0); }
  void Set(int bit) { words[bit >> 5] |= uint32_t{1} << (bit & 31); }
  bool Test(int bit) const { return (words[bit >> 5] >> (bit & 31)) & 1u; }
  bool IsZero() const {
    for (uint32_t w : words)
      if (w != 0) return false;
    return true;
  }

  // Reads / writes the 1536-byte little-endian form.
  void Decode(const uint8_t* bytes) {
    for (int i = 0; i < kWords; ++i) {
      const uint8_t* p = bytes + 4 * i;
      words[i] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
  }
  void Encode(uint8_t* bytes) const {
    for (int i = 0; i < kWords; ++i) {
      uint8_t* p = bytes + 4 * i;
      p[0] = static_cast<uint8_t>(words[i]);
      p[1] = static_cast<uint8_t>(words[i] >> 8);
      p[2] = static_cast<uint8_t>(words[i] >> 16);
      p[3] = static_cast<uint8_t>(words[i] >> 24);
    }
  }

  friend bool operator==(const TextSignature&, const TextSignature&) = default;
};

}  // namespace kibako::storage
