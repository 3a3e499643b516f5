// The line breaker.
#include "editor/line_breaker.h"

#include <algorithm>

#include "editor/line_encoding.h"

namespace kibako::editor {

size_t FindBreakPoint(std::string_view line, int width, const KinsokuSet& kinLeft,
                      const KinsokuSet& kinRight) {
  const size_t content = ContentLength(line);
  const size_t w = static_cast<size_t>(std::max(width, 1));
  // The line end takes no column: a full line keeps its CR on the same node.
  if (content <= w) return std::string_view::npos;

  // Scan character starts up to the width: `p` becomes the start of the character that covers
  // byte w (so a double-byte character is never split) and `lastStart` the start of the one
  // before it.
  size_t p = 0;
  size_t lastStart = std::string_view::npos;
  while (p < w) {
    const size_t next = p + CharBytesAt(line, p);
    if (next > w) break;
    lastStart = p;
    p = next;
  }

  size_t nextLength = 0;
  const uint16_t next = CharCodeAt(line, p, &nextLength);
  if (kinLeft.Contains(next)) {
    p += nextLength;
  } else if (lastStart != std::string_view::npos && lastStart > 0) {
    size_t lastLength = 0;
    if (kinRight.Contains(CharCodeAt(line, lastStart, &lastLength))) p = lastStart;
  }
  if (p == 0) p = CharBytesAt(line, 0);
  if (p >= content) return std::string_view::npos;
  return p;
}

LineBreakResult BreakLine(std::string& line, int width, int32_t* cursorColumn, int tab,
                          const KinsokuSet& kinLeft, const KinsokuSet& kinRight) {
  NormalizeTabs(line, tab, cursorColumn);
  LineBreakResult result;
  const size_t p = FindBreakPoint(line, width, kinLeft, kinRight);
  if (p == std::string::npos) return result;
  const size_t content = ContentLength(line);
  size_t q = p;
  while (q < content && line[q] == kFillerByte) ++q;
  if (q >= content) {
    // Only the fillers of a TAB reach past the cut: they are dropped (the TAB ends at the line's
    // end) and the line keeps its line end, so no line ever begins with fillers or holds
    // nothing but a line end that belongs to the text before it.
    if (cursorColumn && *cursorColumn > static_cast<int32_t>(p)) {
      const auto beyond = static_cast<int32_t>(*cursorColumn) - static_cast<int32_t>(content);
      *cursorColumn = static_cast<int32_t>(p) + std::max(beyond, 0);
    }
    line.erase(p, content - p);
    return result;
  }
  result.remainder.assign(line, q, std::string::npos);
  NormalizeTabs(result.remainder, tab);
  line.resize(p);
  if (cursorColumn && *cursorColumn >= static_cast<int32_t>(p)) {
    *cursorColumn = std::max<int32_t>(*cursorColumn - static_cast<int32_t>(q), 0);
    result.cursorMoved = true;
  }
  return result;
}

}  // namespace kibako::editor
