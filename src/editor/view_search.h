// Searching over an EditorView: places of the view as places of the body, searching from the
// cursor, selecting what was found, and telling whether the selection still is a match.
#pragma once

#include <cstdint>
#include <optional>

#include "editor/editor_view.h"
#include "editor/text_search.h"

namespace kibako::editor {

// The line node of a line index (clamped into the body), walked to from the nearest of the
// cursor, the head and the tail; nullptr for an empty body.
CUmeStringList::Node* NodeNear(const CUmeDList& lines, int32_t index);

// The cursor as a place of the body. Requires: the body has a line.
BodyPosition CursorPosition(EditorView& view);
// A place of the view (line clamped into the body). Requires: the body has a line.
BodyPosition PositionAt(EditorView& view, TextPos pos);
inline TextPos ToTextPos(const BodyPosition& p) { return {p.lineIndex, p.column}; }
// A place past the end of a line that another line follows, as the start of that line.
TextPos NormalizedEnd(EditorView& view, TextPos pos);

// Searches from `from` (see TextSearch::Find); nullopt also for an empty body.
std::optional<TextMatch> FindFrom(EditorView& view, TextSearch& search, TextPos from,
                                  SearchDirection direction, bool repeat);

// Shows a found text: the cursor goes to its start and the text is selected (the anchor at its
// end), scrolled into view; an empty match only moves the cursor.
void SelectMatch(EditorView& view, const TextMatch& match);

// The text the view has selected, when it is (still) exactly a match of `search` (the user may
// have moved or edited since it was found); nullopt otherwise.
std::optional<TextMatch> SelectedMatch(EditorView& view, TextSearch& search);

}  // namespace kibako::editor
