// The byte encoding of one display line: line ends, tab fillers, and the line's external text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/byte_kind.h"

namespace kibako::editor {

// Bytes with a meaning of their own inside a line.
inline constexpr char kTabByte = '\x09';
inline constexpr char kFillerByte = '\x01';  // follows a TAB up to the next tab stop, nowhere else
inline constexpr char kNulMark = '\x02';     // stands for a byte a line cannot hold (NUL, ...)
inline constexpr char kCrByte = '\x0D';      // hard line end, as the last byte only
inline constexpr char kLfByte = '\x0A';      // the soft-CR line end, as the last byte only
inline constexpr char kEofByte = '\x1A';     // ends loaded text

inline bool IsLineEndByte(char c) { return c == kCrByte || c == kLfByte; }

// A closed line ends in CR or LF (its paragraph ends there); any other line is soft-wrapped and
// its text continues on the next line.
inline bool IsClosedLine(std::string_view line) {
  return !line.empty() && IsLineEndByte(line.back());
}

// Length in bytes (= columns) without the line end.
inline size_t ContentLength(std::string_view line) {
  return line.size() - (IsClosedLine(line) ? 1 : 0);
}

// Fillers that follow a TAB standing at `column` with a stop every `tab` columns, so that the TAB
// reaches the next stop. Requires: tab >= 1, column >= 0.
inline int FillersAfterTab(size_t column, int tab) {
  return tab - 1 - static_cast<int>(column % static_cast<size_t>(tab));
}

// Byte length (1 or 2) of the character starting at `pos`. Requires: pos < line.size() and pos
// is not a trail byte.
inline size_t CharBytesAt(std::string_view line, size_t pos) {
  return platform::CharLengthAt(line, pos);
}

// Code of the character starting at `pos`: the byte for a single-byte character, lead << 8 |
// trail for a double-byte one. Sets *length to 1 or 2. Requires as CharBytesAt.
uint16_t CharCodeAt(std::string_view line, size_t pos, size_t* length);

// Start of the character that covers byte `pos` (pos itself, or pos - 1 for a trail byte).
// Scans from the start of the line. Requires: pos <= line.size().
size_t CharStartAt(std::string_view line, size_t pos);

// Whether the line holds a TAB or a filler.
inline bool HasTabBytes(std::string_view line) {
  return line.find(kTabByte) != std::string_view::npos ||
         line.find(kFillerByte) != std::string_view::npos;
}

// Drops every filler and puts after each TAB the fillers up to the next stop, counted from the
// start of `line`. When cursorColumn is given it is moved with the text it stood before (a
// column beyond the end keeps its distance from the end). Requires: tab >= 1.
void NormalizeTabs(std::string& line, int tab, int32_t* cursorColumn = nullptr);

// Appends the external form of a line: fillers dropped, a final CR or LF written as CR LF. With
// tabsAsSpaces every TAB and filler becomes one space instead, which keeps the columns.
void AppendLineText(std::string_view line, bool tabsAsSpaces, std::string* out);

inline std::string LineToText(std::string_view line, bool tabsAsSpaces = false) {
  std::string out;
  AppendLineText(line, tabsAsSpaces, &out);
  return out;
}

// Size of the external form (without tabsAsSpaces).
size_t LineTextSize(std::string_view line);

}  // namespace kibako::editor
