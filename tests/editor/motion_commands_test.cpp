// Tests of the cursor motions: character steps and their clamping (trail bytes, fillers, line
// ends, free cursor, rectangles), vertical motions with the desired column, marks and paragraphs,
// the screen motions, and the word motions with their stops.
#include <gtest/gtest.h>

#include "editor/edit_command_ids.h"
#include "view_test_util.h"

namespace kibako::editor {
namespace {

using test_util::Lines;
using test_util::ViewTest;

// One motion: the start, a list of commands run in order and the expected end, with an optional
// free cursor and lines to mark first.
struct MotionCase {
  const char* name;
  Lines lines;  // notation, width 10, tab 4
  TextPos from;  // set through MoveCursorTo, so the desired column is from.column
  std::vector<int> commands;
  TextPos to;
  // Copied into EditorOptions::freeCursor before the cursor is placed.
  bool freeCursor = false;
  // Line indexes that get kLineMarked for the mark motions.
  std::vector<int32_t> marked = {};
};

class MotionTest : public ViewTest, public ::testing::WithParamInterface<MotionCase> {};

// Besides the end position, the current line node must follow the cursor, and a motion must
// neither change the text nor set the host's modified flag.
TEST_P(MotionTest, MovesAndClamps) {
  const MotionCase& c = GetParam();
  SetLines(c.lines);
  // The mark flag is set straight on the line nodes, not through a command.
  for (int32_t line : c.marked) lines.NodeAt(line)->flags |= kLineMarked;
  SetOptions([&](EditorOptions& o) { o.freeCursor = c.freeCursor; });
  At(c.from.line, c.from.column);
  // Fails the case if the start is not taken exactly as written in the table.
  ASSERT_EQ(Pos(), c.from);
  for (int command : c.commands) Run(command);
  EXPECT_EQ(Pos(), c.to);
  EXPECT_EQ(lines.CurrentLine(), lines.NodeAt(c.to.line));
  EXPECT_EQ(Text(), c.lines) << "a motion changed the text";
  EXPECT_FALSE(host.modified);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, MotionTest, ::testing::Values(
    MotionCase{"LeftOverADoubleByteCharacter", {"aあb$"}, {0, 3}, {cmd::kCursorLeft}, {0, 1}},
    MotionCase{"LeftOntoAFillerLandsOnTheTab", {"ab>~cd$"}, {0, 4}, {cmd::kCursorLeft}, {0, 2}},
    MotionCase{"LeftAtColumnZeroStopsBeforeTheLineEnd", {"abc$", "de$"}, {1, 0}, {cmd::kCursorLeft}, {0, 3}},
    MotionCase{"LeftAtColumnZeroAfterASoftLineStopsBeforeItsLastCharacter",
               {"abcdefghあ", "kl$"}, {1, 0}, {cmd::kCursorLeft}, {0, 8}},
    MotionCase{"LeftAtColumnZeroWithFreeCursorGoesToTheWidth", {"abc$", "de$"}, {1, 0},
               {cmd::kCursorLeft}, {0, 10}, true},
    MotionCase{"LeftAtTheTopDoesNothing", {"abc$"}, {0, 0}, {cmd::kCursorLeft}, {0, 0}},
    MotionCase{"RightOverATabSkipsItsFillers", {"ab>~cd$"}, {0, 2}, {cmd::kCursorRight}, {0, 4}},
    MotionCase{"RightOverADoubleByteCharacter", {"あい$"}, {0, 0}, {cmd::kCursorRight}, {0, 2}},
    MotionCase{"RightOnTheLineEndGoesToTheNextLine", {"abc$", "de$"}, {0, 3}, {cmd::kCursorRight}, {1, 0}},
    MotionCase{"RightOnTheLastLineEndDoesNothing", {"abc$"}, {0, 3}, {cmd::kCursorRight}, {0, 3}},
    MotionCase{"RightToTheEndOfASoftLineGoesToTheNext", {"abcdefghij", "kl$"}, {0, 9},
               {cmd::kCursorRight}, {1, 0}},
    MotionCase{"RightWithFreeCursorGoesPastTheEnd", {"abc$", "de$"}, {0, 3}, {cmd::kCursorRight},
               {0, 4}, true},
    MotionCase{"RightWithFreeCursorStopsAtTheWidth", {"abc$", "de$"}, {0, 10}, {cmd::kCursorRight},
               {1, 0}, true},
    MotionCase{"DownKeepsTheDesiredColumnOverAShortLine", {"abcdefg$", "ab$", "abcdefg$"}, {0, 5},
               {cmd::kCursorDown, cmd::kCursorDown}, {2, 5}},
    MotionCase{"DownPastTheEndStopsBeforeTheLineEnd", {"abcdefg$", "ab$"}, {0, 5}, {cmd::kCursorDown},
               {1, 2}},
    MotionCase{"DownOntoAFillerLandsOnTheTab", {"abcdef$", "ab>~cd$"}, {0, 3}, {cmd::kCursorDown}, {1, 2}},
    MotionCase{"DownIntoADoubleByteCharacterLandsAfterIt", {"abcdef$", "あいう$"}, {0, 3},
               {cmd::kCursorDown}, {1, 4}},
    MotionCase{"DownWithFreeCursorKeepsTheColumnPastTheEnd", {"abcdefg$", "ab$"}, {0, 5},
               {cmd::kCursorDown}, {1, 5}, true},
    MotionCase{"UpOnTheFirstLineDoesNothing", {"abc$", "def$"}, {0, 2}, {cmd::kCursorUp}, {0, 2}},
    MotionCase{"DownOnTheLastLineDoesNothing", {"abc$", "def$"}, {1, 2}, {cmd::kCursorDown}, {1, 2}},
    MotionCase{"LineEndStopsBeforeTheLineEnd", {"abc$"}, {0, 0}, {cmd::kLineEnd}, {0, 3}},
    MotionCase{"LineStart", {"abc$"}, {0, 2}, {cmd::kLineStart}, {0, 0}},
    MotionCase{"NextMarkedLine", {"a$", "b$", "c$", "d$"}, {0, 0}, {cmd::kNextMark}, {2, 0}, false, {2}},
    MotionCase{"PreviousMarkedLineClampsTheColumn", {"a$", "bcdef$", "c$", "def$"}, {3, 3},
               {cmd::kPreviousMark}, {1, 3}, false, {1}},
    MotionCase{"NoMarkedLineThatWayStays", {"a$", "b$"}, {1, 0}, {cmd::kNextMark}, {1, 0}, false, {0}},
    MotionCase{"ParagraphDownFindsTheIndentedLine", {"abc$", "def$", "  gh$", "ij$"}, {0, 1},
               {cmd::kParagraphDown}, {2, 0}},
    MotionCase{"ParagraphUpFindsAFullWidthSpaceIndent", {"　ab$", "cd$", "ef$"}, {2, 1},
               {cmd::kParagraphUp}, {0, 0}},
    MotionCase{"ParagraphUpFindsATabIndent", {">~~~ab$", "cd$"}, {1, 1}, {cmd::kParagraphUp}, {0, 0}},
    MotionCase{"NoParagraphThatWayStays", {"abc$", "def$"}, {0, 1}, {cmd::kParagraphDown}, {0, 1}},
    MotionCase{"RectangleMovesPastTheLineEnd", {"abcdefg$", "ab$"}, {0, 5}, {cmd::kRectSelectDown}, {1, 5}},
    MotionCase{"RectangleRightGoesIntoTheEmptyArea", {"ab$"}, {0, 2},
               {cmd::kRectSelectRight, cmd::kRectSelectRight}, {0, 4}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- The screen: page, jump, scroll and screen-edge motions over 20 lines and 5 rows ---

class ScreenMotionTest : public ViewTest {
 protected:
  // Twenty one-line lines, "0$" to "19$", so that every line index matches its text.
  void SetUp() override {
    Lines body;
    for (int i = 0; i < 20; ++i) body.push_back(std::to_string(i) + "$");
    SetLines(body);
  }
  void Expect(int32_t line, int32_t row) {
    EXPECT_EQ(Pos().line, line);
    EXPECT_EQ(view->ScreenRow(), row);
    EXPECT_EQ(view->TopLine(), line - row);
  }
};

TEST_F(ScreenMotionTest, DownScrollsWhenTheCursorLeavesTheBottomRow) {
  for (int i = 0; i < 6; ++i) Run(cmd::kCursorDown);
  Expect(6, 4);
  for (int i = 0; i < 5; ++i) Run(cmd::kCursorUp);
  Expect(1, 0);
}

TEST_F(ScreenMotionTest, PagesKeepTheScreenRowAndStopAtTheEnds) {
  Run(cmd::kCursorDown);
  Run(cmd::kCursorDown);
  Run(cmd::kPageDown);
  Expect(7, 2);
  Run(cmd::kPageDown);
  Run(cmd::kPageDown);
  Run(cmd::kPageDown);
  Expect(19, 2);
  Run(cmd::kPageUp);
  Expect(14, 2);
  Run(cmd::kJumpToTop);
  Run(cmd::kCursorDown);
  Run(cmd::kPageUp);
  Expect(0, 0);
}

TEST_F(ScreenMotionTest, JumpsPutTheLastLineOnTheLastRow) {
  Run(cmd::kJumpToBottom);
  Expect(19, 4);
  Run(cmd::kJumpToTop);
  Expect(0, 0);
  SetLines({"a$", "b$"});
  Run(cmd::kJumpToBottom);
  Expect(1, 1);
}

TEST_F(ScreenMotionTest, ScreenEdgesMoveWithoutScrolling) {
  Run(cmd::kPageDown);
  Expect(5, 0);
  Run(cmd::kScreenBottom);
  Expect(9, 4);
  Run(cmd::kScreenTop);
  Expect(5, 0);
}

TEST_F(ScreenMotionTest, ScrollingMovesTheTextAndTheCursorOnlyAtTheEdges) {
  Run(cmd::kScrollDown);  // the top line is already line 0
  Expect(0, 0);
  Run(cmd::kScrollUp);  // the text moves up: the cursor on the top row goes with it
  Expect(1, 0);
  Run(cmd::kCursorDown);
  Expect(2, 1);
  Run(cmd::kScrollUp);
  Expect(2, 0);
  Run(cmd::kScrollDown);
  Expect(2, 1);
}

// Eight columns are visible, so the offset is the cursor column minus 7 when the cursor goes past
// the right edge: 12 gives 5, and the line end at column 16 gives 9.
TEST_F(ScreenMotionTest, HorizontalOffsetFollowsTheCursor) {
  SetWidth(40);
  view->SetScreenSize(5, 8);
  SetLines({"abcdefghijklmnop$", "x$"});
  At(0, 12);
  EXPECT_EQ(view->HorizontalOffset(), 5);  // column 12 is the last of eight visible ones
  Run(cmd::kCursorRight);
  EXPECT_EQ(view->HorizontalOffset(), 6);
  Run(cmd::kLineStart);
  EXPECT_EQ(view->HorizontalOffset(), 0);
  Run(cmd::kLineEnd);
  EXPECT_EQ(view->HorizontalOffset(), 9);
  Run(cmd::kCursorRight);  // on to the next line
  EXPECT_EQ(Pos(), (TextPos{1, 0}));
  EXPECT_EQ(view->HorizontalOffset(), 0);
}

// --- Word motions ---

struct WordCase {
  // The body is loaded as UTF-8 and columns then count two for each full-width character, so the
  // six characters of お客様です。 end at column 12.
  const char* name;
  const char* body;  // UTF-8, laid out 40 columns wide
  TextPos from;
  int command;
  TextPos to;
};

class WordMotionTest : public ViewTest, public ::testing::WithParamInterface<WordCase> {};

// Each case runs one word motion from an exact start; blanks stay with the word before, so in "abc
// def" Word Right stops at 5, and Word Left from 5 crosses the blanks back to 0.
TEST_P(WordMotionTest, StopsWhereTheRulesSay) {
  const WordCase& c = GetParam();
  SetWidth(40);
  Load(c.body);
  AtExactly(c.from.line, c.from.column);
  Run(c.command);
  EXPECT_EQ(Pos(), c.to);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, WordMotionTest, ::testing::Values(
    WordCase{"HonorificKanjiOkuriganaAndPunctuationFormOneWord", "お客様です。", {0, 0}, cmd::kWordRight, {0, 12}},
    WordCase{"StopsAfterAParticle", "これは本です", {0, 0}, cmd::kWordRight, {0, 6}},
    WordCase{"BlanksBelongToTheWordBefore", "abc  def", {0, 0}, cmd::kWordRight, {0, 5}},
    WordCase{"DigitsAndLettersDiffer", "12ab", {0, 0}, cmd::kWordRight, {0, 2}},
    WordCase{"StopsBeforeAStopAtCharacter", "abc@def", {0, 0}, cmd::kWordRight, {0, 3}},
    WordCase{"StopsAfterABracket", "（かな）です", {0, 0}, cmd::kWordRight, {0, 2}},
    WordCase{"KatakanaThenHiraganaIsOneWord", "カタカナです", {0, 0}, cmd::kWordRight, {0, 12}},
    WordCase{"HiraganaThenKanjiIsABoundary", "かな漢字", {0, 0}, cmd::kWordRight, {0, 4}},
    WordCase{"StopsAtTheLineEnd", "ab\r\ncd", {0, 0}, cmd::kWordRight, {0, 2}},
    WordCase{"GoesOnFromTheLineEndToTheNextLine", "ab\r\ncd", {0, 2}, cmd::kWordRight, {1, 0}},
    WordCase{"SkipsTheIndentOfTheNextLine", "ab\r\n  cd", {0, 2}, cmd::kWordRight, {1, 2}},
    WordCase{"StopsAtTheEndOfTheBody", "abc", {0, 1}, cmd::kWordRight, {0, 3}},
    WordCase{"TabIsABlank", "ab\tcd", {0, 0}, cmd::kWordRight, {0, 4}},
    WordCase{"LeftToTheWordStart", "abc  def", {0, 7}, cmd::kWordLeft, {0, 5}},
    WordCase{"LeftOverBlanksToThePreviousWord", "abc  def", {0, 5}, cmd::kWordLeft, {0, 0}},
    WordCase{"LeftFromALineStartStopsBeforeTheLineEnd", "ab\r\ncd", {1, 0}, cmd::kWordLeft, {0, 2}},
    WordCase{"LeftAtTheTopStays", "abc", {0, 0}, cmd::kWordLeft, {0, 0}},
    WordCase{"LeftStopsAfterAParticle", "これは本です", {0, 10}, cmd::kWordLeft, {0, 6}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ViewTest, WordMotionRunsOnAcrossASoftWrap) {
  SetWidth(6);
  Load("abcdefghij kl");
  ASSERT_EQ(Text(), (Lines{"abcdef", "ghij k", "l"}));
  Run(cmd::kWordRight);
  EXPECT_EQ(Pos(), (TextPos{1, 5}));
  Run(cmd::kWordLeft);
  EXPECT_EQ(Pos(), (TextPos{0, 0}));
}

// A stopAt character ends the word before itself, column 2 here; with it in stopNext instead, the
// same Word Right from column 2 stops after it, at column 3.
TEST_F(ViewTest, StopListsComeFromTheOptions) {
  SetWidth(40);
  Load("ab-cd");
  SetOptions([](EditorOptions& o) { o.stopAt = "-"; });
  Run(cmd::kWordRight);
  EXPECT_EQ(Pos(), (TextPos{0, 2}));
  SetOptions([](EditorOptions& o) {
    o.stopAt = "";
    o.stopNext = "-";
  });
  Run(cmd::kWordRight);
  EXPECT_EQ(Pos(), (TextPos{0, 3}));
}

TEST_F(ViewTest, PlainMotionClearsTheSelection) {
  SetLines({"abc$", "def$"});
  Run(cmd::kSelectRight);
  ASSERT_TRUE(view->selection().IsActive());
  Run(cmd::kCursorDown);
  EXPECT_FALSE(view->selection().IsActive());
  EXPECT_EQ(FlagsOf(0) & kSelectionBits, 0u);
}

}  // namespace
}  // namespace kibako::editor
