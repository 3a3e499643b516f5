// Tests of selections: the selection bits of stream selections as they grow, shrink and turn
// around their anchor, the line-side and whole-document selections, the mouse, the selected text,
// and the selection that undo brings back.
#include <gtest/gtest.h>

#include "editor/edit_command_ids.h"
#include "view_test_util.h"

namespace kibako::editor {
namespace {

using test_util::Lines;
using test_util::ViewTest;

// All three bits together mark a line that holds the whole selection: it is inside it, and the
// selection both begins and ends there.
constexpr uint32_t kAll = kLineInSelection | kLineSelectionBegins | kLineSelectionEnds;
// The first line of a selection that spans several lines: inside, and the selection begins there.
constexpr uint32_t kFirst = kLineInSelection | kLineSelectionBegins;
// The last line of a selection that spans several lines: inside, and the selection ends there.
constexpr uint32_t kLast = kLineInSelection | kLineSelectionEnds;

class SelectionTest : public ViewTest {
 protected:
  // Four lines of four letters, each ending in a CR ('$' in the notation), so column 4 of each
  // line is its line end.
  void SetUp() override { SetLines({"abcd$", "efgh$", "ijkl$", "mnop$"}); }
  // Masks each node's flags with kSelectionBits so that other flags, such as marks, never enter
  // the comparisons; entry i belongs to line i, counted from the head.
  std::vector<uint32_t> Bits() const {
    std::vector<uint32_t> bits;
    for (const CUmeStringList::Node* n = lines.Head(); n; n = n->Next()) bits.push_back(n->flags & kSelectionBits);
    return bits;
  }
};

TEST_F(SelectionTest, OneLineSelectionHasAllThreeBits) {
  At(1, 1);
  Run(cmd::kSelectRight);
  EXPECT_EQ(view->selection().mode, SelectionMode::Stream);
  EXPECT_EQ(view->selection().anchor.Pos(), (TextPos{1, 1}));
  EXPECT_EQ(view->selection().end.Pos(), (TextPos{1, 2}));
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, kAll, 0, 0}));
  EXPECT_EQ(view->SelectedText(), "f");
}

TEST_F(SelectionTest, BitsFollowTheEndDownAndBack) {
  At(0, 2);
  Run(cmd::kSelectDown);
  Run(cmd::kSelectDown);
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{kFirst, kLineInSelection, kLast, 0}));
  Run(cmd::kSelectUp);
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{kFirst, kLast, 0, 0}));
  Run(cmd::kSelectUp);
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{kAll, 0, 0, 0}));
  EXPECT_TRUE(view->selection().IsActive());  // an empty selection is still one
}

TEST_F(SelectionTest, BitsTurnAroundTheAnchor) {
  At(2, 2);
  Run(cmd::kSelectDown);
  Run(cmd::kSelectUp);
  Run(cmd::kSelectUp);
  Run(cmd::kSelectUp);
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{kFirst, kLineInSelection, kLast, 0}));
  EXPECT_EQ(view->SelectedText(), "cd\r\nefgh\r\nij");
}

TEST_F(SelectionTest, PageSelectionsSpanManyLines) {
  Lines body;
  for (int i = 0; i < 12; ++i) body.push_back("x$");
  SetLines(body);
  Run(cmd::kSelectPageDown);
  Run(cmd::kSelectPageDown);
  std::vector<uint32_t> expected(12, kLineInSelection);
  expected[0] = kFirst;
  expected[10] = kLast;
  expected[11] = 0;
  EXPECT_EQ(Bits(), expected);
  Run(cmd::kSelectPageUp);
  EXPECT_EQ(Bits()[10], 0u);
  EXPECT_EQ(Bits()[5], kLast);
}

TEST_F(SelectionTest, SelectionEndingAtColumnZeroTakesNothingFromThatLine) {
  At(0, 1);
  Run(cmd::kLineStart);  // desired column 0
  Run(cmd::kSelectDown);
  Run(cmd::kSelectDown);
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{kFirst, kLineInSelection, kLast, 0}));
  EXPECT_EQ(view->SelectedText(), "abcd\r\nefgh\r\n");
}

TEST_F(SelectionTest, LineSidesAndTheWholeDocument) {
  At(1, 2);
  // Both line-side commands keep the anchor at (1, 2) and move only the end: first to column 0,
  // giving 'ef', then to the line end, giving 'gh'.
  Run(cmd::kSelectToLineStart);
  EXPECT_EQ(view->SelectedText(), "ef");
  Run(cmd::kSelectToLineEnd);
  EXPECT_EQ(view->SelectedText(), "gh");
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, kAll, 0, 0}));
  Run(cmd::kSelectAll);
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{kFirst, kLineInSelection, kLineInSelection, kLast}));
  EXPECT_EQ(view->SelectedText(), "abcd\r\nefgh\r\nijkl\r\nmnop\r\n");
  // Select all leaves the cursor at the end of the last line, column 4, just before its CR.
  EXPECT_EQ(Pos(), (TextPos{3, 4}));
  Run(cmd::kClearSelection);
  EXPECT_FALSE(view->selection().IsActive());
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, 0, 0, 0}));
}

TEST_F(SelectionTest, StreamTextTurnsLineEndsAndTabsIntoTheirExternalForm) {
  // '>~~' is a TAB with its two fillers and '%' is an LF. The text gives the TAB once without its
  // fillers, turns both the CR and the LF into CR LF, and ends at 'd' because the last line has no
  // line end.
  SetLines({"a>~~b$", "c%", "d"});
  Run(cmd::kSelectAll);
  EXPECT_EQ(view->SelectedText(), "a\tb\r\nc\r\nd");
}

TEST_F(SelectionTest, OtherKindOfSelectionKeepsTheAnchor) {
  At(0, 1);
  Run(cmd::kSelectDown);
  Run(cmd::kRectSelectRight);
  EXPECT_EQ(view->selection().mode, SelectionMode::Rectangular);
  EXPECT_EQ(view->selection().anchor.Pos(), (TextPos{0, 1}));
  EXPECT_EQ(view->selection().end.Pos(), (TextPos{1, 2}));
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, 0, 0, 0}));  // a rectangle has no bits
  EXPECT_EQ(view->SelectedText(), "b\r\nf\r\n");
}

TEST_F(SelectionTest, MouseDragsAndClicks) {
  view->BeginMouseSelection(1, 9, false);  // past the end: clamped before the line end
  EXPECT_EQ(Pos(), (TextPos{1, 4}));
  view->ExtendMouseSelection(2, 2);
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, kFirst, kLast, 0}));
  EXPECT_EQ(view->SelectedText(), "\r\nij");
  view->EndMouseSelection();
  EXPECT_TRUE(view->selection().IsActive());

  view->BeginMouseSelection(3, 1, false);  // a click clears the old selection
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, 0, 0, kAll}));
  view->EndMouseSelection();
  EXPECT_FALSE(view->selection().IsActive());
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(Pos(), (TextPos{3, 1}));

  view->BeginMouseSelection(0, 6, true);  // Ctrl: a rectangle may start past the end
  view->ExtendMouseSelection(2, 2);
  EXPECT_EQ(view->selection().mode, SelectionMode::Rectangular);
  EXPECT_EQ(view->SelectedText(), "cd\r\ngh\r\nkl\r\n");
  EXPECT_EQ(view->undo().Count(), 0);
}

TEST_F(SelectionTest, UndoBringsBackTheSelectionAndItsBits) {
  // Selecting down and clearing are one undo step each. The first undo brings back the stream
  // selection with its bits and the cursor at (1, 1); the second goes back to before the
  // selection, with the cursor at (0, 1).
  At(0, 1);
  Run(cmd::kSelectDown);
  Run(cmd::kClearSelection);
  Run(cmd::kUndo);
  EXPECT_EQ(view->selection().mode, SelectionMode::Stream);
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{kFirst, kLast, 0, 0}));
  EXPECT_EQ(Pos(), (TextPos{1, 1}));
  Run(cmd::kUndo);
  EXPECT_FALSE(view->selection().IsActive());
  EXPECT_EQ(Bits(), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(Pos(), (TextPos{0, 1}));
}

// Records which lines the watcher heard of.
class ChangedLines : public LineWatcher {
 public:
  // Appends every line of each reported range, in the order of the reports, so a line reported
  // twice appears twice.
  void LinesChanged(int32_t first, int32_t last) override {
    for (int32_t i = first; i <= last; ++i) lines.push_back(i);
  }
  std::vector<int32_t> lines;
};

TEST_F(SelectionTest, WatcherHearsOfTheLinesWhoseBitsChanged) {
  ChangedLines watcher;
  view->SetLineWatcher(&watcher);
  At(1, 0);
  Run(cmd::kSelectDown);
  Run(cmd::kSelectDown);
  EXPECT_EQ(watcher.lines, (std::vector<int32_t>{1, 1, 2, 2, 3}));
  watcher.lines.clear();
  Run(cmd::kClearSelection);
  EXPECT_EQ(watcher.lines, (std::vector<int32_t>{1, 2, 3}));
  view->SetLineWatcher(nullptr);
}

}  // namespace
}  // namespace kibako::editor
