// Character classes of CP932 characters.
#include "editor/char_class.h"

#include <cstdint>

#include "platform/byte_kind.h"

namespace kibako::editor {
namespace {

int SingleByteClass(uint8_t b) {
  if (b == 0x0D || b == 0x0A) return kClassLineEnd;
  // Byte 0x01 is treated as blank along with space and TAB, so that word motion passes over it as
  // it does over spaces.
  if (b == 0x20 || b == 0x09 || b == 0x01) return kClassBlank;
  if (b >= '0' && b <= '9') return kClassDigit;
  // '_' lies outside both ranges, so it is named on its own. Digits are tested first, which means
  // 0x30..0x39 never reach this branch.
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == '-' ||
      (b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40)) {
    return kClassAlpha;
  }
  if (b >= 0xA1 && b <= 0xDF) return kClassHalfKana;
  return kClassOtherSingle;
}

int DoubleByteClass(uint16_t code) {
  // Order matters here: 0x82A8 and 0x82B2 lie inside the hiragana range but are caught as
  // kClassHonorific first. Codes not matched by any test, including gaps such as 0x829B..0x829E,
  // fall through to kClassKanji.
  if (code == 0x8140) return kClassBlank;
  if (code >= 0x8141 && code <= 0x8144) return kClassPunctuation;
  if (code == 0x815B) return kClassKatakana;
  if (code >= 0x824F && code <= 0x8258) return kClassWideDigit;
  if (code >= 0x8260 && code <= 0x829A) return kClassWideAlpha;
  if (code == 0x82A8 || code == 0x82B2) return kClassHonorific;
  if (code >= 0x829F && code <= 0x82F1) return kClassHiragana;
  if (code >= 0x8340 && code <= 0x8396) return kClassKatakana;
  return kClassKanji;
}

}  // namespace

int CharClass(std::string_view character) {
  if (character.size() == 1) return SingleByteClass(static_cast<uint8_t>(character[0]));
  if (character.size() == 2) {
    // The two bytes are joined high byte first, so bytes 0x82 0xA0 give code 0x82A0.
    return DoubleByteClass(static_cast<uint16_t>(static_cast<uint8_t>(character[0]) << 8 |
                                                 static_cast<uint8_t>(character[1])));
  }
  return kClassNotAChar;
}

int CharClassAt(std::string_view line, size_t pos) {
  if (pos >= line.size()) return kClassNotAChar;
  // CharLengthAt gives one or two bytes, so a lead byte at the line's end yields a one-byte string
  // and is classed as a single byte.
  return CharClass(line.substr(pos, platform::CharLengthAt(line, pos)));
}

}  // namespace kibako::editor
