// Tests of editing at the cursor: insertion with the TAB path, the free cursor, the line-end rule
// and hanging on typing; line ends; deletion with flow-back and joined flags; the line limit; and
// random edits checked against a plain-text model, the layout's invariants and the watcher.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/dlist.h"
#include "editor/editor_messages.h"
#include "editor/line_breaker.h"
#include "editor_test_util.h"
#include "support/scripted_prompt.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using test_util::FromNotation;
using test_util::LinesOf;
using test_util::MirrorWatcher;
using test_util::Notation;
using test_util::RandomBody;
using test_util::ReferenceLayout;
using test_util::StoredForm;
using Lines = std::vector<std::string>;
using Node = CUmeStringList::Node;

// One insertion case. The cursor's line and column are byte positions in the laid-out lines. The
// expected lines use the notation: $ for a line end, > for a TAB, ~ for its fillers, and \002 for
// a control mark.
struct InsertCase {
  const char* name;
  std::string body;  // UTF-8, loaded at width 10 (tab 4)
  int32_t line;
  int32_t column;
  std::string text;  // UTF-8, inserted at the cursor
  Lines lines;       // notation
  int32_t cursorLine;
  int32_t cursorColumn;
  // Rows that leave out the last two fields keep kinsoku on and the free cursor off.
  bool kinsoku = true;
  bool freeCursor = false;
};

class InsertAtCursorTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertAtCursorTest, InsertsAndReBreaks) {
  const InsertCase& c = GetParam();
  CUmeDList list;
  kibako::testing::ScriptedPrompt prompt;
  // The width is set before loading so that the body is broken at 10 columns. Setting it
  // afterwards would leave the loaded lines unbroken at that width.
  list.Relayout(10, prompt);
  list.SetKinsoku(c.kinsoku);
  list.State().freeCursor = c.freeCursor;
  list.LoadLines(Cp(c.body));
  list.SetCursor(list.NodeAt(c.line), c.column);
  // For example, "OverflowGoesToTheNextLine" puts X before a 13-byte body. "Xabcdefghi" fills the
  // 10 columns, "jklm" goes down, and the cursor stays at 0:1.
  const EditResult result = list.InsertAtCursor(Cp(c.text), prompt);
  EXPECT_TRUE(result.applied);
  EXPECT_EQ(LinesOf(list), c.lines);
  EXPECT_EQ(list.CurrentLineIndex(), c.cursorLine);
  EXPECT_EQ(list.CurrentLine(), list.NodeAt(c.cursorLine));
  EXPECT_EQ(list.CursorColumn(), c.cursorColumn);
  EXPECT_EQ(result.linesMoved, c.cursorLine - c.line);
  EXPECT_EQ(result.column, c.cursorColumn);
  // No row may raise a prompt. The line limit and its warning are tested apart from this table.
  EXPECT_TRUE(prompt.messages().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, InsertAtCursorTest,
    ::testing::Values(
        InsertCase{"Simple", "abc", 0, 1, "X", {"aXbc"}, 0, 2},
        InsertCase{"IntoAnEmptyBody", "", 0, 0, "ab", {"ab"}, 0, 2},
        InsertCase{"OverflowGoesToTheNextLine", "abcdefghijklm", 0, 0, "X", {"Xabcdefghi", "jklm"},
                   0, 1},
        InsertCase{"OverflowRipplesThroughTheParagraph", "abcdefghijklmnopqrstuvwxy", 0, 0, "XY",
                   {"XYabcdefgh", "ijklmnopqr", "stuvwxy"}, 0, 2},
        InsertCase{"CursorFollowsItsTextToTheNextLine", "abcdefghij", 0, 10, "XY",
                   {"abcdefghij", "XY"}, 1, 2},
        InsertCase{"TypingAtTheEndOfAFullClosedLine", "abcdefghij\r\nzz", 0, 10, "k",
                   {"abcdefghij", "k$", "zz"}, 1, 1},
        InsertCase{"LineEndRuleInsertsBeforeTheCr", "ab\r\n", 0, 3, "X", {"abX$"}, 0, 3},
        InsertCase{"FreeCursorPadsWithSpaces", "ab\r\n", 0, 5, "X", {"ab   X$"}, 0, 6, true, true},
        InsertCase{"FreeCursorOnASoftLastLine", "ab", 0, 4, "X", {"ab  X"}, 0, 5, true, true},
        InsertCase{"StopHangsOnThePreviousLine", "abcdefghijkl", 1, 0, "。", {"abcdefghij。", "kl"},
                   1, 0},
        InsertCase{"OnlyTheFirstCharacterHangs", "abcdefghijkl", 1, 0, "。x",
                   {"abcdefghij。", "xkl"}, 1, 1},
        InsertCase{"NoHangAfterAClosedLine", "abcdefghij\r\nkl", 1, 0, "。", {"abcdefghij$", "。kl"},
                   1, 2},
        InsertCase{"NoHangWithKinsokuOff", "abcdefghijkl", 1, 0, "。", {"abcdefghij", "。kl"}, 1, 2,
                   false},
        InsertCase{"NoHangForOtherCharacters", "abcdefghijkl", 1, 0, "x", {"abcdefghij", "xkl"}, 1,
                   1},
        InsertCase{"StopTypedAtTheWidthHangs", "abcdefghijkl", 0, 10, "。", {"abcdefghij。", "kl"},
                   0, 12},
        InsertCase{"OpenBracketTypedAtTheWidthIsPushed", "あいうえ", 0, 8, "「お", {"あいうえ", "「お"},
                   1, 4},
        InsertCase{"DoubleByteStraddlingGoesDown", "abcdefghi", 0, 9, "あ", {"abcdefghi", "あ"}, 1,
                   2},
        InsertCase{"TabGetsItsFillers", "ab", 0, 1, "\t", {"a>~~b"}, 0, 4},
        InsertCase{"TabsInsideText", "", 0, 0, "a\tb\tc", {"a>~~b>~~c"}, 0, 9},
        InsertCase{"TabMovesLaterTabsFillers", "a\tb", 0, 0, "xy", {"xya>b"}, 0, 2},
        InsertCase{"TabAtTheWidth", "abcdefghi", 0, 9, "\tX", {"abcdefghi>", "X"}, 1, 1},
        InsertCase{"LineEndsSplitTheLine", "abcdef", 0, 3, "X\r\nY", {"abcX$", "Ydef"}, 1, 1},
        InsertCase{"EveryKindOfLineEnd", "", 0, 0, "a\nb\rc\r\nd", {"a$", "b$", "c$", "d"}, 3, 1},
        InsertCase{"LineEndAtTheStartOfAContinuationLine", "abcdefghijkl", 1, 0, "\r",
                   {"abcdefghij$", "kl"}, 1, 0},
        InsertCase{"LineEndAtTheEndOfASoftLine", "abcdefghijkl", 0, 10, "\r", {"abcdefghij$", "kl"},
                   1, 0},
        InsertCase{"LineEndAtTheStartOfAParagraph", "ab\r\ncd", 1, 0, "\r", {"ab$", "$", "cd"}, 2,
                   0},
        InsertCase{"LineEndOnTheCr", "ab\r\ncd", 0, 2, "\r", {"ab$", "$", "cd"}, 1, 0},
        InsertCase{"RestOfTheParagraphFlowsUp", "abcdefghijklmnopqrstuvwxy", 0, 5, "\r",
                   {"abcde$", "fghijklmno", "pqrstuvwxy"}, 1, 0},
        InsertCase{"ControlBytesBecomeMarks", "", 0, 0, std::string("a\0b\001c\032d", 7),
                   {"a\002b\002c\002d"}, 0, 7}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return info.param.name; });
// clang-format on

// Offset in the stored body of a cursor position.
size_t OffsetOf(const CUmeDList& list, const Node* line, int32_t column) {
  // Adds the stored size of every line above the cursor's line, then the bytes before the column.
  // TAB fillers are layout only, so they add nothing.
  size_t offset = 0;
  for (const Node* n = list.Head(); n != line; n = n->Next()) offset += LineTextSize(n->text);
  // A column past the content (a free cursor, or the cursor on the line end) counts only the
  // content. For example, column 5 on "ab$" adds 2.
  const size_t end = std::min(static_cast<size_t>(column), ContentLength(line->text));
  for (size_t i = 0; i < end; ++i) offset += line->text[i] != kFillerByte;
  return offset;
}

class EditTest : public ::testing::Test {
 protected:
  // Sets the width before loading so that loaded lines are broken at it; the default is 10.
  void Load(const std::string& utf8, int32_t width = 10) {
    list_.Relayout(width, prompt_);
    list_.LoadLines(Cp(utf8));
  }
  void At(int32_t line, int32_t column) { list_.SetCursor(list_.NodeAt(line), column); }

  CUmeDList list_;
  kibako::testing::ScriptedPrompt prompt_;
};

// One deletion case. deleted is what the list pushes on deletedChars; when it is empty, nothing
// may be deleted and applied must be false.
struct DeleteCase {
  const char* name;
  std::string body;  // UTF-8, width 10, tab 4
  int32_t line;
  int32_t column;
  Lines lines;
  std::string deleted;  // UTF-8; empty: nothing deleted
  int32_t cursorLine;
  int32_t cursorColumn;
};

class DeleteCharTest : public ::testing::TestWithParam<DeleteCase> {};

// Runs one DeleteCharAtCursor and checks the lines, the popped text and the cursor. In
// "JoinedLineIsBrokenAgain", removing the CR joins "abcdef" and "ghijkl" into 12 bytes, which are
// broken again at 10, leaving "kl" below.
TEST_P(DeleteCharTest, DeletesAndFlowsBack) {
  const DeleteCase& c = GetParam();
  CUmeDList list;
  kibako::testing::ScriptedPrompt prompt;
  list.Relayout(10, prompt);
  list.LoadLines(Cp(c.body));
  list.SetCursor(list.NodeAt(c.line), c.column);
  const EditResult result = list.DeleteCharAtCursor();
  EXPECT_EQ(result.applied, !c.deleted.empty());
  EXPECT_EQ(LinesOf(list), c.lines);
  EXPECT_EQ(list.State().deletedChars.Pop(), Cp(c.deleted));
  EXPECT_EQ(list.CurrentLineIndex(), c.cursorLine);
  EXPECT_EQ(list.CurrentLine(), list.NodeAt(c.cursorLine));
  EXPECT_EQ(list.CursorColumn(), c.cursorColumn);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, DeleteCharTest,
    ::testing::Values(
        DeleteCase{"Single", "abc", 0, 1, {"ac"}, "b", 0, 1},
        DeleteCase{"DoubleByte", "aあb", 0, 1, {"ab"}, "あ", 0, 1},
        DeleteCase{"OnATrailByteTakesTheWholeCharacter", "aあb", 0, 2, {"ab"}, "あ", 0, 1},
        DeleteCase{"TabWithItsFillers", "a\tb\tc", 0, 1, {"ab>~c"}, "\t", 0, 1},
        DeleteCase{"OnAFillerDeletesItsTab", "a\tb", 0, 2, {"ab"}, "\t", 0, 1},
        DeleteCase{"TextFlowsBack", "abcdefghijklmnopqrstuvwxy", 0, 0,
                   {"bcdefghijk", "lmnopqrstu", "vwxy"}, "a", 0, 0},
        DeleteCase{"EmptiedLineGoes", "abcdefghijk", 0, 3, {"abcefghijk"}, "d", 0, 3},
        DeleteCase{"CrJoinsTheNextLine", "ab\r\ncd\r\nef", 0, 2, {"abcd$", "ef"}, "\r", 0, 2},
        DeleteCase{"JoinedLineIsBrokenAgain", "abcdef\r\nghijkl", 0, 6, {"abcdefghij", "kl"}, "\r",
                   0, 6},
        DeleteCase{"LastCrOfTheBody", "ab\r\n", 0, 2, {"ab"}, "\r", 0, 2},
        DeleteCase{"NothingAtTheEndOfTheBody", "ab", 0, 2, {"ab"}, "", 0, 2},
        DeleteCase{"NothingPastASoftLine", "abcdefghijkl", 0, 10, {"abcdefghij", "kl"}, "", 0, 10},
        DeleteCase{"PushedBracketFlowsBack", "あいうえ「おかき", 0, 6, {"あいう「お", "かき"}, "え",
                   0, 6},
        DeleteCase{"HangingStopStaysHanging", "abcdefghij。kl", 0, 0, {"bcdefghij。", "kl"}, "a", 0,
                   0},
        DeleteCase{"TabsRenormaliseAfterTheJoin", "ab\r\n\tc", 0, 2, {"ab>~c"}, "\r", 0, 2},
        DeleteCase{"CursorFollowsPushedText", "abcdefgh「。あい", 0, 10, {"abcdefgh", "「あい"},
                   "。", 1, 2}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return info.param.name; });
// clang-format on

TEST_F(EditTest, JoiningLinesOrsTheirFlags) {
  Load("ab\r\ncd\r\nef");
  // The kept line and the joined line carry different flags, so the OR can be seen in the result.
  list_.NodeAt(0)->flags = kLineSelectionBegins;
  list_.NodeAt(1)->flags = kLineMarked | kLineInSelection;
  At(0, 2);
  list_.DeleteCharAtCursor();
  EXPECT_EQ(list_.Head()->flags, kLineSelectionBegins | kLineMarked | kLineInSelection);
  // The line that was "ef" keeps its own flags, 0.
  EXPECT_EQ(list_.Tail()->flags, 0u);
}

TEST_F(EditTest, FlowingBackOrsTheFlagsOfAnAbsorbedLine) {
  // At width 10 this loads as "abcdefghij" and "k". Deleting a pulls k back, so the marked second
  // line empties, goes, and its mark is ORed into the head.
  Load("abcdefghijk");
  list_.Tail()->flags = kLineMarked;
  At(0, 0);
  list_.DeleteCharAtCursor();
  ASSERT_EQ(list_.Count(), 1);
  EXPECT_EQ(list_.Head()->flags, kLineMarked);
}

// deletedChars pops newest first: い was pushed by the second delete.
TEST_F(EditTest, DeletedCharactersComeBackNewestFirst) {
  Load("あい");
  At(0, 0);
  list_.DeleteCharAtCursor();
  list_.DeleteCharAtCursor();
  EXPECT_EQ(list_.State().deletedChars.Pop(), Cp("い"));
  EXPECT_EQ(list_.State().deletedChars.Pop(), Cp("あ"));
}

TEST_F(EditTest, InsertionPastTheLineLimitIsRefused) {
  std::string body;
  // Each line is closed, so the loaded list starts at exactly kMaxLines lines.
  for (int i = 0; i < CUmeDList::kMaxLines; ++i) body += "x\r\n";
  list_.LoadLines(body);
  list_.SetCursor(list_.Tail(), 0);
  // 32000 lines may still grow by one.
  EXPECT_TRUE(list_.InsertAtCursor("\r", prompt_).applied);
  ASSERT_EQ(list_.Count(), CUmeDList::kMaxLines + 1);
  const std::string before = list_.BodyText();
  // Once the count is past kMaxLines, even an insertion that would add no line is refused. The
  // warning is shown and the body stays byte for byte as before.
  const EditResult refused = list_.InsertAtCursor("y", prompt_);
  EXPECT_FALSE(refused.applied);
  EXPECT_EQ(prompt_.message_texts(),
            (std::vector<std::string>{"これ以上大きなデータは編集できません"}));
  EXPECT_EQ(prompt_.messages().front().kind, platform::MessageKind::Warning);
  EXPECT_EQ(list_.BodyText(), before);
  // A TAB is refused the same way and adds a second message.
  EXPECT_FALSE(list_.InsertTab(prompt_).applied);
  EXPECT_EQ(prompt_.messages().size(), 2u);
}

TEST_F(EditTest, TabUsesTheCursorColumn) {
  struct Case {
    int32_t tab;
    int32_t column;
    const char* line;
  };
  // The TAB reaches the next multiple of the tab size. At tab 4, column 2 needs 2 columns: the TAB
  // and one filler, with the cursor at 4. At tab 8, column 7 needs only the TAB; at tab 1 the TAB
  // is always alone.
  const Case cases[] = {{8, 0, ">~~~~~~~abcdefg"},
                        {8, 7, "abcdefg>"},
                        {4, 2, "ab>~cdefg"},
                        {1, 3, "abc>defg"},
                        {16, 5, "abcde>~~~~~~~~~~fg"}};
  for (const Case& c : cases) {
    CUmeDList list;
    list.SetTab(c.tab, prompt_);
    // Width 40 keeps even the widest case (5 + 1 + 10 fillers + 2 = 18 columns) on one line, so
    // only the TAB path is tested.
    list.Relayout(40, prompt_);
    list.LoadLines("abcdefg");
    list.SetCursor(list.Head(), c.column);
    list.InsertTab(prompt_);
    EXPECT_EQ(LinesOf(list), (Lines{c.line})) << c.tab << " @" << c.column;
    EXPECT_EQ(list.CursorColumn(), c.column + c.tab - c.column % c.tab);
  }
}

// A paste of over 20000 bytes into the middle of "head tail" must come out laid out exactly as
// ReferenceLayout lays out the whole text at width 10.
TEST_F(EditTest, LongPasteIsLaidOutLikeALoad) {
  Load("");
  std::string text;
  while (text.size() < 20000) text += Cp("段落の途中に貼り付けた長い文章、「括弧」も。") + "word ";
  list_.InsertAtCursor("head tail", prompt_);
  At(0, 5);
  list_.InsertAtCursor(text, prompt_);
  const std::string expected = "head " + text + "tail";
  EXPECT_EQ(list_.BodyText(), expected);
  Lines reference;
  for (const std::string& line :
       ReferenceLayout(expected, 10, list_.Tab(), list_.ActiveKinLeft(), list_.ActiveKinRight())) {
    reference.push_back(Notation(line));
  }
  EXPECT_EQ(LinesOf(list_), reference);
  // The cursor stands before "tail".
  EXPECT_EQ(OffsetOf(list_, list_.CurrentLine(), list_.CursorColumn()), 5 + text.size());
}

TEST_F(EditTest, LeadByteWithoutItsTrailIsInsertedAsMark) {
  Load("");
  // The first insertion ends in a lead byte with no trail, so it becomes a mark. The second
  // insertion's leading \x82 is not paired with it: it is a mark too, because \r follows. The
  // closed line leaves an empty last line.
  list_.InsertAtCursor("a\x82", prompt_);
  list_.InsertAtCursor("\x82\r", prompt_);
  EXPECT_EQ(LinesOf(list_), (Lines{"a\x02\x02$", ""}));
}

TEST_F(EditTest, LongLineWithTabsFlowsBackInOnePass) {
  Load("x\r\nend");
  std::string line;
  // Every 7th byte from 0 is a TAB, other multiples of 5 are a stop, and the rest are w, giving
  // 3000 characters on one line.
  for (int i = 0; i < 3000; ++i) line += i % 7 == 0 ? "\t" : i % 5 == 0 ? Cp("。") : "w";
  // SetLineText stores the text unbroken and without the head's line end, so the paragraph now
  // runs on into "end". A single Rebreak must cut it all as the reference does.
  list_.SetLineText(list_.Head(), line);
  list_.SetCursor(list_.Head(), 0);
  list_.Rebreak(list_.Head());
  // StoredForm of the line, with no line end, followed by "end": the former head's CR is gone.
  const std::string expected = StoredForm(line) + "end";
  EXPECT_EQ(list_.BodyText(), expected);
  Lines reference;
  for (const std::string& l :
       ReferenceLayout(expected, 10, list_.Tab(), list_.ActiveKinLeft(), list_.ActiveKinRight())) {
    reference.push_back(Notation(l));
  }
  EXPECT_EQ(LinesOf(list_), reference);
  EXPECT_EQ(list_.CurrentLine(), list_.Head());
}

TEST_F(EditTest, RebreakLetsAChangedLineFlow) {
  Load("abcdefghijklmnopqrstuvwxy");
  list_.SetLineText(list_.Head(), "abc");
  // The head shrinks from 10 bytes to 3, so Rebreak pulls "klmnopq" up from the continuation line
  // to refill 10 columns. "rstuvwxy" is left below.
  list_.Rebreak(list_.Head());
  EXPECT_EQ(LinesOf(list_), (Lines{"abcklmnopq", "rstuvwxy"}));
}

TEST_F(EditTest, ReplacingLinesReusesNodesAndKeepsTheCursorRight) {
  Load("a\r\nb\r\nc\r\nd\r\ne");
  MirrorWatcher watcher(list_);
  // The watcher is attached while lines are replaced, and Refresh is called after each change.
  list_.SetWatcher(&watcher);
  list_.NodeAt(2)->flags = kLineMarked;
  CUmeStringList::Node* second = list_.NodeAt(1);
  At(4, 1);
  // Three lines become two: the third's mark goes to the last new line.
  CUmeStringList::Node* last = list_.ReplaceLines(second, 1, 3, {"x\r", "y\r"});
  EXPECT_EQ(LinesOf(list_), (Lines{"a$", "x$", "y$", "e"}));
  EXPECT_EQ(list_.NodeAt(1), second);
  EXPECT_EQ(last, list_.NodeAt(2));
  EXPECT_EQ(last->flags, kLineMarked);
  // The cursor was on e at index 4. One line fewer puts the same node at index 3.
  EXPECT_EQ(list_.CurrentLineIndex(), 3);
  watcher.Refresh();
  // One line becomes three, with the cursor on it.
  At(1, 1);
  // The cursor's line is replaced by the reused first node, and the column falls back to 0.
  list_.ReplaceLines(second, 1, 1, {"p\r", "q\r", "r\r"});
  EXPECT_EQ(LinesOf(list_), (Lines{"a$", "p$", "q$", "r$", "y$", "e"}));
  EXPECT_EQ(list_.CurrentLine(), second);
  EXPECT_EQ(list_.CursorColumn(), 0);
  watcher.Refresh();
  // Detached before the watcher goes out of scope ahead of the list.
  list_.SetWatcher(nullptr);
}

TEST_F(EditTest, RemovingTheCurrentLinePassesTheCursorOn) {
  Load("a\r\nb\r\nc");
  At(1, 1);
  // Removing the current line passes the cursor to the next line. Removing the tail while it is
  // current passes it back to the line before.
  list_.Remove(list_.NodeAt(1));
  EXPECT_EQ(list_.CurrentLine()->text, "c");
  EXPECT_EQ(list_.CurrentLineIndex(), 1);
  list_.Remove(list_.Tail());
  EXPECT_EQ(list_.CurrentLine()->text, "a\r");
  EXPECT_EQ(list_.CurrentLineIndex(), 0);
  // Inserting above the current line shifts its cached index by one.
  list_.InsertBefore(list_.Head(), "z\r");
  EXPECT_EQ(list_.CurrentLineIndex(), 1);
  list_.RemoveAll();
  // After RemoveAll there is no current line at all.
  EXPECT_EQ(list_.CurrentLine(), nullptr);
}

// --- Random edits against a model ---

// Every line is in the form the layout leaves: line ends last only, tabs normalised, no filler
// first, no empty soft line but the last, and nothing that the breaker would still cut.
void ExpectLaidOut(const CUmeDList& list) {
  for (const Node* n = list.Head(); n != nullptr; n = n->Next()) {
    const std::string& text = n->text;
    const auto shown = [&] { return Notation(text); };
    const size_t content = ContentLength(text);
    // A closed line has its first CR or LF exactly at the content length; a soft line has none.
    ASSERT_EQ(text.find_first_of("\r\n"), content < text.size() ? content : std::string::npos)
        << shown();
    // Breaking the line again changes nothing: tabs normalised (a TAB at the width cut back),
    // nothing to move down.
    std::string again = text;
    // Breaking a copy again, with no prompt, must leave it unchanged and cut nothing off, or the
    // layout was left unfinished.
    const LineBreakResult cut = list.BreakLine(again, nullptr);
    ASSERT_EQ(again, text) << shown();
    ASSERT_EQ(cut.remainder, "") << shown();
    ASSERT_TRUE(text.empty() || text[0] != kFillerByte) << shown();
    // Only the last line may be an empty soft line.
    if (content == text.size() && n->Next() != nullptr) {
      ASSERT_FALSE(text.empty()) << "empty soft line";
    }
  }
  // The cached current index must agree with a fresh count from the head.
  ASSERT_EQ(list.CurrentLineIndex(), list.IndexOf(list.CurrentLine()));
}

// Cursor positions a user can reach: character starts, not on fillers, up to the line end.
std::vector<int32_t> CursorStops(const std::string& text) {
  std::vector<int32_t> stops;
  const size_t content = ContentLength(text);
  // Steps by CharBytesAt so that trail bytes are skipped, and leaves fillers out. With tab 4,
  // "a>~~b$" gives 0, 1, 4 and the content end 5.
  for (size_t i = 0; i < content; i += CharBytesAt(text, i)) {
    if (text[i] != kFillerByte) stops.push_back(static_cast<int32_t>(i));
  }
  stops.push_back(static_cast<int32_t>(content));
  return stops;
}

TEST(RandomEditTest, EditsKeepTextLayoutCursorAndViewsRight) {
  // A fixed seed, so every run repeats the same edits.
  std::mt19937 rng(2024);
  for (int round = 0; round < 12; ++round) {
    // Widths cycle 6, 10, 23 each round; tabs change every three rounds (1, 4, 8, then 1 again in
    // rounds 9–11); kinsoku is on in even rounds.
    const int32_t width = std::vector<int32_t>{6, 10, 23}[round % 3];
    const int32_t tab = std::vector<int32_t>{1, 4, 8}[round / 3 % 3];
    const bool kinsoku = round % 2 == 0;
    CUmeDList list;
    kibako::testing::ScriptedPrompt prompt;
    list.SetKinsoku(kinsoku);
    list.SetTab(tab, prompt);
    list.Relayout(width, prompt);
    const std::string body = RandomBody(rng, 60);
    list.LoadLines(body);
    std::string model = StoredForm(body);
    MirrorWatcher watcher(list);
    list.SetWatcher(&watcher);
    for (int step = 0; step < 300; ++step) {
      // An emptied list gets an x at its start so that there is always a line to pick; the model
      // gains the same x.
      if (list.IsEmpty()) {
        list.InsertAtCursor("x", prompt);
        model = "x" + model;
      }
      const int32_t lineIndex = std::uniform_int_distribution<int32_t>(0, list.Count() - 1)(rng);
      Node* line = list.NodeAt(lineIndex);
      const std::vector<int32_t> stops = CursorStops(line->text);
      const int32_t column = stops[std::uniform_int_distribution<size_t>(0, stops.size() - 1)(rng)];
      list.SetCursor(line, column);
      // Taken before the edit, since the edit may move text between lines.
      const size_t offset = OffsetOf(list, line, column);
      std::string what;
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + " at " +
                   std::to_string(lineIndex) + ":" + std::to_string(column) + " in [" +
                   Notation(line->text) + "]");
      if (rng() % 2 == 0) {
        // Now and then a piece long enough to be cut in one pass.
        const std::string text = RandomBody(rng, step % 25 == 0 ? 60 : 1 + rng() % 3);
        what = "insert " + Notation(text);
        ASSERT_TRUE(list.InsertAtCursor(text, prompt).applied);
        // The model takes the stored form, as the list does. The cursor must then stand just after
        // the inserted bytes.
        const std::string stored = StoredForm(text);
        model.insert(offset, stored);
        ASSERT_EQ(OffsetOf(list, list.CurrentLine(), list.CursorColumn()), offset + stored.size())
            << what;
      } else {
        what = "delete";
        const std::string text = line->text;
        const size_t content = ContentLength(text);
        const bool closed = content < text.size();
        const EditResult result = list.DeleteCharAtCursor();
        // A character inside the content is erased with all its bytes. At the end of a closed line
        // the line end goes, which takes 2 bytes in the stored body. At the end of a soft line
        // nothing is erased.
        if (static_cast<size_t>(column) < content) {
          model.erase(offset, CharBytesAt(text, static_cast<size_t>(column)));
        } else if (closed) {
          model.erase(offset, 2);
        }
        // Nothing is applied at the end of a soft line, or at the end of the body.
        ASSERT_EQ(result.applied, static_cast<size_t>(column) < content || closed);
        // After a deletion the cursor keeps its stored offset.
        ASSERT_EQ(OffsetOf(list, list.CurrentLine(), list.CursorColumn()), offset) << what;
      }
      SCOPED_TRACE(what);
      // The body must match the model, the layout must pass every check, and the watcher is
      // refreshed, all after each step.
      ASSERT_EQ(list.BodyText(), model);
      ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(list));
      watcher.Refresh();
    }
    list.SetWatcher(nullptr);
  }
}

}  // namespace
}  // namespace kibako::editor
