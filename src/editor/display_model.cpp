// Builds the visible cells of the editor view from the display lines, and the view geometry.
#include "editor/display_model.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "editor/line_encoding.h"
#include "platform/byte_kind.h"
#include "platform/cp932.h"

namespace kibako::editor {

// ---- Geometry ----

DisplayGeometry ComputeDisplayGeometry(int storedSize, int prop, int lineSpacingDivisor) {
  // Settings below 1 fall back to the defaults 100 percent and divisor 5.
  if (prop < 1) prop = 100;
  if (lineSpacingDivisor < 1) lineSpacingDivisor = 5;
  DisplayGeometry g;
  // Integer division truncates toward zero, as the font height is rounded.
  int height = static_cast<int>(static_cast<long long>(storedSize) * prop / 100);
  if (std::abs(height) < 5) height = -5;
  g.fontHeight = std::abs(height);
  // The divisor 8 stands for the smallest spacing, one pixel, not height / 8.
  g.lineSpacing = lineSpacingDivisor == 8 ? 1 : g.fontHeight / lineSpacingDivisor;
  g.lineHeight = g.fontHeight + g.lineSpacing;
  // storedSize −12 gives 18, capped at 8; storedSize 4 gives 6.
  g.leftMargin = std::min(std::abs(storedSize) * 3 / 2, 8);
  g.caretHeight = g.fontHeight;
  g.caretWidth = g.fontHeight / 8 + 1;
  return g;
}

int RowsThatFit(int clientHeight, int lineHeight) {
  // A non-positive height yields 0 rows instead of a division by zero or a negative count.
  if (lineHeight <= 0 || clientHeight <= 0) return 0;
  return clientHeight / lineHeight;
}

int VerticalScrollMaximum(int32_t lineCount) { return std::max<int32_t>(lineCount, 2); }

// Example: offset 0, cursor 95 and 80 visible columns step the offset to 8 and then 16 (95 − 16 =
// 79). For cursor 16 at offset 16, the offset drops to 15, so the cursor stays one column inside
// the left edge.
int32_t FollowCursorHorizontally(int32_t offset, int32_t cursorColumn, int32_t visibleColumns) {
  offset = std::max<int32_t>(offset, 0);
  if (visibleColumns > 10) {
    while (cursorColumn - offset > visibleColumns) offset += 8;
  }
  while (cursorColumn - offset <= 0 && offset > 0) --offset;
  return offset;
}

// A cursor above the view becomes the top line. A cursor below it becomes the last row: top 10, 20
// rows and cursor 35 give 16.
int32_t FollowCursorVertically(int32_t topLine, int32_t cursorLine, int32_t rows) {
  rows = std::max<int32_t>(rows, 1);
  if (cursorLine < topLine) return std::max<int32_t>(cursorLine, 0);
  if (cursorLine >= topLine + rows) return cursorLine - rows + 1;
  return topLine;
}

int32_t CursorColumnForClick(std::string_view line, int32_t column, bool freeCursor) {
  if (column < 0) column = 0;
  const auto content = static_cast<int32_t>(ContentLength(line));
  // A click past the content keeps its column with the free cursor and snaps to the content's end
  // otherwise.
  if (column >= content) return freeCursor ? column : content;
  auto start = static_cast<int32_t>(CharStartAt(line, static_cast<size_t>(column)));
  // Fillers belong to the TAB before them: the cursor never stands on one.
  while (start > 0 && line[static_cast<size_t>(start)] == kFillerByte) --start;
  return start;
}

// ---- Cells ----

int CellWidthOf(char32_t ch) {
  // These widths equal the character's CP932 byte count, so overlay and body columns line up.
  if (ch < 0x80) return 1;
  if (ch >= 0xFF61 && ch <= 0xFF9F) return 1;  // half-width katakana
  return 2;
}

namespace {

// Takes the payload bits of the lead byte and up to three continuation bytes; a missing
// continuation byte counts as 0.
char32_t FirstCodePoint(std::string_view utf8) {
  if (utf8.empty()) return U'\uFFFD';
  const auto b0 = static_cast<unsigned char>(utf8[0]);
  auto cont = [&](size_t i) -> char32_t {
    return i < utf8.size() ? static_cast<char32_t>(static_cast<unsigned char>(utf8[i]) & 0x3F) : 0;
  };
  if (b0 < 0x80) return b0;
  if ((b0 & 0xE0) == 0xC0) return (static_cast<char32_t>(b0 & 0x1F) << 6) | cont(1);
  if ((b0 & 0xF0) == 0xE0) return (static_cast<char32_t>(b0 & 0x0F) << 12) | (cont(1) << 6) | cont(2);
  return (static_cast<char32_t>(b0 & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
}

// The code point drawn for one CP932 character of a line.
char32_t DrawnChar(std::string_view bytes) {
  // Single control bytes other than the NUL mark are drawn as U+FFFD. All other characters go
  // through Cp932ToUtf8 and keep its first code point.
  const auto b = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 1) {
    if (b == static_cast<unsigned char>(kNulMark)) return U'\u2400';
    if (b < 0x20 || b == 0x7F) return U'\uFFFD';
    if (b < 0x80) return b;
  }
  return FirstCodePoint(platform::Cp932ToUtf8(bytes));
}

// One character of a row before it is cut to the visible columns.
struct Item {
  char32_t ch;
  uint8_t width;
  uint8_t attributes;
  int32_t byteColumn;  // the body column it stands at; -1 for overlay characters
};

Composition::SegmentKind KindAt(const Composition& c, int32_t index) {
  // The first segment that covers the index wins.
  for (const Composition::Segment& s : c.segments) {
    if (index >= s.start && index < s.start + s.length) return s.kind;
  }
  return Composition::SegmentKind::Raw;
}

uint8_t PreeditAttribute(Composition::SegmentKind kind) {
  switch (kind) {
    case Composition::SegmentKind::Converted: return kCellPreeditConverted;
    case Composition::SegmentKind::Target: return kCellPreeditTarget;
    default: return kCellPreeditRaw;
  }
}

bool InSelection(const DisplaySelection& sel, uint32_t flags, int32_t lineIndex, int32_t column,
                 int32_t width) {
  switch (sel.mode) {
    // Stream mode: the line where the selection begins starts at startColumn, the line where it
    // ends stops before endColumn, and lines in between are selected whole.
    case DisplaySelection::Mode::Stream: {
      if ((flags & kLineInSelection) == 0) return false;
      const int32_t from = (flags & kLineSelectionBegins) ? sel.startColumn : 0;
      const int32_t to = (flags & kLineSelectionEnds) ? sel.endColumn : INT32_MAX;
      return column >= from && column < to;
    }
    case DisplaySelection::Mode::Rectangle:
      // A wide character counts when any of its cells lies inside the block.
      return lineIndex >= sel.firstLine && lineIndex <= sel.lastLine &&
             column + width > sel.leftColumn && column < sel.rightColumn;
    default:
      return false;
  }
}

}  // namespace

// Each row is first built as items: body characters keep their byte column, and the overlay is
// spliced in at the anchor column. The items are then cut to the columns from left to left +
// columns. The overlay pushes the body characters after it right by its width.
DisplayModel BuildDisplayModel(const CUmeDList& lines, const DisplayRequest& request) {
  DisplayModel model;
  const DisplayColors& colors = request.colors;
  const Composition* comp =
      request.composition != nullptr && request.composition->IsActive() ? request.composition : nullptr;
  const int32_t columns = std::max<int32_t>(request.columns, 0);
  const int32_t left = std::max<int32_t>(request.leftColumn, 0);

  std::vector<Item> items;
  auto buildRow = [&](std::string_view text, uint32_t flags, int32_t row) {
    const int32_t lineIndex = request.topLine + row;
    const auto content = static_cast<int32_t>(ContentLength(text));
    const bool marked = (flags & kLineMarked) != 0;

    items.clear();
    const bool composingHere = comp != nullptr && comp->lineIndex == lineIndex;
    int32_t overlayStart = -1;  // the row column where the overlay begins
    int32_t rowColumn = 0;
    auto addOverlay = [&] {
      // A free cursor past the line's end puts the anchor beyond its text: blanks fill the gap.
      while (rowColumn < comp->column) {
        items.push_back({U' ', 1, kCellBlank, rowColumn});
        ++rowColumn;
      }
      overlayStart = rowColumn;
      for (size_t i = 0; i < comp->text.size(); ++i) {
        const char32_t ch = comp->text[i];
        const auto w = static_cast<uint8_t>(CellWidthOf(ch));
        items.push_back({ch, w, PreeditAttribute(KindAt(*comp, static_cast<int32_t>(i))), -1});
        rowColumn += w;
      }
    };
    for (int32_t pos = 0; pos < content;) {
      // The overlay goes before the first body character that starts at or after the anchor
      // column.
      if (composingHere && overlayStart < 0 && pos >= comp->column) addOverlay();
      const char c = text[static_cast<size_t>(pos)];
      if (c == kTabByte || c == kFillerByte) {
        // A TAB or filler is one blank cell that keeps its byte column, so the selection can cover
        // it.
        items.push_back({U' ', 1, kCellBlank, pos});
        ++pos;
        ++rowColumn;
        continue;
      }
      const auto n = static_cast<int32_t>(platform::CharLengthAt(text, static_cast<size_t>(pos)));
      const char32_t ch = DrawnChar(text.substr(static_cast<size_t>(pos), static_cast<size_t>(n)));
      items.push_back({ch, static_cast<uint8_t>(n), 0, pos});
      pos += n;
      rowColumn += n;
    }
    // An anchor at or past the content's end puts the overlay after the text, padded by blanks in
    // addOverlay.
    if (composingHere && overlayStart < 0) addOverlay();
    // The line-end mark takes one cell at byte column `content`: a hard end when the last byte is
    // CR, otherwise soft.
    if (request.showCr && IsClosedLine(text)) {
      const uint8_t mark = text.back() == kCrByte ? kCellHardLineEnd : kCellSoftLineEnd;
      items.push_back({U' ', 1, mark, content});
    }

    DisplayRow out;
    out.lineIndex = lineIndex;
    out.fill = marked ? colors.markBk : colors.textBk;
    int32_t column = 0;
    for (const Item& item : items) {
      // The selection is tested by body byte column; overlay cells, with byteColumn −1 and a
      // preedit bit, are never selected.
      const bool selected =
          item.byteColumn >= 0 && (item.attributes & kCellPreedit) == 0 &&
          InSelection(request.selection, flags, lineIndex, item.byteColumn, item.width);
      DisplayColor fg = marked ? colors.markText : colors.text;
      DisplayColor bg = out.fill;
      if (selected) {
        fg = colors.blockText;
        bg = colors.blockBk;
      }
      // The line-end mark always takes the cr colour, even when selected.
      if (item.attributes & (kCellHardLineEnd | kCellSoftLineEnd)) fg = colors.cr;
      // `column` counts cells from the row's start; cells before `left` are skipped and the loop
      // stops at the right edge.
      for (int32_t k = 0; k < item.width; ++k, ++column) {
        if (column < left) continue;
        if (column >= left + columns) break;
        DisplayCell cell;
        cell.foreground = fg;
        cell.background = bg;
        cell.attributes = item.attributes;
        // Example: left 10 and columns 80. A wide character at 9 shows only its second cell, at
        // 10, which is blank. One at 89 fails 89 + 2 <= 90, so its first cell is blank and the
        // second is cut.
        if (k == 0 && column + item.width <= left + columns) {
          cell.ch = item.ch;
          cell.width = item.width;
        } else if (k == 0 || column == left) {
          // A wide character cut by the left or right edge shows as blank cells.
          cell.attributes |= kCellBlank;
        } else {
          cell.attributes |= kCellContinuation;
        }
        out.cells.push_back(cell);
      }
    }
    if (composingHere) {
      model.hasComposition = true;
      model.compositionRow = row;
      // Relative to the left edge; negative when the overlay starts left of the view.
      model.compositionColumn = overlayStart - left;
    }
    model.rows.push_back(std::move(out));
  };
  const CUmeStringList::Node* node = lines.NodeAt(std::max<int32_t>(request.topLine, 0));
  // Rows stop where the lines end, so model.rows may be shorter than request.rows.
  for (int32_t row = 0; node != nullptr && row < request.rows; ++row, node = node->Next()) {
    buildRow(node->text, node->flags, row);
  }
  // An empty body shows the overlay on the first row, where the typed text will go.
  if (lines.IsEmpty() && comp != nullptr && request.topLine == 0 && request.rows > 0) {
    buildRow({}, 0, 0);
  }

  // The caret: at the cursor, or inside the overlay at its caret offset.
  const int32_t cursorLine = comp != nullptr ? comp->lineIndex : lines.CurrentLineIndex();
  int32_t caretColumn = comp != nullptr ? comp->column : lines.CursorColumn();
  if (comp != nullptr) {
    const auto upTo = std::clamp<int32_t>(comp->caretOffset, 0, static_cast<int32_t>(comp->text.size()));
    for (int32_t i = 0; i < upTo; ++i) caretColumn += CellWidthOf(comp->text[static_cast<size_t>(i)]);
  }
  model.caretRow = cursorLine - request.topLine;
  model.caretColumn = caretColumn - left;
  // The caret may stand at column == columns, just after the last visible cell.
  model.caretVisible = !lines.IsEmpty() && model.caretRow >= 0 && model.caretRow < request.rows &&
                       model.caretColumn >= 0 && model.caretColumn <= columns &&
                       !(comp != nullptr && comp->caretHidden);
  // With an empty body, row 0 is used whatever the current line index is.
  if (lines.IsEmpty() && request.topLine == 0 && request.rows > 0) {
    // An empty body still shows the caret at its start.
    model.caretVisible = !(comp != nullptr && comp->caretHidden);
    model.caretRow = 0;
    model.caretColumn = caretColumn - left;
  }
  return model;
}

}  // namespace kibako::editor
