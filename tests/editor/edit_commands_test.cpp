// Tests of the deletion, insertion, alignment and conversion commands, each with its reversal:
// after the commands, as many undo steps give back the text, the cursor, the marks and the
// modified flag exactly.
#include <gtest/gtest.h>

#include "editor/edit_command_ids.h"
#include "editor/editor_messages.h"
#include "view_test_util.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using test_util::Lines;
using test_util::ViewTest;

// One row: starting lines and cursor, the commands run in order, the expected lines and cursor,
// and two options that rows after the cursor may set by position.
struct EditCase {
  const char* name;
  Lines lines;  // notation, width 10, tab 4
  // Set with AtExactly, so with freeCursor it may lie past the line end, as in
  // "DeleteCharPastTheEndJoins" at column 5 of "ab".
  TextPos at;
  std::vector<int> commands;
  Lines after;
  TextPos cursor;
  bool autoIndent = false;
  bool freeCursor = false;
};

// Deletion rows worth tracing: at column 10 after the soft line "abcdefghあ", DeleteChar takes "い"
// and the cursor moves to (1, 0); BackSpace at (1, 0) after the soft line "abcdefghij" removes
// "j", "k" flows back and the cursor goes to (0, 9); DeleteLine on a last line of only "$" keeps
// it, while on an open last line it leaves it empty.
class EditTest : public ViewTest, public ::testing::WithParamInterface<EditCase> {};

// After the commands the text, the cursor and the current line node must agree; then one kUndo per
// command must restore text, cursor, current node and index, and clear the modified flag, with no
// prompt message shown at any point.
TEST_P(EditTest, EditsAndUndoesExactly) {
  const EditCase& c = GetParam();
  SetLines(c.lines);
  SetOptions([&](EditorOptions& o) {
    o.autoIndent = c.autoIndent;
    o.freeCursor = c.freeCursor;
  });
  AtExactly(c.at.line, c.at.column);
  for (int command : c.commands) Run(command);
  EXPECT_EQ(Text(), c.after);
  EXPECT_EQ(Pos(), c.cursor);
  EXPECT_EQ(lines.CurrentLine(), lines.NodeAt(c.cursor.line));
  // A command that leaves the text as it was, such as BackSpace at the top, is not required to set
  // modified.
  if (c.after != c.lines) {
    EXPECT_TRUE(host.modified);
  }
  // One kUndo per command: a command with several effects, like a join that lets text flow back,
  // must be undone as one step.
  for (size_t i = 0; i < c.commands.size(); ++i) Run(cmd::kUndo);
  EXPECT_EQ(Text(), c.lines) << "undo did not restore the text";
  EXPECT_EQ(Pos(), c.at) << "undo did not restore the cursor";
  EXPECT_EQ(lines.CurrentLine(), lines.NodeAt(c.at.line));
  EXPECT_EQ(lines.CurrentLineIndex(), c.at.line);
  // Undo must restore the modified flag itself, not only the text.
  EXPECT_FALSE(host.modified);
  EXPECT_TRUE(prompt.messages().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Deletion, EditTest, ::testing::Values(
    EditCase{"DeleteChar", {"abc$"}, {0, 1}, {cmd::kDeleteChar}, {"ac$"}, {0, 1}},
    EditCase{"DeleteCharJoinsAtTheLineEnd", {"abc$", "de$"}, {0, 3}, {cmd::kDeleteChar}, {"abcde$"}, {0, 3}},
    EditCase{"DeleteCharLetsTextFlowBack", {"abcdefghij", "klm$"}, {0, 0}, {cmd::kDeleteChar},
             {"bcdefghijk", "lm$"}, {0, 0}},
    EditCase{"DeleteCharTakesADoubleByteCharacter", {"aあb$"}, {0, 1}, {cmd::kDeleteChar}, {"ab$"}, {0, 1}},
    EditCase{"DeleteCharTakesATabWithItsFillers", {"a>~~b$"}, {0, 1}, {cmd::kDeleteChar}, {"ab$"}, {0, 1}},
    EditCase{"DeleteCharAtTheEndOfASoftLineTakesTheNextCharacter", {"abcdefghあ", "いう$"}, {0, 10},
             {cmd::kDeleteChar}, {"abcdefghあ", "う$"}, {1, 0}},
    EditCase{"DeleteCharAtTheEndOfTheBodyDoesNothing", {"abc"}, {0, 3}, {cmd::kDeleteChar}, {"abc"}, {0, 3}},
    EditCase{"DeleteCharPastTheEndJoins", {"ab$", "cd$"}, {0, 5}, {cmd::kDeleteChar}, {"abcd$"}, {0, 2},
             false, true},
    EditCase{"BackSpace", {"abc$"}, {0, 2}, {cmd::kBackSpace}, {"ac$"}, {0, 1}},
    EditCase{"BackSpaceAtColumnZeroJoinsTheLines", {"abc$", "de$"}, {1, 0}, {cmd::kBackSpace}, {"abcde$"}, {0, 3}},
    EditCase{"BackSpaceAfterASoftLineTakesItsLastCharacter", {"abcdefghij", "kl$"}, {1, 0},
             {cmd::kBackSpace}, {"abcdefghik", "l$"}, {0, 9}},
    EditCase{"BackSpaceOverADoubleByteCharacter", {"aあb$"}, {0, 3}, {cmd::kBackSpace}, {"ab$"}, {0, 1}},
    EditCase{"BackSpaceAtTheTopDoesNothing", {"ab$"}, {0, 0}, {cmd::kBackSpace}, {"ab$"}, {0, 0}},
    EditCase{"BackSpacePastTheEndOnlyMoves", {"ab$"}, {0, 5}, {cmd::kBackSpace}, {"ab$"}, {0, 4}, false, true},
    EditCase{"DeleteLine", {"a$", "bc$", "d$"}, {1, 1}, {cmd::kDeleteLine}, {"a$", "d$"}, {1, 0}},
    EditCase{"DeleteLineOfASoftLine", {"abcdefghij", "kl$", "m$"}, {0, 3}, {cmd::kDeleteLine}, {"kl$", "m$"}, {0, 0}},
    EditCase{"DeleteTheLastLine", {"a$", "bc$"}, {1, 1}, {cmd::kDeleteLine}, {"a$"}, {0, 0}},
    EditCase{"DeleteLineKeepsALastLineOfOnlyItsLineEnd", {"a$", "$"}, {1, 0}, {cmd::kDeleteLine}, {"a$", "$"}, {1, 0}},
    EditCase{"DeleteLineEmptiesALastLineWithoutLineEnd", {"a$", "bc"}, {1, 1}, {cmd::kDeleteLine}, {"a$", ""}, {1, 0}},
    EditCase{"DeleteTheOnlyLine", {"abc$"}, {0, 1}, {cmd::kDeleteLine}, {""}, {0, 0}},
    EditCase{"DeleteRight", {"abcdef$"}, {0, 2}, {cmd::kDeleteRight}, {"ab$"}, {0, 2}},
    EditCase{"DeleteRightOfASoftLineTakesTextBack", {"abcdefghij", "kl$"}, {0, 8}, {cmd::kDeleteRight},
             {"abcdefghkl$"}, {0, 8}},
    EditCase{"DeleteLeft", {"abcdef$"}, {0, 2}, {cmd::kDeleteLeft}, {"cdef$"}, {0, 0}},
    EditCase{"DeleteWord", {"abc  def$"}, {0, 0}, {cmd::kDeleteWord}, {"def$"}, {0, 0}},
    EditCase{"DeleteWordUpToTheLineEnd", {"abc$", "def$"}, {0, 1}, {cmd::kDeleteWord}, {"a$", "def$"}, {0, 1}},
    EditCase{"DeleteToTheLineEndAcrossSoftLines", {"abcdefghij", "klm$", "x$"}, {0, 2},
             {cmd::kDeleteToLineEnd}, {"ab$", "x$"}, {0, 2}},
    EditCase{"DeleteToThePreviousLineEndAcrossSoftLines", {"x$", "abcdefghij", "klm$"}, {2, 2},
             {cmd::kDeleteToPreviousLineEnd}, {"x$", "m$"}, {1, 0}},
    EditCase{"UndeleteLine", {"a$", "b$", "c$"}, {1, 0}, {cmd::kDeleteLine, cmd::kUndeleteLine},
             {"a$", "b$", "c$"}, {1, 0}},
    EditCase{"UndeleteLineTwice", {"a$", "b$", "c$"}, {1, 0},
             {cmd::kDeleteLine, cmd::kUndeleteLine, cmd::kUndeleteLine}, {"a$", "b$", "b$", "c$"}, {1, 0}},
    EditCase{"UndeleteTheEmptiedLastLine", {"a$", "bc"}, {1, 0}, {cmd::kDeleteLine, cmd::kUndeleteLine},
             {"a$", "bc$", ""}, {1, 0}},
    EditCase{"UndeleteCharsInTheOrderTheyWereDeleted", {"あい$"}, {0, 0},
             {cmd::kDeleteChar, cmd::kDeleteChar, cmd::kUndeleteChar, cmd::kUndeleteChar}, {"あい$"}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Insertion rows: auto-indent copies leading blanks, TABs and full-width spaces, but no more than
// the cursor column, so "    ab$" split at column 2 gives "  $" and "    ab$". A TAB at column 1
// pads to column 4. Corner brackets around a two-byte selection leave the cursor at 1 + 2 + 2 + 2
// = 7. SoftLineEnd on the last line adds an LF line ('%').
INSTANTIATE_TEST_SUITE_P(Insertion, EditTest, ::testing::Values(
    EditCase{"LineEnd", {"abcd$"}, {0, 2}, {cmd::kInsertLineEnd}, {"ab$", "cd$"}, {1, 0}},
    EditCase{"LineEndAtTheEndOfTheBody", {"ab"}, {0, 2}, {cmd::kInsertLineEnd}, {"ab$", ""}, {1, 0}},
    EditCase{"LineEndAfterTheLastLineEnd", {"ab$"}, {0, 2}, {cmd::kInsertLineEnd}, {"ab$", "$"}, {1, 0}},
    EditCase{"LineEndWithAutoIndent", {"  abcd$"}, {0, 4}, {cmd::kInsertLineEnd}, {"  ab$", "  cd$"}, {1, 2}, true},
    EditCase{"AutoIndentIsNoLongerThanTheCursorColumn", {"    ab$"}, {0, 2}, {cmd::kInsertLineEnd},
             {"  $", "    ab$"}, {1, 2}, true},
    EditCase{"AutoIndentTakesTabsAndFullWidthSpaces", {">~~~　ab$"}, {0, 7}, {cmd::kInsertLineEnd},
             {">~~~　a$", ">~~~　b$"}, {1, 6}, true},
    EditCase{"Tab", {"ab$"}, {0, 1}, {cmd::kInsertTab}, {"a>~~b$"}, {0, 4}},
    EditCase{"SoftLineEndMovesToTheNextLine", {"ab$", "cd$"}, {0, 1}, {cmd::kSoftLineEnd}, {"ab$", "cd$"}, {1, 0}},
    EditCase{"SoftLineEndOnTheLastLineAddsALineOfLf", {"ab$"}, {0, 1}, {cmd::kSoftLineEnd}, {"ab$", "%"}, {1, 0}},
    EditCase{"SoftLineEndClosesAnOpenLastLine", {"ab"}, {0, 1}, {cmd::kSoftLineEnd}, {"ab%", ""}, {1, 0}},
    EditCase{"LineEndWithoutMoving", {"abcd$"}, {0, 2}, {cmd::kInsertLineEndStay}, {"ab$", "cd$"}, {0, 2}},
    EditCase{"InsertLine", {"ab$", "cd$"}, {1, 1}, {cmd::kInsertLine}, {"ab$", "$", "cd$"}, {1, 0}},
    EditCase{"InsertLineAtTheTop", {"ab$"}, {0, 1}, {cmd::kInsertLine}, {"$", "ab$"}, {0, 0}},
    EditCase{"CornerBrackets", {"abcd$"}, {0, 1}, {cmd::kSelectRight, cmd::kSelectRight, cmd::kBracketCorner},
             {"a「bc」d$"}, {0, 7}},
    EditCase{"TriangleMarksOverTwoLines", {"ab$", "cd$"}, {0, 1}, {cmd::kSelectDown, cmd::kSelectRight, cmd::kBracketTriangle},
             {"a▼b$", "c▲d$"}, {1, 3}},
    EditCase{"BracketsWithoutASelectionDoNothing", {"ab$"}, {0, 1}, {cmd::kBracketCorner}, {"ab$"}, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Conversion rows: AlignRight moves "ab" right by 7 and the cursor with it; AlignMargin takes the
// four columns of ">~~~" from the line above, so "  bc" gains two and the cursor goes from 3 to 5.
// Each toggle moves past the character it converted: three case and kana toggles over "aBあ" end at
// 1 + 1 + 2 = 4, and a character without a counterpart is still stepped over.
INSTANTIATE_TEST_SUITE_P(Conversion, EditTest, ::testing::Values(
    EditCase{"AlignRight", {"ab$"}, {0, 0}, {cmd::kAlignRight}, {"       ab$"}, {0, 7}},
    EditCase{"AlignCenter", {"  ab$"}, {0, 3}, {cmd::kAlignCenter}, {"   ab$"}, {0, 4}},
    EditCase{"AlignLeftRemovesTabsAndFullWidthSpaces", {">~~~　ab$"}, {0, 7}, {cmd::kAlignLeft}, {"ab$"}, {0, 1}},
    EditCase{"AlignLeavesASoftLine", {"abcdefghij", "k$"}, {0, 0}, {cmd::kAlignRight}, {"abcdefghij", "k$"}, {0, 0}},
    EditCase{"AlignMarginTakesTheColumnsOfTheLineAbove", {">~~~a$", "  bc$"}, {1, 3}, {cmd::kAlignMargin},
             {">~~~a$", "    bc$"}, {1, 5}},
    EditCase{"CaseAndKana", {"aBあ$"}, {0, 0}, {cmd::kToggleCaseKana, cmd::kToggleCaseKana, cmd::kToggleCaseKana},
             {"Abア$"}, {0, 4}},
    EditCase{"CaseOfALineEndMovesOn", {"a$", "b$"}, {0, 1}, {cmd::kToggleCaseKana}, {"a$", "b$"}, {1, 0}},
    EditCase{"FullWidthToHalfWidth", {"ＡＢ$"}, {0, 0}, {cmd::kToggleWidth}, {"AＢ$"}, {0, 1}},
    EditCase{"HalfWidthKanaWithItsVoicedMark", {"ｶﾞx$"}, {0, 0}, {cmd::kToggleWidth}, {"ガx$"}, {0, 2}},
    EditCase{"VoicedKanaToHalfWidth", {"ガx$"}, {0, 0}, {cmd::kToggleWidth}, {"ｶﾞx$"}, {0, 2}},
    EditCase{"WidthChangeFlowsTheParagraph", {"ＡＢＣＤＥ", "Ｆ$"}, {0, 0}, {cmd::kToggleWidth},
             {"AＢＣＤＥ", "Ｆ$"}, {0, 1}},
    EditCase{"NoCounterpartStillMoves", {"漢字$"}, {0, 0}, {cmd::kToggleWidth}, {"漢字$"}, {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ViewTest, TypingInsertsAndOverwritesOneUndoStepEach) {
  // Typing, the overwrite toggle and each typed string are separate undo steps, which is why four
  // undos return to the start.
  SetLines({"abcd$"});
  AtExactly(0, 1);
  view->TypeText(Cp("xy"));
  EXPECT_EQ(Text(), (Lines{"axybcd$"}));
  EXPECT_EQ(Pos(), (TextPos{0, 3}));
  // The toggle is an undo step of its own, undone between the typed strings.
  Run(cmd::kToggleOverwrite);
  EXPECT_TRUE(view->IsOverwrite());
  view->TypeText(Cp("あ"));  // takes the place of one character
  EXPECT_EQ(Text(), (Lines{"axyあcd$"}));
  view->TypeText(Cp("PQR"));  // the line end stays
  EXPECT_EQ(Text(), (Lines{"axyあPQR$"}));
  Run(cmd::kUndo);
  EXPECT_EQ(Text(), (Lines{"axyあcd$"}));
  Run(cmd::kUndo);
  EXPECT_EQ(Text(), (Lines{"axybcd$"}));
  Run(cmd::kUndo);  // the toggle
  Run(cmd::kUndo);
  EXPECT_EQ(Text(), (Lines{"abcd$"}));
  // Undo also puts the cursor back at column 1, before "xy".
  EXPECT_EQ(Pos(), (TextPos{0, 1}));
}

// With a free cursor at column 5 of "ab", typing pads three spaces to reach column 5; one undo
// removes the spaces and the "x" together and leaves the cursor past the end.
TEST_F(ViewTest, TypingAFreeCursorPastTheEndIsUndoneWithItsSpaces) {
  SetOptions([](EditorOptions& o) { o.freeCursor = true; });
  SetLines({"ab$"});
  AtExactly(0, 5);
  view->TypeText("x");
  EXPECT_EQ(Text(), (Lines{"ab   x$"}));
  Run(cmd::kUndo);
  EXPECT_EQ(Text(), (Lines{"ab$"}));
  EXPECT_EQ(Pos(), (TextPos{0, 5}));
}

TEST_F(ViewTest, HangingCharacterTypedAtALineStartIsUndone) {
  // The first line is one column short: the double-byte character did not fit.
  SetLines({"abcdefghi", "あい$"});
  AtExactly(1, 0);
  view->TypeText(Cp("。"));
  EXPECT_EQ(Text(), (Lines{"abcdefghi。", "あい$"}));
  Run(cmd::kUndo);
  EXPECT_EQ(Text(), (Lines{"abcdefghi", "あい$"}));
  EXPECT_EQ(Pos(), (TextPos{1, 0}));
}

TEST_F(ViewTest, DeleteLineAndItsUndoKeepTheMarksOnTheirLines) {
  SetLines({"a$", "b$", "c$"});
  lines.NodeAt(1)->flags |= kLineMarked;
  lines.NodeAt(2)->flags |= kLineMarked;
  AtExactly(1, 0);
  Run(cmd::kDeleteLine);
  EXPECT_EQ(Text(), (Lines{"a$", "c$"}));
  EXPECT_EQ(FlagsOf(1), kLineMarked);
  Run(cmd::kUndo);
  EXPECT_EQ(FlagsOf(0), 0u);
  EXPECT_EQ(FlagsOf(1), kLineMarked);
  EXPECT_EQ(FlagsOf(2), kLineMarked);
}

// DeleteWord at column 0 removes all of "abc" and leaves the line end; two undeletes give back
// "bc", and DeletedLine stays empty since no line was deleted.
TEST_F(ViewTest, DeletedCharactersComeBackNewestFirst) {
  SetLines({"abc$"});
  AtExactly(0, 0);
  Run(cmd::kDeleteWord);
  EXPECT_EQ(Text(), (Lines{"$"}));
  Run(cmd::kUndeleteChar);
  Run(cmd::kUndeleteChar);
  EXPECT_EQ(Text(), (Lines{"bc$"}));
  EXPECT_EQ(view->DeletedLine(), "");
}

// The host is offered the registered strings and picks index 1, so "two" goes in at column 1; with
// no choice the text is left alone, and two undos still give back "ab$".
TEST_F(ViewTest, RegisteredStringIsChosenAndInserted) {
  SetOptions([](EditorOptions& o) { o.registeredStrings = {"one", "two"}; });
  SetLines({"ab$"});
  AtExactly(0, 1);
  host.registeredChoice = 1;
  Run(cmd::kInsertRegisteredString);
  EXPECT_EQ(host.offered, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Text(), (Lines{"atwob$"}));
  host.registeredChoice.reset();
  Run(cmd::kInsertRegisteredString);
  EXPECT_EQ(Text(), (Lines{"atwob$"}));
  Run(cmd::kUndo);
  Run(cmd::kUndo);
  EXPECT_EQ(Text(), (Lines{"ab$"}));
}

// The list is refilled directly with kMaxLines lines, one more line is still allowed, and past
// that each inserting command shows the too-large notice once while typing is refused without
// changing text or the modified flag.
TEST_F(ViewTest, InsertionAtTheLineLimitIsRefused) {
  std::string body;
  for (int i = 0; i < CUmeDList::kMaxLines; ++i) body += "x\r\n";
  lines.RemoveAll();
  lines.LoadLines(body);
  lines.SetCursor(lines.Head(), 0);
  // The list was refilled behind the view's back, so the view is told its whole body was replaced.
  view->BodyReplaced();
  ASSERT_EQ(lines.Count(), CUmeDList::kMaxLines);
  Run(cmd::kInsertLineEnd);  // 32000 lines may still grow by one
  ASSERT_EQ(lines.Count(), CUmeDList::kMaxLines + 1);
  // Cleared here so the last check shows that none of the refused commands set it.
  host.modified = false;
  for (int command : {cmd::kInsertLineEnd, cmd::kInsertLine, cmd::kInsertTab}) {
    prompt.ClearMessages();
    Run(command);
    EXPECT_EQ(prompt.message_texts(), std::vector<std::string>{std::string(kMsgTooLargeToEdit)}) << command;
  }
  view->TypeText("y");
  EXPECT_EQ(lines.Count(), CUmeDList::kMaxLines + 1);
  EXPECT_EQ(lines.NodeAt(1)->text, "x\r");
  EXPECT_FALSE(host.modified);
}

}  // namespace
}  // namespace kibako::editor
