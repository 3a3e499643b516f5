// Kinsoku character sets.
#include "editor/kinsoku.h"

#include <algorithm>

#include "platform/byte_kind.h"
#include "platform/cp932.h"

namespace kibako::editor {

// chars_ keeps the text as given. codes_ holds one code per character, in the form
// Contains(uint16_t) looks up.
KinsokuSet::KinsokuSet(std::string_view cp932Chars) : chars_(cp932Chars) {
  for (size_t i = 0; i < cp932Chars.size();) {
    const auto b = static_cast<uint8_t>(cp932Chars[i]);
    if (platform::IsLeadByte(b)) {
      if (i + 1 >= cp932Chars.size()) break;
      // A lead byte 0x81 followed by 0x41 gives the code 0x8141, the same form CharCodeAt
      // produces.
      codes_.push_back(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(cp932Chars[i + 1])));
      i += 2;
      continue;
    }
    // Control bytes (TAB, fillers, line ends) must never take part in a line break decision.
    if (b >= 0x20) codes_.push_back(b);
    ++i;
  }
  // Sorting and removing duplicates is what lets Contains use a binary search.
  std::sort(codes_.begin(), codes_.end());
  codes_.erase(std::unique(codes_.begin(), codes_.end()), codes_.end());
}

bool KinsokuSet::Contains(uint16_t code) const {
  return std::binary_search(codes_.begin(), codes_.end(), code);
}

bool KinsokuSet::Contains(std::string_view character) const {
  // One byte is looked up as itself. Two bytes count only when the first is a lead byte, and any
  // other length is never contained.
  if (character.size() == 1) return Contains(static_cast<uint8_t>(character[0]));
  if (character.size() == 2 && platform::IsLeadByte(character[0])) {
    return Contains(static_cast<uint16_t>(static_cast<uint8_t>(character[0]) << 8 |
                                          static_cast<uint8_t>(character[1])));
  }
  return false;
}

const KinsokuSet& DefaultKinLeft() {
  // The set is built on the first call and shared by every later call.
  static const KinsokuSet set(platform::Cp932Literal(kDefaultKinLeftUtf8));
  return set;
}

const KinsokuSet& DefaultKinRight() {
  static const KinsokuSet set(platform::Cp932Literal(kDefaultKinRightUtf8));
  return set;
}

const KinsokuSet& NoKinsoku() {
  static const KinsokuSet set;
  return set;
}

}  // namespace kibako::editor
