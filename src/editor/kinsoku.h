// Sets of line-start-forbidden and line-end-forbidden characters for line breaking.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kibako::editor {

// The line-start-forbidden characters ("、" and the like hang at a line's end instead of starting
// the next line) and the line-end-forbidden characters ("「" and the like begin the next line
// instead of ending this one), as UTF-8 texts of the settings' defaults.
inline constexpr std::string_view kDefaultKinLeftUtf8 =
    "、。．，？！々ヽヾゝゞー－）〕｝」』】)}]｣ﾞﾟ";
inline constexpr std::string_view kDefaultKinRightUtf8 = "［｛（「￥＄〔『【({[｢";

// A set of characters, each a single-byte or a double-byte CP932 character.
class KinsokuSet {
 public:
  KinsokuSet() = default;  // empty: nothing is forbidden
  // The characters of a CP932 string. Control bytes and a lead byte without its trail byte at
  // the end are ignored.
  explicit KinsokuSet(std::string_view cp932Chars);

  // `code` is a byte, or lead << 8 | trail.
  bool Contains(uint16_t code) const;
  // `character` is one character of one or two bytes; anything else is not contained.
  bool Contains(std::string_view character) const;
  bool IsEmpty() const { return codes_.empty(); }
  // The characters as given (CP932).
  const std::string& Chars() const { return chars_; }

 private:
  std::string chars_;
  std::vector<uint16_t> codes_;  // sorted, unique
};

// The defaults of the settings `KinLeft` and `KinRight`, converted once.
const KinsokuSet& DefaultKinLeft();
const KinsokuSet& DefaultKinRight();
// The set that forbids nothing (kinsoku switched off).
const KinsokuSet& NoKinsoku();

}  // namespace kibako::editor
