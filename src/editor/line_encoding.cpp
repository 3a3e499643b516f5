// Tab fillers, character codes and the external form of display lines.
#include "editor/line_encoding.h"

#include <algorithm>

namespace kibako::editor {

// For a single byte the code is the byte itself, so single-byte codes never exceed 0xFF.
uint16_t CharCodeAt(std::string_view line, size_t pos, size_t* length) {
  const size_t n = CharBytesAt(line, pos);
  *length = n;
  const auto lead = static_cast<uint8_t>(line[pos]);
  if (n == 1) return lead;
  return static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(line[pos + 1]));
}

// The scan starts at the line start because a trail byte can only be recognised by walking lead
// bytes from there. A lead byte in the last position counts as one byte.
size_t CharStartAt(std::string_view line, size_t pos) {
  size_t i = 0;
  while (i < pos) {
    const size_t next = i + (platform::IsLeadByte(line[i]) && i + 1 < line.size() ? 2 : 1);
    if (next > pos) return i;
    i = next;
  }
  return pos;
}

void NormalizeTabs(std::string& line, int tab, int32_t* cursorColumn) {
  if (!HasTabBytes(line)) return;
  tab = std::max(tab, 1);
  const size_t oldSize = line.size();
  const size_t cursor = cursorColumn ? static_cast<size_t>(std::max(*cursorColumn, 0)) : 0;
  // Without a cursor, placed starts true and the cursor step is skipped.
  bool placed = cursorColumn == nullptr;
  size_t newCursor = 0;
  std::string out;
  out.reserve(line.size() + static_cast<size_t>(tab));
  for (size_t i = 0; i < oldSize; ++i) {
    const char c = line[i];
    if (c == kFillerByte) continue;
    // The cursor stays in front of the same non-filler byte; one that stood on a filler lands
    // after the fillers of its TAB.
    if (!placed && i >= cursor) {
      newCursor = out.size();
      placed = true;
    }
    out.push_back(c);
    // out.size() - 1 is the TAB's column in the new text. With tab 4, a TAB at column 1 gets 2
    // fillers, so the next byte lands at column 4.
    if (c == kTabByte)
      out.append(static_cast<size_t>(FillersAfterTab(out.size() - 1, tab)), kFillerByte);
  }
  // A cursor at or past the old end keeps its distance beyond it: old size 5 with cursor 7 gives
  // the new size plus 2.
  if (!placed) newCursor = out.size() + (cursor > oldSize ? cursor - oldSize : 0);
  if (cursorColumn) *cursorColumn = static_cast<int32_t>(newCursor);
  line.swap(out);
}

void AppendLineText(std::string_view line, bool tabsAsSpaces, std::string* out) {
  const size_t content = ContentLength(line);
  for (size_t i = 0; i < content; ++i) {
    const char c = line[i];
    if (tabsAsSpaces && (c == kTabByte || c == kFillerByte)) {
      out->push_back(' ');
    } else if (c != kFillerByte) {
      out->push_back(c);
    }
  }
  // Both a hard CR and a soft LF line end are written as CR LF; a soft-wrapped line gets nothing.
  if (content < line.size()) out->append("\r\n");
}

size_t LineTextSize(std::string_view line) {
  const size_t content = ContentLength(line);
  const size_t fillers = static_cast<size_t>(
      std::count(line.begin(), line.begin() + static_cast<ptrdiff_t>(content), kFillerByte));
  // The 2 counts the CR LF that AppendLineText writes. For "a", TAB, two fillers and CR, content
  // is 4 and there are 2 fillers, giving 2 + 2 = 4.
  return content - fillers + (content < line.size() ? 2 : 0);
}

}  // namespace kibako::editor
