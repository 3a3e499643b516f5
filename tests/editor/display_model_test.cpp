// The display model: geometry from the font settings, scrolling rules, cells with their colours
// for text, tabs, line ends, selections and marks, and the input method's overlay.
#include "editor/display_model.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_test_util.h"

namespace kibako::editor {
namespace {

using test_util::FromNotation;

TEST(DisplayGeometryTest, HeightSpacingMarginAndCaret) {
  struct Case {
    int size, prop, spacing;
    int fontHeight, lineSpacing, lineHeight, leftMargin, caretWidth;
  };
  const Case cases[] = {
      {-15, 100, 5, 15, 3, 18, 8, 2},  // the defaults: 3 pixels between rows
      {-15, 100, 8, 15, 1, 16, 8, 2},  // 8 means one pixel, not 15 / 8
      {-15, 100, 2, 15, 7, 22, 8, 2},
      {-15, 150, 5, 22, 4, 26, 8, 3},  // 22.5 rounds toward zero
      {-4, 100, 5, 5, 1, 6, 6, 1},     // below 5 pixels the height is 5
      {-15, 10, 5, 5, 1, 6, 8, 1},     // a zoom that shrinks below 5 as well
      {-3, 50, 5, 5, 1, 6, 4, 1},      // the margin comes from the stored size, not the zoom
      {20, 100, 5, 20, 4, 24, 8, 3},   // a positive stored height counts by its size too
  };
  for (const Case& c : cases) {
    const DisplayGeometry g = ComputeDisplayGeometry(c.size, c.prop, c.spacing);
    EXPECT_EQ(g.fontHeight, c.fontHeight) << c.size << " " << c.prop;
    EXPECT_EQ(g.lineSpacing, c.lineSpacing) << c.size << " " << c.spacing;
    EXPECT_EQ(g.lineHeight, c.lineHeight) << c.size;
    EXPECT_EQ(g.leftMargin, c.leftMargin) << c.size;
    EXPECT_EQ(g.caretHeight, c.fontHeight);
    EXPECT_EQ(g.caretWidth, c.caretWidth) << c.size;
  }
  EXPECT_EQ(RowsThatFit(180, 18), 10);
  EXPECT_EQ(RowsThatFit(179, 18), 9);
  EXPECT_EQ(RowsThatFit(100, 0), 0);
}

TEST(DisplayScrollTest, RangesAndFollowingTheCursor) {
  EXPECT_EQ(VerticalScrollMaximum(0), 2);
  EXPECT_EQ(VerticalScrollMaximum(1), 2);  // one line still gets 1 to 2
  EXPECT_EQ(VerticalScrollMaximum(40), 40);

  struct Case {
    int32_t offset, cursor, visible, expected;
  };
  const Case cases[] = {
      {0, 20, 40, 0},    // visible: no change
      {0, 41, 40, 8},    // past the right edge: steps of 8
      {0, 57, 40, 24},
      {0, 15, 10, 0},    // 10 or fewer visible columns: no jump of 8
      {16, 16, 40, 15},  // at the left edge: one column back
      {16, 3, 40, 2},    // column - offset stays above 0
      {5, 0, 40, 0},
      {-3, 0, 40, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FollowCursorHorizontally(c.offset, c.cursor, c.visible), c.expected)
        << c.offset << " " << c.cursor << " " << c.visible;
  }
  EXPECT_EQ(FollowCursorVertically(10, 5, 20), 5);
  EXPECT_EQ(FollowCursorVertically(10, 29, 20), 10);
  EXPECT_EQ(FollowCursorVertically(10, 30, 20), 11);
}

TEST(DisplayClickTest, ClicksLandOnCharacterStarts) {
  const std::string line = FromNotation("a漢>~~b$");  // a, 漢 (2 bytes), TAB + 2 fillers, b
  EXPECT_EQ(CursorColumnForClick(line, 0, false), 0);
  EXPECT_EQ(CursorColumnForClick(line, 2, false), 1);  // the trail byte belongs to 漢
  EXPECT_EQ(CursorColumnForClick(line, 5, false), 3);  // a filler belongs to its TAB
  EXPECT_EQ(CursorColumnForClick(line, 6, false), 6);
  EXPECT_EQ(CursorColumnForClick(line, 30, false), 7);  // past the end: the line's end
  EXPECT_EQ(CursorColumnForClick(line, 30, true), 30);
  EXPECT_EQ(CursorColumnForClick(line, -2, false), 0);
}

class DisplayModelTest : public ::testing::Test {
 protected:
  void Load(std::string_view utf8Body) {
    lines_.RemoveAll();
    lines_.LoadLines(test_util::Cp(utf8Body));
  }
  DisplayModel Build() { return BuildDisplayModel(lines_, request_); }
  static std::u32string Glyphs(const DisplayRow& row) {
    std::u32string out;
    for (const DisplayCell& c : row.cells) {
      out += (c.attributes & (kCellBlank | kCellContinuation)) ? U'.' : c.ch;
    }
    return out;
  }

  CUmeDList lines_;
  DisplayRequest request_ = [] {
    DisplayRequest r;
    r.rows = 10;
    r.columns = 40;
    r.colors.text = 1;
    r.colors.textBk = 2;
    r.colors.cr = 3;
    r.colors.blockText = 4;
    r.colors.blockBk = 5;
    r.colors.markText = 6;
    r.colors.markBk = 7;
    return r;
  }();
};

TEST_F(DisplayModelTest, CellsOfTextTabsAndLineEnds) {
  Load("aｱ漢\tb\r\nsecond\r\n");
  DisplayModel m = Build();
  ASSERT_EQ(m.rows.size(), 2u);
  const DisplayRow& r = m.rows[0];
  // a, half-width ｱ, 漢 and its continuation, TAB with fillers to column 8, b, the CR mark.
  EXPECT_EQ(Glyphs(r), U"aｱ漢.....b ");
  EXPECT_EQ(r.cells[2].width, 2);
  EXPECT_TRUE(r.cells[3].attributes & kCellContinuation);
  EXPECT_TRUE(r.cells[4].attributes & kCellBlank);
  EXPECT_TRUE(r.cells.back().attributes & kCellHardLineEnd);
  EXPECT_EQ(r.cells.back().foreground, 3u);
  EXPECT_EQ(r.cells[0].foreground, 1u);
  EXPECT_EQ(r.cells[0].background, 2u);
  EXPECT_EQ(r.fill, 2u);

  request_.showCr = false;
  m = Build();
  EXPECT_EQ(Glyphs(m.rows[0]), U"aｱ漢.....b");
  EXPECT_EQ(m.rows[1].lineIndex, 1);
}

TEST_F(DisplayModelTest, ScrolledViewCutsWideCharactersToBlanks) {
  Load("漢字かな\r\n");
  request_.leftColumn = 1;  // starts in the middle of 漢
  request_.columns = 4;     // ends in the middle of かな's か
  const DisplayModel m = Build();
  EXPECT_EQ(Glyphs(m.rows[0]), U".字..");
  EXPECT_EQ(m.rows[0].cells.size(), 4u);

  request_.topLine = 1;
  request_.leftColumn = 0;
  EXPECT_TRUE(Build().rows.empty());  // past the last line there is nothing to show
}

TEST_F(DisplayModelTest, SelectionAndMarkColours) {
  Load("abcdef\r\nghij\r\nklmn\r\n");
  CUmeStringList::Node* l0 = lines_.NodeAt(0);
  CUmeStringList::Node* l1 = lines_.NodeAt(1);
  CUmeStringList::Node* l2 = lines_.NodeAt(2);
  // A stream selection from column 2 of line 0 to column 1 of line 2; line 1 is also marked.
  l0->flags = kLineInSelection | kLineSelectionBegins;
  l1->flags = kLineInSelection | kLineMarked;
  l2->flags = kLineInSelection | kLineSelectionEnds;
  request_.selection.mode = DisplaySelection::Mode::Stream;
  request_.selection.startColumn = 2;
  request_.selection.endColumn = 1;
  DisplayModel m = Build();
  auto bg = [&](int row, int col) { return m.rows[static_cast<size_t>(row)].cells[static_cast<size_t>(col)].background; };
  EXPECT_EQ(bg(0, 1), 2u);
  EXPECT_EQ(bg(0, 2), 5u);
  EXPECT_EQ(bg(0, 6), 5u);  // the line end inside the selection
  EXPECT_EQ(bg(1, 0), 5u);  // the selection wins over the mark
  EXPECT_EQ(m.rows[1].fill, 7u);
  EXPECT_EQ(bg(2, 0), 5u);
  EXPECT_EQ(bg(2, 1), 2u);

  // One line holding both ends selects only between the two columns.
  l0->flags = kLineInSelection | kLineSelectionBegins | kLineSelectionEnds;
  l1->flags = kLineMarked;
  l2->flags = 0;
  request_.selection.startColumn = 1;
  request_.selection.endColumn = 3;
  m = Build();
  EXPECT_EQ(bg(0, 0), 2u);
  EXPECT_EQ(bg(0, 1), 5u);
  EXPECT_EQ(bg(0, 2), 5u);
  EXPECT_EQ(bg(0, 3), 2u);
  EXPECT_EQ(bg(1, 0), 7u);
  EXPECT_EQ(m.rows[1].cells[0].foreground, 6u);

  // A rectangle: columns 1..2 of lines 1 and 2, whatever the flags say.
  l0->flags = l1->flags = 0;
  request_.selection = {};
  request_.selection.mode = DisplaySelection::Mode::Rectangle;
  request_.selection.firstLine = 1;
  request_.selection.lastLine = 2;
  request_.selection.leftColumn = 1;
  request_.selection.rightColumn = 3;
  m = Build();
  EXPECT_EQ(bg(0, 1), 2u);
  EXPECT_EQ(bg(1, 0), 2u);
  EXPECT_EQ(bg(1, 1), 5u);
  EXPECT_EQ(bg(2, 2), 5u);
  EXPECT_EQ(bg(2, 3), 2u);
}

TEST_F(DisplayModelTest, CaretFollowsCursorAndScroll) {
  Load("abc\r\ndef\r\n");
  lines_.SetCursor(lines_.NodeAt(1), 2);
  DisplayModel m = Build();
  EXPECT_TRUE(m.caretVisible);
  EXPECT_EQ(m.caretRow, 1);
  EXPECT_EQ(m.caretColumn, 2);
  request_.topLine = 1;
  request_.leftColumn = 1;
  m = Build();
  EXPECT_EQ(m.caretRow, 0);
  EXPECT_EQ(m.caretColumn, 1);
  request_.topLine = 2;
  EXPECT_FALSE(Build().caretVisible);

  CUmeDList empty;
  request_.topLine = 0;
  request_.leftColumn = 0;
  m = BuildDisplayModel(empty, request_);
  EXPECT_TRUE(m.rows.empty());
  EXPECT_TRUE(m.caretVisible);  // an empty body still has its caret at the start
}

TEST_F(DisplayModelTest, CompositionIsAnOverlayAtTheAnchor) {
  Load("ab\r\n");
  lines_.SetCursor(lines_.NodeAt(0), 1);
  Composition comp;
  comp.lineIndex = 0;
  comp.column = 1;
  comp.text = U"かん한";  // the overlay may hold characters CP932 lacks
  comp.caretOffset = 2;
  comp.segments = {{0, 2, Composition::SegmentKind::Target}, {2, 1, Composition::SegmentKind::Converted}};
  request_.composition = &comp;
  DisplayModel m = Build();
  EXPECT_EQ(Glyphs(m.rows[0]), U"aか.ん.한.b ");
  EXPECT_TRUE(m.rows[0].cells[1].attributes & kCellPreeditTarget);
  EXPECT_TRUE(m.rows[0].cells[5].attributes & kCellPreeditConverted);
  EXPECT_FALSE(m.rows[0].cells[7].attributes & kCellPreedit);
  EXPECT_TRUE(m.hasComposition);
  EXPECT_EQ(m.compositionRow, 0);
  EXPECT_EQ(m.compositionColumn, 1);
  EXPECT_EQ(m.caretColumn, 5);  // after two wide characters of the overlay
  EXPECT_EQ(lines_.BodyText(), test_util::Cp("ab\r\n"));

  comp.caretHidden = true;
  EXPECT_FALSE(Build().caretVisible);

  // An empty body shows the overlay on its first row; a free cursor's anchor past the end pads.
  CUmeDList empty;
  comp.caretHidden = false;
  comp.column = 0;
  m = BuildDisplayModel(empty, request_);
  ASSERT_EQ(m.rows.size(), 1u);
  EXPECT_EQ(Glyphs(m.rows[0]), U"か.ん.한.");
  comp.column = 4;
  m = Build();
  EXPECT_EQ(Glyphs(m.rows[0]), U"ab..か.ん.한. ");
  EXPECT_EQ(m.compositionColumn, 4);
}

TEST_F(DisplayModelTest, ControlBytesAndSoftLineEnds) {
  lines_.AddTail(std::string("a\x02", 2) + "\x0A");
  lines_.AddTail("\x85");  // a lone lead byte at the end of a soft-wrapped line
  const DisplayModel m = Build();
  EXPECT_EQ(m.rows[0].cells[1].ch, U'\u2400');
  EXPECT_TRUE(m.rows[0].cells[2].attributes & kCellSoftLineEnd);
  EXPECT_EQ(m.rows[1].cells.size(), 1u);  // a soft-wrapped line has no mark
  EXPECT_EQ(m.rows[1].cells[0].ch, U'\uFFFD');
}

}  // namespace
}  // namespace kibako::editor
