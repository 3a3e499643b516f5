// Byte kinds of CP932 text and cutting that never splits a double-byte character.
#include "platform/byte_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kibako::platform {
namespace {

struct KindCase {
  std::string text;
  std::vector<ByteKind> kinds;
};

TEST(ByteKindTest, ScanFromTheStartClassifiesEveryByte) {
  using K = ByteKind;
  const std::vector<KindCase> cases = {
      {"ab", {K::Single, K::Single}},
      // "ア" is 0x83 0x41: the trail byte looks like 'A' but is a trail byte.
      {"\x83\x41" "A", {K::Lead, K::Trail, K::Single}},
      // A trail byte with a lead byte's value (0x81 0x81 = "＝") is still a trail byte.
      {"\x81\x81\x81\x81", {K::Lead, K::Trail, K::Lead, K::Trail}},
      // Half-width katakana are single bytes; 0x80 and 0xA0 too.
      {"\xb1\x80\xa0\xdf", {K::Single, K::Single, K::Single, K::Single}},
      // 0xE0..0xFF lead; a lead byte at the end stands alone.
      {"a\xe0", {K::Single, K::Lead}},
  };
  for (const auto& c : cases) {
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      EXPECT_EQ(ByteKindAt(c.text, i), c.kinds[i]) << "byte " << i << " of case " << c.text.size();
    }
    EXPECT_EQ(ByteKindAt(c.text, c.text.size()), K::End);
  }
}

TEST(ByteKindTest, SafeCutNeverSplitsACharacter) {
  struct Case {
    std::string text;
    size_t max;
    size_t expected;
  };
  const std::vector<Case> cases = {
      {"abc", 2, 2},
      {"abc", 10, 3},
      {"a\x82\xa0", 2, 1},   // byte 2 would be a lead byte: cut before it
      {"a\x82\xa0", 3, 3},
      {"\x82\xa0\x82\xa0", 3, 2},
      {"\x81\x81\x81\x81", 3, 2},  // lead-valued trail bytes do not confuse the scan
      {"\x82\xa0", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SafeCutLength(c.text, c.max), c.expected) << c.max;
  }
}

TEST(ByteKindTest, SingleByteCharacterIsNeverATrailByte) {
  const std::string text = "\x83\x2a*";  // 0x2A as the trail byte of a double-byte character
  EXPECT_FALSE(IsSingleByteCharAt(text, 1, '*'));
  EXPECT_TRUE(IsSingleByteCharAt(text, 2, '*'));
}

}  // namespace
}  // namespace kibako::platform
