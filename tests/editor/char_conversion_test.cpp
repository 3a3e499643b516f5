// Tests of the conversion tables: case and kana pairs both ways, full and half width both ways
// with the voiced marks, and the characters that have no counterpart.
#include <gtest/gtest.h>

#include "editor/char_conversion.h"
#include "editor_test_util.h"

namespace kibako::editor {
namespace {

using test_util::Cp;

// Test pairs are written in UTF-8 and turned into CP932 with Cp before each call.
struct Pair {
  const char* one;    // UTF-8
  const char* other;  // UTF-8
};

class CaseKanaTest : public ::testing::TestWithParam<Pair> {};

// ToggleCaseKana must map each side onto the other, so every pair is checked in both directions:
// letters swap case, hiragana swaps with katakana.
TEST_P(CaseKanaTest, ConvertsBothWays) {
  const std::string a = Cp(GetParam().one);
  const std::string b = Cp(GetParam().other);
  EXPECT_EQ(ToggleCaseKana(a), b);
  EXPECT_EQ(ToggleCaseKana(b), a);
}

INSTANTIATE_TEST_SUITE_P(Table, CaseKanaTest,
                         ::testing::Values(Pair{"a", "A"}, Pair{"z", "Z"}, Pair{"ａ", "Ａ"}, Pair{"ｚ", "Ｚ"},
                                           Pair{"ぁ", "ァ"}, Pair{"あ", "ア"}, Pair{"み", "ミ"}, Pair{"む", "ム"},
                                           Pair{"め", "メ"}, Pair{"を", "ヲ"}, Pair{"ん", "ン"}));

TEST(CaseKanaTest, LeavesOtherCharactersAlone) {
  // Characters without a pair come back unchanged, including ヴ, ヵ and ヶ, which have no hiragana
  // partner here.
  for (const char* c : {"ヴ", "ヵ", "ヶ", "ー", "゛", "漢", "1", "ｱ", "@", "、"}) {
    EXPECT_EQ(ToggleCaseKana(Cp(c)), Cp(c)) << c;
  }
}

class WidthTest : public ::testing::TestWithParam<Pair> {};

TEST_P(WidthTest, ConvertsBothWays) {
  const std::string narrow = Cp(GetParam().one);
  const std::string wide = Cp(GetParam().other);
  size_t consumed = 0;
  // The trailing x shows that only the first character is converted; consumed is the number of
  // input bytes it used, two for a wide character and one or two for a half-width one with its
  // voiced mark.
  EXPECT_EQ(ToggleWidth(narrow + "x", &consumed), wide);
  EXPECT_EQ(consumed, narrow.size());
  EXPECT_EQ(ToggleWidth(wide + "x", &consumed), narrow);
  EXPECT_EQ(consumed, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WidthTest,
    ::testing::Values(Pair{"A", "Ａ"}, Pair{"z", "ｚ"}, Pair{"0", "０"}, Pair{"9", "９"}, Pair{"!", "！"},
                      Pair{"\"", "”"}, Pair{"'", "’"}, Pair{"-", "－"}, Pair{"/", "／"}, Pair{":", "："},
                      Pair{"@", "＠"}, Pair{"[", "［"}, Pair{"\\", "￥"}, Pair{"`", "‘"}, Pair{"{", "｛"},
                      Pair{"~", "￣"}, Pair{"｡", "。"}, Pair{"･", "・"}, Pair{"ｦ", "ヲ"}, Pair{"ｧ", "ァ"},
                      Pair{"ｰ", "ー"}, Pair{"ﾝ", "ン"}, Pair{"ﾞ", "″"}, Pair{"ﾟ", "゜"}, Pair{"ｶﾞ", "ガ"},
                      Pair{"ﾄﾞ", "ド"}, Pair{"ﾎﾟ", "ポ"}, Pair{"ｳﾞ", "ヴ"}));

// ア has no voiced form, so only the one byte of ｱ is consumed and the mark stays in the input for
// the next call; ｶﾟ behaves the same way.
TEST(WidthTest, AMarkWithoutAVoicedFormStaysForTheNextStep) {
  size_t consumed = 0;
  EXPECT_EQ(ToggleWidth(Cp("ｱﾞ"), &consumed), Cp("ア"));
  EXPECT_EQ(consumed, 1u);
  EXPECT_EQ(ToggleWidth(Cp("ｶﾟ"), &consumed), Cp("カ"));
  EXPECT_EQ(consumed, 1u);
}

TEST(WidthTest, LeavesCharactersWithoutACounterpartAlone) {
  for (const char* c : {" ", "あ", "漢", "＼", "Ｚ＼"}) {
    size_t consumed = 0;
    const std::string text = Cp(c);
    const std::string converted = ToggleWidth(text, &consumed);
    // In Ｚ＼ only Ｚ is converted, to Z, and ＼ is not reached; the single characters come back as
    // they are.
    if (std::string_view(c) == "Ｚ＼") {
      EXPECT_EQ(converted, "Z");
    } else {
      EXPECT_EQ(converted, text) << c;
    }
  }
  size_t consumed = 1;
  // Empty input returns an empty string and sets consumed to 0, even though it held 1 before.
  EXPECT_EQ(ToggleWidth("", &consumed), "");
  EXPECT_EQ(consumed, 0u);
}

}  // namespace
}  // namespace kibako::editor
