// The display model of the editor view: the visible rows of the body as cells with colours and
// attributes, the view geometry derived from the font settings, and the scrolling rules, all
// without a window system, so that the GUI only paints what this computes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/dlist.h"

namespace kibako::editor {

// ---- Geometry ----

// The view's pixel geometry for a font of stored height `storedSize` (the `Size` setting:
// negative means character height without internal leading), the zoom rate `prop` in percent
// and the `LineSpacing` divisor.
struct DisplayGeometry {
  int fontHeight = 0;   // |stored height × prop / 100| (rounded toward zero), at least 5
  int lineSpacing = 0;  // fontHeight / divisor; 1 for the divisor 8
  int lineHeight = 0;   // fontHeight + lineSpacing
  int leftMargin = 0;   // |storedSize| × 3 / 2, at most 8
  int caretHeight = 0;  // fontHeight
  int caretWidth = 0;   // fontHeight / 8 + 1
};
// A divisor below 1 is taken as the default 5; prop below 1 as 100.
DisplayGeometry ComputeDisplayGeometry(int storedSize, int prop, int lineSpacingDivisor);

// Whole rows that fit into `clientHeight` pixels (0 when lineHeight is not positive).
int RowsThatFit(int clientHeight, int lineHeight);

// The vertical scroll bar runs from 1 to this value: the line count, at least 2.
int VerticalScrollMaximum(int32_t lineCount);

// The horizontal scroll offset (in columns) after a motion put the cursor at `cursorColumn`
// with `visibleColumns` columns on screen: past the right edge the offset grows in steps of 8
// (only when more than 10 columns are visible); at or past the left edge it shrinks one column
// at a time while above 0. Returns the new offset (never below 0).
int32_t FollowCursorHorizontally(int32_t offset, int32_t cursorColumn, int32_t visibleColumns);

// The first line to show so that `cursorLine` is inside `rows` rows starting at `topLine`
// (scrolling as little as possible). Requires: rows >= 1.
int32_t FollowCursorVertically(int32_t topLine, int32_t cursorLine, int32_t rows);

// The cursor column for a click at `column` of `line` (a CP932 display line): the start of the
// character that covers the column, the TAB for a click on its fillers, and at most the line's
// content length unless `freeCursor`.
int32_t CursorColumnForClick(std::string_view line, int32_t column, bool freeCursor);

// ---- Colours and the overlay ----

// A colour as the settings hold it: 0x00BBGGRR.
using DisplayColor = uint32_t;

// The screen colours (section `ColorSection`).
struct DisplayColors {
  DisplayColor text = 0x000000;
  DisplayColor textBk = 0xFFFFFF;
  DisplayColor cr = 0x000000;
  DisplayColor blockText = 0xFFFFFF;
  DisplayColor blockBk = 0x800000;
  DisplayColor markText = 0xFFFFFF;
  DisplayColor markBk = 0x800000;
};

// What the input method shows while the user composes: an overlay spliced into the anchor's
// line at the anchor column, never part of the body.
struct Composition {
  enum class SegmentKind : uint8_t { Raw, Converted, Target };
  struct Segment {
    int32_t start = 0;   // in characters of `text`
    int32_t length = 0;
    SegmentKind kind = SegmentKind::Raw;
  };

  int32_t lineIndex = 0;   // the anchor: the cursor's line and column when composing began
  int32_t column = 0;
  std::u32string text;     // the preedit; may hold characters CP932 lacks
  int32_t caretOffset = 0; // in characters of `text`
  bool caretHidden = false;
  std::vector<Segment> segments;  // characters outside every segment count as Raw

  bool IsActive() const { return !text.empty(); }
};

// Columns a character of the overlay takes: 1 for ASCII and half-width katakana, else 2.
int CellWidthOf(char32_t ch);

// The selection as the view holds it. Stream mode reads the lines' selection bits (0x01, 0x04,
// 0x08) with the start column (on the 0x04 line) and end column (on the 0x08 line).
struct DisplaySelection {
  enum class Mode : uint8_t { None, Stream, Rectangle };
  Mode mode = Mode::None;
  int32_t startColumn = 0;
  int32_t endColumn = 0;
  // Rectangle: lines firstLine..lastLine, columns leftColumn (inclusive) to rightColumn
  // (exclusive).
  int32_t firstLine = 0;
  int32_t lastLine = -1;
  int32_t leftColumn = 0;
  int32_t rightColumn = 0;
};

// ---- The model ----

// Attribute bits of a cell.
inline constexpr uint8_t kCellBlank = 0x01;         // TAB, filler or past the text: no glyph
inline constexpr uint8_t kCellContinuation = 0x02;  // right half of a double-width character
inline constexpr uint8_t kCellHardLineEnd = 0x04;   // the CR mark of a closed line (ShowCr)
inline constexpr uint8_t kCellSoftLineEnd = 0x08;   // the mark of a soft CR (LF) line end
inline constexpr uint8_t kCellPreeditRaw = 0x10;    // overlay: raw input (dotted underline)
inline constexpr uint8_t kCellPreeditConverted = 0x20;  // overlay: converted (solid underline)
inline constexpr uint8_t kCellPreeditTarget = 0x40;     // overlay: the target clause
inline constexpr uint8_t kCellPreedit =
    kCellPreeditRaw | kCellPreeditConverted | kCellPreeditTarget;

struct DisplayCell {
  char32_t ch = U' ';     // the character to draw (on the first cell of a wide character)
  uint8_t width = 1;      // 1 or 2 cells (the continuation cell has 1)
  uint8_t attributes = 0;
  DisplayColor foreground = 0;
  DisplayColor background = 0;
};

struct DisplayRow {
  int32_t lineIndex = 0;           // 0-based line of the body
  std::vector<DisplayCell> cells;  // from the view's left column, at most the visible columns
  DisplayColor fill = 0;           // background right of the cells
};

struct DisplayRequest {
  int32_t topLine = 0;      // first line shown
  int32_t rows = 1;         // rows on screen
  int32_t leftColumn = 0;   // horizontal scroll offset in columns
  int32_t columns = 80;     // visible columns
  bool showCr = true;
  DisplayColors colors;
  DisplaySelection selection;
  const Composition* composition = nullptr;  // null or inactive: no overlay
};

struct DisplayModel {
  std::vector<DisplayRow> rows;  // only rows that show a line (fewer at the end of the body)
  // The caret in view cells (row from the top, column from the left edge); valid when
  // caretVisible. While composing it stands inside the overlay at its caret offset.
  bool caretVisible = false;
  int32_t caretRow = 0;
  int32_t caretColumn = 0;
  // The start of the overlay in view cells, when one is shown (may lie off screen).
  bool hasComposition = false;
  int32_t compositionRow = 0;
  int32_t compositionColumn = 0;
};

// Builds the visible rows of `lines` (CP932 display lines). Characters become Unicode code
// points for drawing; bytes CP932 does not define become U+FFFD; the line's placeholder byte for
// NUL shows as U+2400. Colours: normal text in text/textBk, a marked line (0x10) in the mark
// colours, the selection in the block colours (the selection wins over a mark), line-end marks in
// the cr colour on the line's background.
DisplayModel BuildDisplayModel(const CUmeDList& lines, const DisplayRequest& request);

}  // namespace kibako::editor
