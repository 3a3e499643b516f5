// Character classes of CP932 characters, the basis of word motion and word deletion.
#pragma once

#include <cstddef>
#include <string_view>

namespace kibako::editor {

// The classes; two adjacent characters of one class belong to one word (the boundary rule
// itself lives with the word motions).
enum CharClassValue : int {
  kClassNotAChar = -1,    // empty, or more than two bytes
  kClassLineEnd = 0,      // CR, LF
  kClassBlank = 1,        // space, TAB, filler, full-width space
  kClassDigit = 2,        // 0-9
  kClassAlpha = 3,        // A-Z a-z _ - and the ASCII marks 0x21..0x2F, 0x3A..0x40
  kClassHalfKana = 4,     // half-width katakana and marks 0xA1..0xDF
  kClassOtherSingle = 5,  // any other single byte
  kClassWideDigit = 6,    // 0x824F..0x8258
  kClassWideAlpha = 7,    // 0x8260..0x829A
  kClassHiragana = 8,     // 0x829F..0x82F1
  kClassKatakana = 9,     // 0x8340..0x8396 and the long vowel mark 0x815B
  kClassKanji = 10,       // every other double-byte character
  kClassHonorific = 11,   // the prefixes 0x82A8 and 0x82B2
  kClassPunctuation = 12  // 0x8141..0x8144
};

// Class of a character given as its one or two bytes. A one-byte string is classed by its byte
// value, a two-byte string by its double-byte code.
int CharClass(std::string_view character);

// Class of the character that starts at `pos` of a line; kClassNotAChar at or beyond the end.
// Requires: pos is not a trail byte.
int CharClassAt(std::string_view line, size_t pos);

}  // namespace kibako::editor
