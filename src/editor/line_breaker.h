// The line breaker: where a display line wider than the line width is cut, with the kinsoku
// rules (hanging and pushing out), and the cut itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/kinsoku.h"

namespace kibako::editor {

// Where `line` (tabs already normalised) is cut for `width` columns, or npos when it is not cut.
// The rules, in order:
// - a line whose text without its line end fits the width is not cut;
// - the cut starts at `width`, or one byte earlier when that byte is a trail byte;
// - hanging: a character of kinLeft starting at the cut moves to the end of this line (only the
//   one character, even when the line then passes the width);
// - otherwise pushing out: a character of kinRight ending at the cut begins the next line (only
//   the one character, and never the line's first character);
// - a line keeps at least one character;
// - a cut at or past the end of the text is no cut.
// Fillers may follow the cut; they never begin the next line (see BreakLine). Pass NoKinsoku()
// for both sets when kinsoku is off. Requires: width >= 1.
size_t FindBreakPoint(std::string_view line, int width, const KinsokuSet& kinLeft,
                      const KinsokuSet& kinRight);

struct LineBreakResult {
  std::string remainder;     // what did not fit, without leading fillers; empty when not cut
  bool cursorMoved = false;  // the cursor now counts from the start of the remainder
};

// Normalises the tabs of `line` and cuts it where FindBreakPoint says; `line` keeps the head.
// The fillers after the cut are dropped; the remainder starts at the next other byte, with its
// tabs normalised from its own start. When nothing but those fillers and the line end follows
// the cut, the line loses the fillers, keeps its line end, and nothing is returned (a TAB at the
// width ends at the line's end). A cursor (optional) at or beyond the cut moves into the
// remainder; elsewhere it follows the tab normalisation. Requires: width >= 1, tab >= 1.
LineBreakResult BreakLine(std::string& line, int width, int32_t* cursorColumn, int tab,
                          const KinsokuSet& kinLeft, const KinsokuSet& kinRight);

}  // namespace kibako::editor
