// Shift-JIS (code page 932) byte kinds and cutting that never splits a double-byte character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kibako::platform {

// The kind of the byte at a position, as found by scanning a string from its start.
enum class ByteKind : uint8_t {
  End = 0,     // the position is at or beyond the end of the string
  Single = 1,  // a single-byte character (below 0x81, or 0xA0 to 0xDF)
  Lead = 2,    // the first byte of a double-byte character
  Trail = 3,   // the second byte of a double-byte character
};

// A byte below 0x81 or in 0xA0..0xDF is a whole character; any other byte begins a double-byte
// character, whatever follows it.
constexpr bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }
constexpr bool IsLeadByte(char c) { return IsLeadByte(static_cast<uint8_t>(c)); }

// The kind of byte `pos` of `text`. Scans from the start, so a trail byte that happens to have
// the value of a lead byte is still a trail byte.
ByteKind ByteKindAt(std::string_view text, size_t pos);

// Byte length (1 or 2) of the character that starts at `pos`; 1 for a lead byte at the very end.
// Requires: pos < text.size() and pos is not a trail byte.
inline size_t CharLengthAt(std::string_view text, size_t pos) {
  return IsLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

// The largest length <= maxBytes at which `text` can be cut without splitting a double-byte
// character: maxBytes itself, or maxBytes - 1 when byte maxBytes - 1 is a lead byte.
size_t SafeCutLength(std::string_view text, size_t maxBytes);

// `text` cut to at most maxBytes bytes by SafeCutLength.
inline std::string_view SafeCut(std::string_view text, size_t maxBytes) {
  return text.substr(0, SafeCutLength(text, maxBytes));
}

// True when byte `pos` of `text` is a single-byte character equal to `c` (never a trail byte
// that happens to have that value).
bool IsSingleByteCharAt(std::string_view text, size_t pos, char c);

}  // namespace kibako::platform
