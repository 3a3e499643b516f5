// Paragraph word wrap: paragraphs re-broken between words (runs between spaces), with optional
// justification of the lines to the full width.
#pragma once

#include <cstdint>
#include <string>

#include "editor/dlist.h"

namespace kibako::editor {

// Whether `line` continues the paragraph of `previous` (the line before it). The line after a
// soft-wrapped line always does; the line after a closed line does only when it holds no control
// bytes besides TAB, filler, CR and LF and does not begin with a space, TAB, filler, CR or LF
// (so an empty or indented line starts a paragraph), and never after an empty line, which is a
// paragraph of its own.
bool ContinuesParagraph(const CUmeStringList::Node& previous, const CUmeStringList::Node& line);

// Widens a line of two or more words to `width` columns by inserting spaces, one per attempt,
// as many attempts as the line (without its line end) is short of the width; attempt n uses
// rule n mod 4 to choose the place:
//   0: after a "." followed by spaces, else the gap rule, else after "?", else after ",";
//   1: after ",", else the gap rule, else "?", else ".";
//   2: after "?", else the gap rule, else ".", else ",";
//   3: the gap rule, else "?", else ".", else ",".
// After a mark: among its occurrences followed by spaces and then a non-space, the one followed
// by the fewest spaces (the first on a tie). The gap rule: among the runs of spaces between two
// words, the shortest (rules 0 and 2 take the last on a tie, 1 and 3 the first); the space goes
// after the run's first space. An attempt that finds no place adds nothing. The result never
// passes `width`; TABs (tab stops every `tab` columns) keep their fillers right.
void JustifyLine(std::string& line, int32_t width, int32_t tab);

// Formats from the current line to the end of its paragraph: the words are laid out again so
// that none is split (a word wider than the line is cut by the line breaker), runs of spaces
// inside a line are kept, the spaces at a break stay at the end of the line before (so the text
// keeps its word separation), and the paragraph's line ends inside it become single spaces
// (none between double-byte characters). All lines but the paragraph's last are soft-wrapped
// and, with `justify`, justified. The cursor then goes to column 0 of the line after the
// paragraph, or of the paragraph's last line when none follows. Returns true when the current
// line changed. The caller checks the `WordWrap` setting and marks the document modified.
bool WordWrapParagraph(CUmeDList& list, bool justify);

// Formats the whole body paragraph after paragraph from its top; the cursor ends at column 0 of
// the last line.
void WordWrapBody(CUmeDList& list, bool justify);

}  // namespace kibako::editor
