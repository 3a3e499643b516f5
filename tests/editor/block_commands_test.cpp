// Tests of the block commands: copy, cut, paste (with and without standard block deletion) and
// delete of stream selections, the rectangle's copy, cut, extract and paste, the whole
// document's copy, clipboard failures, writing a selection to a file, inserting a file, and the
// hand-over of a selection; every change undone exactly.
#include <gtest/gtest.h>

#include "editor/edit_command_ids.h"
#include "editor/view_messages.h"
#include "support/temp_dir.h"
#include "view_test_util.h"

namespace kibako::editor {
namespace {

using test_util::Cp;
using test_util::Lines;
using test_util::ViewTest;

// In the line notation, $ ends a line with a break, a line without it continues on the next, and >
// followed by ~ stands for a TAB and its fillers.
class BlockTest : public ViewTest {
 protected:
  // Selects from one place to another by mouse (no undo record).
  void Select(TextPos from, TextPos to, bool rectangular = false) {
    // The anchor is set at from and the cursor moves to to, so the cursor ends where the selection
    // was extended.
    view->BeginMouseSelection(from.line, from.column, rectangular);
    view->ExtendMouseSelection(to.line, to.column);
  }
  // Undoes once and expects the lines and the cursor of before.
  void ExpectUndoTo(const Lines& before, TextPos cursor) {
    Run(cmd::kUndo);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Pos(), cursor);
    // Also checks that undo leaves the line list's current node on the cursor's line.
    EXPECT_EQ(lines.CurrentLine(), lines.NodeAt(cursor.line));
  }
};

TEST_F(BlockTest, CopyPutsTheExternalTextOnTheClipboard) {
  SetLines({"ab>~cd$", "ef%", "gh$"});
  Select({0, 1}, {2, 1});
  Run(cmd::kCopy);
  // The TAB and its filler become one \t, and each line break becomes CRLF; the selection stays
  // active and the text unmodified.
  EXPECT_EQ(clipboard.text(), "b\tcd\r\nef\r\ng");
  EXPECT_TRUE(view->selection().IsActive());
  EXPECT_FALSE(host.modified);
}

TEST_F(BlockTest, CopyWithoutASelectionLeavesTheClipboard) {
  SetLines({"ab$"});
  clipboard.SetText("keep");
  Run(cmd::kCopy);
  EXPECT_EQ(clipboard.text(), "keep");
}

TEST_F(BlockTest, CutRemovesTheSelectionAndUndoBringsItBack) {
  const Lines before{"abcdefghij", "klm$", "nop$"};
  SetLines(before);
  Select({0, 2}, {1, 1});
  Run(cmd::kCut);
  EXPECT_EQ(clipboard.text(), "cdefghijk");
  EXPECT_EQ(Text(), (Lines{"ablm$", "nop$"}));
  EXPECT_EQ(Pos(), (TextPos{0, 2}));
  EXPECT_FALSE(view->selection().IsActive());
  EXPECT_TRUE(host.modified);
  // Undo brings back the text, the stream selection with its line flags, the cursor at the
  // extended end (1, 1) and the unmodified state.
  ExpectUndoTo(before, {1, 1});
  EXPECT_EQ(view->selection().mode, SelectionMode::Stream);
  EXPECT_EQ(FlagsOf(0), kLineInSelection | kLineSelectionBegins);
  EXPECT_EQ(FlagsOf(1), kLineInSelection | kLineSelectionEnds);
  EXPECT_FALSE(host.modified);
}

TEST_F(BlockTest, CutWithoutASelectionRecordsNothing) {
  SetLines({"ab$"});
  Run(cmd::kCut);
  EXPECT_EQ(view->undo().Count(), 0);
  Run(cmd::kDeleteSelection);  // 削除 records a step even when it has nothing to do
  EXPECT_EQ(view->undo().Count(), 1);
}

TEST_F(BlockTest, CutOfWholeLinesAtTheEndOfTheBody) {
  const Lines before{"ab$", "cd$", "ef$"};
  SetLines(before);
  Run(cmd::kSelectAll);
  Run(cmd::kCut);
  // Select all ends after the last line's break, so the clipboard ends with CRLF and one empty
  // line remains.
  EXPECT_EQ(clipboard.text(), "ab\r\ncd\r\nef\r\n");
  EXPECT_EQ(Text(), (Lines{""}));
  ExpectUndoTo(before, {2, 2});
  Run(cmd::kPaste);  // the selection came back with the undo, and the paste replaces it
  // The clipboard's trailing CRLF leaves an empty line after ef.
  EXPECT_EQ(Text(), (Lines{"ab$", "cd$", "ef$", ""}));
}

TEST_F(BlockTest, PasteReplacesTheSelectionWithStandardBlockDeletion) {
  const Lines before{"abcdef$"};
  SetLines(before);
  clipboard.SetText("XY\r\nZ");
  Select({0, 1}, {0, 4});
  Run(cmd::kPaste);
  EXPECT_EQ(Text(), (Lines{"aXY$", "Zef$"}));
  EXPECT_EQ(Pos(), (TextPos{1, 1}));
  EXPECT_FALSE(view->selection().IsActive());
  ExpectUndoTo(before, {0, 4});
  // Undo restores the replaced selection, so the removed text is selected again.
  EXPECT_EQ(view->SelectedText(), "bcd");
}

TEST_F(BlockTest, PasteWithoutStandardBlockDeletionKeepsTheSelection) {
  SetOptions([](EditorOptions& o) { o.stdBlkDel = false; });
  SetLines({"ab$", "cd$", "ef$"});
  clipboard.SetText("1\r\n2\r\n");
  Select({2, 0}, {1, 1});  // the cursor ends at (1, 1)
  Run(cmd::kPaste);
  // The paste goes in at the cursor (1, 1), between c and d, and the selection is left in place.
  EXPECT_EQ(Text(), (Lines{"ab$", "c1$", "2$", "d$", "ef$"}));
  EXPECT_TRUE(view->selection().IsStream());
  EXPECT_EQ(view->selection().anchor.Pos(), (TextPos{4, 0}));
  EXPECT_EQ(FlagsOf(1) & kSelectionBits, kLineInSelection | kLineSelectionBegins);
  EXPECT_EQ(FlagsOf(4) & kSelectionBits, kLineInSelection | kLineSelectionEnds);
  EXPECT_EQ(FlagsOf(0) & kSelectionBits, 0u);
  ExpectUndoTo({"ab$", "cd$", "ef$"}, {1, 1});
}

TEST_F(BlockTest, PasteWithAutoIndentAddsNoIndent) {
  SetOptions([](EditorOptions& o) { o.autoIndent = true; });
  SetLines({"    ab$"});
  AtExactly(0, 6);
  clipboard.SetText("  x\r\n  y\r\n");
  Run(cmd::kPaste);
  // Pasted lines keep only their own two spaces; the four spaces before ab are not added, and auto
  // indent is still on afterwards.
  EXPECT_EQ(Text(), (Lines{"    ab  x$", "  y$", "$"}));
  EXPECT_TRUE(view->options().autoIndent);
  ExpectUndoTo({"    ab$"}, {0, 6});
}

TEST_F(BlockTest, PasteFlowsALongTextThroughTheLayout) {
  const Lines before{"ab$"};
  SetLines(before);
  AtExactly(0, 1);
  clipboard.SetText("0123456789012345");
  Run(cmd::kPaste);
  EXPECT_EQ(Text(), (Lines{"a012345678", "9012345b$"}));
  EXPECT_EQ(Pos(), (TextPos{1, 7}));
  ExpectUndoTo(before, {0, 1});
}

TEST_F(BlockTest, DeleteRemovesTheSelectionWithoutTheClipboard) {
  const Lines before{"abc$", "def$"};
  SetLines(before);
  clipboard.SetText("keep");
  Select({0, 1}, {1, 2});
  Run(cmd::kDeleteSelection);
  EXPECT_EQ(Text(), (Lines{"af$"}));
  EXPECT_EQ(clipboard.text(), "keep");
  ExpectUndoTo(before, {1, 2});
}

TEST_F(BlockTest, CopyAllSelectsEverythingAndBeeps) {
  SetLines({"ab$", "c"});
  Run(cmd::kCopyAll);
  // The last line has no break, so none is added after c; the command beeps once and leaves the
  // whole text selected.
  EXPECT_EQ(clipboard.text(), "ab\r\nc");
  EXPECT_EQ(host.beeps, 1);
  EXPECT_TRUE(view->selection().IsStream());
}

// A clipboard status to simulate, with the message the commands are expected to report for it.
struct ClipboardFailure {
  ClipboardStatus status;
  std::string_view message;
};

TEST_F(BlockTest, ClipboardFailuresAreReportedAndChangeNothing) {
  for (const ClipboardFailure& f : {ClipboardFailure{ClipboardStatus::Unavailable, kMsgClipboardUnavailable},
                                    ClipboardFailure{ClipboardStatus::NoText, kMsgClipboardNoAccess},
                                    ClipboardFailure{ClipboardStatus::NoMemory, kMsgClipboardNoMemory}}) {
    const Lines before{"abc$"};
    SetLines(before);
    prompt.ClearMessages();
    Select({0, 0}, {0, 2});
    clipboard.FailWith(f.status);
    Run(cmd::kCut);
    Run(cmd::kPaste);
    Run(cmd::kRectCut);
    // Cut, paste and rectangle cut each report the message once, and neither the text nor the
    // modified state changes.
    EXPECT_EQ(prompt.message_texts(), std::vector<std::string>(3, std::string(f.message)));
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(host.modified);
    clipboard.FailWith(ClipboardStatus::Ok);
  }
  clipboard.Clear();
  prompt.ClearMessages();
  Run(cmd::kPaste);
  // An empty clipboard on paste reports the same message as the NoText status.
  EXPECT_EQ(prompt.message_texts(), std::vector<std::string>{std::string(kMsgClipboardNoAccess)});
}

TEST_F(BlockTest, RectangleCopyTurnsTabsIntoSpaces) {
  SetLines({"a>~~bcdef$", "あいうえお$", "xy$"});
  Select({0, 2}, {2, 5}, true);  // the press on a filler lands on its TAB (column 1)
  Run(cmd::kRectCopy);
  // Line 1: column 1 is a trail byte (its character is left out), column 5 too (its character is
  // taken whole).
  EXPECT_EQ(clipboard.text(), Cp("   b\r\nいう\r\ny\r\n"));
  EXPECT_TRUE(view->selection().IsRectangular());
}

TEST_F(BlockTest, RectangleCutRemovesTheColumns) {
  const Lines before{"abcdef$", "a>~~bcd$", "xy$"};
  SetLines(before);
  Select({0, 1}, {2, 3}, true);
  Run(cmd::kRectCut);
  EXPECT_EQ(clipboard.text(), "bc\r\n  \r\ny\r\n");
  EXPECT_EQ(Text(), (Lines{"adef$", "abcd$", "x$"}));  // the TAB went with one of its fillers
  EXPECT_EQ(Pos(), (TextPos{2, 1}));
  EXPECT_FALSE(view->selection().IsActive());
  // Undo restores the cursor to the extended end (2, 3) and the rectangular selection.
  ExpectUndoTo(before, {2, 3});
  EXPECT_TRUE(view->selection().IsRectangular());
}

TEST_F(BlockTest, RectangleCutOfATabAndItsFillers) {
  SetLines({"a>~~bcd$"});
  Select({0, 1}, {0, 4}, true);
  Run(cmd::kRectCut);
  // A block covering exactly the TAB and both fillers takes the TAB away whole.
  EXPECT_EQ(Text(), (Lines{"abcd$"}));
}

TEST_F(BlockTest, RectangleExtractKeepsTheColumns) {
  const Lines before{"abcdef$", "a>~~bcd$", "あいう$"};
  SetLines(before);
  Select({0, 2}, {2, 3}, true);  // the end inside い goes after it
  Run(cmd::kRectExtract);
  // The TAB that the block cuts into turns into spaces as a whole.
  EXPECT_EQ(Text(), (Lines{"ab  ef$", "a   bcd$", "あ  う$"}));
  EXPECT_EQ(clipboard.text(), Cp("cd\r\n  \r\nい\r\n"));
  // The cursor comes back at column 4, where the end inside い was moved to.
  ExpectUndoTo(before, {2, 4});
}

TEST_F(BlockTest, RectanglePasteGoesDownTheColumn) {
  const Lines before{"abc$", "d$", "efg"};
  SetLines(before);
  AtExactly(0, 2);
  clipboard.SetText("12\r\n34\r\n56\r\n78\r\n");
  Run(cmd::kRectPaste);
  // Each clipboard line goes in at column 2 of successive lines: d is padded with a space, and the
  // fourth line, past the end, is created padded to column 2; the cursor stays where the paste
  // began.
  EXPECT_EQ(Text(), (Lines{"ab12c$", "d 34$", "ef56g$", "  78"}));
  EXPECT_EQ(Pos(), (TextPos{0, 2}));
  ExpectUndoTo(before, {0, 2});
}

TEST_F(BlockTest, RectanglePasteSkipsTheLinesItsOverflowMade) {
  const Lines before{"abcdefgh$", "ij$"};
  SetLines(before);
  AtExactly(0, 6);
  clipboard.SetText("XYZ\r\nQ");
  Run(cmd::kRectPaste);
  // Inserting XYZ at column 6 makes 11 bytes, so g and h wrap onto a continuation line; Q skips
  // that line and goes into ij, padded with four spaces to column 6.
  EXPECT_EQ(Text(), (Lines{"abcdefXYZg", "h$", "ij    Q$"}));
  ExpectUndoTo(before, {0, 6});
}

TEST_F(BlockTest, WriteSelectionToAFile) {
  kibako::testing::TempDir dir;
  SetLines({"ab$", "cd$"});
  host.settings["WriteText/FilePath"] = dir.path();
  Select({0, 1}, {1, 1});
  prompt.ExpectFilePath(dir.File("out.txt"));
  Run(cmd::kWriteSelection);
  // The selection from b to c is written with its CRLF, and no break is added at the end.
  EXPECT_EQ(kibako::testing::ReadFileBytes(dir.File("out.txt")), "b\r\nc");
  ASSERT_EQ(prompt.file_requests().size(), 1u);
  const platform::FilePathRequest& r = prompt.file_requests()[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.title, "指定範囲ファイル書き込み");
  EXPECT_EQ(r.filter, "全ﾌｧｲﾙ(*.*)|*.*|*.TXT|*.TXT|*.DOC|*.DOC|*.CPP|*.CPP|*.C|*.C|*.H|*.H|*.PAS|*.PAS||");
  // The dialog starts at the folder from the WriteText/FilePath setting, and the setting still
  // names that folder afterward.
  EXPECT_EQ(r.initialPath, dir.path());
  EXPECT_EQ(host.settings["WriteText/FilePath"], dir.path());
}

TEST_F(BlockTest, WriteFailureIsReported) {
  SetLines({"ab$"});
  Select({0, 0}, {0, 1});
  prompt.ExpectFilePath("/nonexistent-folder/out.txt");
  Run(cmd::kWriteSelection);
  // A path in a folder that does not exist produces exactly one message.
  EXPECT_EQ(prompt.messages().size(), 1u);
}

TEST_F(BlockTest, InsertAFileAtTheCursor) {
  kibako::testing::TempDir dir;
  // Ten bytes, so the file holds x, CRLF, y, NUL, z, \x1A and res.
  kibako::testing::WriteFileBytes(dir.File("in.txt"), std::string("x\r\ny\0z\x1Arest", 10));
  const Lines before{"ab$"};
  SetLines(before);
  AtExactly(0, 1);
  prompt.ExpectFilePath(dir.File("in.txt"));
  Run(cmd::kInsertFile);
  // The NUL arrives as \x02, nothing after \x1A is inserted, and the text goes in at column 1
  // before b.
  EXPECT_EQ(Text(), (Lines{"ax$", "y\x02zb$"}));
  // The folder of the file read is stored under ReadText/FilePath.
  EXPECT_EQ(host.settings["ReadText/FilePath"], dir.path());
  ExpectUndoTo(before, {0, 1});

  // A missing file produces one message and no change, and a cancelled dialog changes nothing
  // either.
  prompt.ExpectFilePath(dir.File("missing.txt"));
  Run(cmd::kInsertFile);
  EXPECT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(Text(), before);
  prompt.ExpectFilePath(std::nullopt);
  Run(cmd::kInsertFile);
  EXPECT_EQ(Text(), before);
}

TEST_F(BlockTest, SelectionGoesToTheTitleOrTheKeywords) {
  SetLines({"abc$", "def$"});
  Run(cmd::kSelectionToTitle);
  // Without a selection nothing is sent to the title.
  EXPECT_TRUE(host.titles.empty());
  Select({0, 1}, {0, 3});
  Run(cmd::kSelectionToTitle);
  Run(cmd::kSelectionToKeywords);
  // The same selected text, bc, is handed to both the title and the keywords.
  EXPECT_EQ(host.titles, (std::vector<std::string>{"bc"}));
  EXPECT_EQ(host.keywords, (std::vector<std::string>{"bc"}));
}

}  // namespace
}  // namespace kibako::editor
