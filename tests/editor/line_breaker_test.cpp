// Tests of the line breaker: the width, the trail-byte rule, kinsoku hanging and pushing, fillers
// and line ends at the cut, and the cursor.
#include "editor/line_breaker.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/kinsoku.h"
#include "editor_test_util.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using test_util::FromNotation;
using test_util::Notation;

// The left set holds the stops and closers that may hang past the width, and the right set holds
// the openers that are pushed to the next line, as the BreakLine table below shows.
TEST(KinsokuSetTest, DefaultsHoldTheSettingsCharacters) {
  for (const char* c : {"、", "。", "ー", "－", "）", "」", ")", "]", "｣", "ﾞ", "ﾟ"}) {
    EXPECT_TRUE(DefaultKinLeft().Contains(Cp(c))) << c;
  }
  for (const char* c : {"「", "（", "￥", "＄", "『", "(", "[", "｢"}) {
    EXPECT_TRUE(DefaultKinRight().Contains(Cp(c))) << c;
  }
  EXPECT_FALSE(DefaultKinLeft().Contains(Cp("「")));
  EXPECT_FALSE(DefaultKinRight().Contains(Cp("。")));
  EXPECT_FALSE(DefaultKinLeft().Contains(Cp("あ")));
  // A string of two characters is not reported as a member, even though each argument above is one
  // character.
  EXPECT_FALSE(DefaultKinLeft().Contains("ab"));
  // NoKinsoku is the set that both sides get when kinsoku is off, so no character hangs or is
  // pushed.
  EXPECT_TRUE(NoKinsoku().IsEmpty());
}

TEST(KinsokuSetTest, ControlBytesAndACutCharacterAreIgnored) {
  // The set is built from one string: the control bytes CR and 001 are skipped, and the final
  // byte, a character cut short with nothing after it, is dropped too.
  const KinsokuSet set(
      "\r\001a"
      "\x82");
  EXPECT_TRUE(set.Contains("a"));
  EXPECT_FALSE(set.Contains("\r"));
  EXPECT_FALSE(set.Contains("\x01"));
}

// One row of the table: width is in columns, kinsoku chooses the default sets or the empty ones,
// and head and remainder are the notation BreakLine must leave in the line and return.
struct BreakCase {
  const char* name;
  int width;
  bool kinsoku;
  const char* line;  // notation
  const char* head;
  const char* remainder;
};

class BreakLineTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLineTest, CutsWhereTheRulesSay) {
  const BreakCase& c = GetParam();
  // BreakLine shortens line in place to the head and hands back the rest, so line is compared
  // against head afterwards.
  std::string line = FromNotation(c.line);
  const KinsokuSet& left = c.kinsoku ? DefaultKinLeft() : NoKinsoku();
  const KinsokuSet& right = c.kinsoku ? DefaultKinRight() : NoKinsoku();
  // No cursor is passed here; 4 is the tab interval, which is why the TAB that moves to column 0
  // in TabAtTheCut gets three fillers.
  LineBreakResult cut = BreakLine(line, c.width, nullptr, 4, left, right);
  EXPECT_EQ(Notation(line), c.head);
  EXPECT_EQ(Notation(cut.remainder), c.remainder);
}

// Worked cuts at width 10: in DoubleByteStraddlingMovesWhole あ would take columns 9 and 10, so it
// moves whole; in HangAfterTheTrailByteRule 。 straddles the same way but still hangs; in
// TabAtTheCut the TAB starts the remainder and its fillers are laid out again from column 0; in
// PushNeverEmptiesTheLine width 2 holds one 「, and pushing it would leave the head empty, so it
// stays.
INSTANTIATE_TEST_SUITE_P(
    Table, BreakLineTest,
    ::testing::Values(
        BreakCase{"Fits", 10, true, "abcdefghij", "abcdefghij", ""},
        BreakCase{"HalfWidthOverflow", 10, true, "abcdefghijkl", "abcdefghij", "kl"},
        BreakCase{"FullLineKeepsItsCr", 10, true, "abcdefghij$", "abcdefghij$", ""},
        BreakCase{"FullLineKeepsItsLf", 10, true, "abcdefghij%", "abcdefghij%", ""},
        BreakCase{"OverflowTakesTheCrAlong", 10, true, "abcdefghijk$", "abcdefghij", "k$"},
        BreakCase{"DoubleByteStraddlingMovesWhole", 10, true, "abcdefghiあいう", "abcdefghi",
                  "あいう"},
        BreakCase{"DoubleByteAtTheWidth", 10, true, "あいうえおかき", "あいうえお", "かき"},
        BreakCase{"FullWidthStopHangs", 10, true, "あいうえお。かき", "あいうえお。", "かき"},
        BreakCase{"OnlyOneCharacterHangs", 10, true, "あいうえお。、か", "あいうえお。", "、か"},
        BreakCase{"HangingStopAndLineEndStayTogether", 10, true, "あいうえお。$", "あいうえお。$",
                  ""},
        BreakCase{"HangAfterTheTrailByteRule", 10, true, "abcdefghi。あ", "abcdefghi。", "あ"},
        BreakCase{"HalfWidthCloseHangs", 10, true, "abcdefghij)k", "abcdefghij)", "k"},
        BreakCase{"HalfWidthVoicedMarkHangs", 10, true, "ｱｲｳｴｵｶｷｸｹｺﾞｻ", "ｱｲｳｴｵｶｷｸｹｺﾞ", "ｻ"},
        BreakCase{"FullWidthOpenIsPushed", 10, true, "あいうえ「お", "あいうえ", "「お"},
        BreakCase{"HalfWidthOpenIsPushed", 10, true, "abcdefghi(jk", "abcdefghi", "(jk"},
        BreakCase{"HalfWidthCornerIsPushed", 10, true, "abcdefghi｢jk", "abcdefghi", "｢jk"},
        BreakCase{"HangingWinsOverPushing", 10, true, "あいうえ「。か", "あいうえ「。", "か"},
        BreakCase{"OpenBeforeTheLineEndStays", 10, true, "abcdefgh「$", "abcdefgh「$", ""},
        BreakCase{"KinsokuOffNoHang", 10, false, "あいうえお。かき", "あいうえお", "。かき"},
        BreakCase{"KinsokuOffNoPush", 10, false, "あいうえ「お", "あいうえ「", "お"},
        BreakCase{"FillersNeverStartALine", 10, true, "abcdefghi>X", "abcdefghi>", "X"},
        BreakCase{"OnlyFillersPastTheWidth", 10, true, "abcdefghi>", "abcdefghi>", ""},
        BreakCase{"FillersPastTheWidthBeforeTheCr", 10, true, "abcdefghi>$", "abcdefghi>$", ""},
        BreakCase{"TabAtTheCut", 10, true, "abcdefghij>X", "abcdefghij", ">~~~X"},
        BreakCase{"PushNeverEmptiesTheLine", 2, true, "「「「", "「", "「「"},
        BreakCase{"NarrowestLineKeepsOneCharacter", 1, true, "あい", "あ", "い"}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return info.param.name; });

// The cursor is a byte offset into the line; an offset at or past the cut is rebased into the
// remainder and cursorMoved is set, so offset 11 with the cut at 10 becomes 1.
TEST(BreakLineCursorTest, CursorAtOrAfterTheCutMovesIntoTheRemainder) {
  struct Case {
    const char* line;
    int32_t cursor;
    bool moved;
    int32_t expected;
  };
  const Case cases[] = {
      {"abcdefghijkl", 11, true, 1},  {"abcdefghijkl", 10, true, 0}, {"abcdefghijkl", 9, false, 9},
      {"abcdefghi>X", 10, true, 0},    // before "X", after the fillers that the cut drops
      {"あいうえ「お", 8, true, 0},    // on the pushed character
      {"abcdefghi>$", 10, false, 10},  // on the CR, behind fillers that go
  };
  for (const Case& c : cases) {
    std::string line = FromNotation(c.line);
    int32_t cursor = c.cursor;
    // Width 10, tab 4 and the default sets, the same as the kinsoku rows of the table.
    LineBreakResult cut = BreakLine(line, 10, &cursor, 4, DefaultKinLeft(), DefaultKinRight());
    EXPECT_EQ(cut.cursorMoved, c.moved) << c.line << " @" << c.cursor;
    EXPECT_EQ(cursor, c.expected) << c.line << " @" << c.cursor;
  }
}

}  // namespace
}  // namespace kibako::editor
