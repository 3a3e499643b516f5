// Text between places of the display lines: the stream and external text of a range, the text
// of a rectangle of columns, and counts of text bytes that stay valid while lines re-break.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/string_list.h"

namespace kibako::editor {

// A place in the body: a 0-based line index and a byte column of that line.
struct TextPos {
  int32_t line = 0;
  int32_t column = 0;
  friend bool operator==(const TextPos&, const TextPos&) = default;
  friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

// Bytes of a line without its fillers; a line end counts as one byte. These counts do not change
// when text moves between soft-wrapped lines, so a place counted from the start of a line that
// an edit does not touch stays valid across the re-break.
size_t StreamLength(std::string_view line);
// Bytes other than fillers in line[0, column); a column past the line counts as its size.
size_t StreamLengthBefore(std::string_view line, size_t column);
// The column before which `count` bytes other than fillers lie (never on a filler: the column
// of the byte that follows them). A count at or beyond StreamLength gives the line's size.
size_t ColumnOfStreamCount(std::string_view line, size_t count);

// Characters of CP932 text: a double-byte character, a CR LF pair and any other byte count one.
int32_t CountChars(std::string_view text);

// Bytes of the leading run of blanks of a line: spaces, TABs with their fillers, full-width
// spaces. Its width in columns is the same number.
size_t LeadingBlankBytes(std::string_view line);

// The text from `from` to `to` (from <= to); `first` is the node of line from.line. Columns past
// a line's size count as its size, so a range that ends past a line end includes it. Stream
// form: fillers dropped, each line end as its one byte (CR or LF). External form: fillers
// dropped, each line end as CR LF.
std::string RangeText(const CUmeStringList::Node* first, TextPos from, TextPos to, bool external);

// The byte bounds [*from, *to) of the columns [left, right) of a rectangle on one line: a bound
// that falls on a trail byte moves one byte right, and neither passes the line's text (its line
// end is never inside). *from <= *to.
void RectangleBounds(std::string_view line, int32_t left, int32_t right, size_t* from, size_t* to);

// The text of a rectangle: for `lineCount` lines from `first`, the bytes within RectangleBounds
// with every TAB and filler as a space (so the columns stay aligned), each row ending in CR LF.
std::string RectangleText(const CUmeStringList::Node* first, int32_t lineCount, int32_t left,
                          int32_t right);

}  // namespace kibako::editor
