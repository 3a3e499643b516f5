// The view's selection: a stream of text or a rectangle of columns, held as two ends, and the
// selection bits that a stream selection keeps in the flags words of its lines.
#pragma once

#include <algorithm>
#include <cstdint>

#include "editor/string_list.h"
#include "editor/text_range.h"

namespace kibako::editor {

// Values as stored in undo records: 0 none, 1 stream, 2 rectangular.
enum class SelectionMode : int32_t { None = 0, Stream = 1, Rectangular = 2 };

// The three bits of a line's flags word that a stream selection sets.
inline constexpr uint32_t kSelectionBits = kLineInSelection | kLineSelectionBegins | kLineSelectionEnds;

// One end of a selection.
struct SelectionEnd {
  int32_t line = 0;
  int32_t column = 0;
  // The line's node; nullptr when the line was removed or re-laid out since, and must be found
  // again from `line`.
  CUmeStringList::Node* node = nullptr;

  TextPos Pos() const { return {line, column}; }
};

// The anchor is where the selection began; the end is the cursor's side. In stream mode the text
// between the ordered ends is selected (Start to Finish); in rectangular mode the columns between
// the two ends' columns over the lines between their lines.
struct Selection {
  SelectionMode mode = SelectionMode::None;
  SelectionEnd anchor;
  SelectionEnd end;

  bool IsActive() const { return mode != SelectionMode::None; }
  bool IsStream() const { return mode == SelectionMode::Stream; }
  bool IsRectangular() const { return mode == SelectionMode::Rectangular; }
  TextPos Start() const { return std::min(anchor.Pos(), end.Pos()); }
  TextPos Finish() const { return std::max(anchor.Pos(), end.Pos()); }
  int32_t FirstLine() const { return std::min(anchor.line, end.line); }
  int32_t LastLine() const { return std::max(anchor.line, end.line); }
  int32_t LeftColumn() const { return std::min(anchor.column, end.column); }
  int32_t RightColumn() const { return std::max(anchor.column, end.column); }
};

// The selection bits of line `line` in a stream selection over lines startLine..finishLine: 0x01
// on every line of it, 0x04 on the first, 0x08 on the last (all three on a one-line selection),
// none outside.
uint32_t StreamSelectionBits(int32_t line, int32_t startLine, int32_t finishLine);

// Gives `count` lines from `node` (line index `line`) the bits of a stream selection over
// startLine..finishLine; the other bits of their flags stay. Returns the range of lines whose
// flags changed through *firstChanged / *lastChanged (-1 when none).
void ApplyStreamSelectionBits(CUmeStringList::Node* node, int32_t line, int32_t count,
                              int32_t startLine, int32_t finishLine, int32_t* firstChanged,
                              int32_t* lastChanged);

}  // namespace kibako::editor
