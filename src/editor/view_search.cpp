// Searching over an EditorView: places, searches from the cursor and the selected match.
#include "editor/view_search.h"

#include <algorithm>
#include <cstdlib>

namespace kibako::editor {

CUmeStringList::Node* NodeNear(const CUmeDList& lines, int32_t index) {
  const int32_t count = lines.Count();
  if (count == 0) return nullptr;
  index = std::clamp(index, 0, count - 1);
  // Searches and replacements move in small steps from the cursor; walking from it keeps every
  // step short, where counting from the head would cost the whole body each time.
  CUmeStringList::Node* node = lines.Head();
  int32_t at = 0;
  int32_t best = index;
  if (count - 1 - index < best) {
    node = lines.Tail();
    at = count - 1;
    best = count - 1 - index;
  }
  if (lines.CurrentLine() != nullptr && std::abs(index - lines.CurrentLineIndex()) < best) {
    node = lines.CurrentLine();
    at = lines.CurrentLineIndex();
  }
  for (; at < index; ++at) node = node->Next();
  for (; at > index; --at) node = node->Prev();
  return node;
}

BodyPosition CursorPosition(EditorView& view) {
  const CUmeDList& lines = view.lines();
  if (lines.CurrentLine() != nullptr) {
    return {lines.CurrentLine(), lines.CurrentLineIndex(), lines.CursorColumn()};
  }
  return {lines.Head(), 0, 0};
}

BodyPosition PositionAt(EditorView& view, TextPos pos) {
  const CUmeDList& lines = view.lines();
  const int32_t index = std::clamp(pos.line, 0, std::max(lines.Count() - 1, 0));
  return {NodeNear(lines, index), index, std::max(pos.column, 0)};
}

TextPos NormalizedEnd(EditorView& view, TextPos pos) {
  const BodyPosition p = PositionAt(view, pos);
  if (p.line == nullptr) return pos;
  if (static_cast<size_t>(p.column) >= p.line->text.size() && p.line->Next() != nullptr) {
    return {p.lineIndex + 1, 0};
  }
  return {p.lineIndex, p.column};
}

std::optional<TextMatch> FindFrom(EditorView& view, TextSearch& search, TextPos from,
                                  SearchDirection direction, bool repeat) {
  const BodyPosition start = PositionAt(view, from);
  if (start.line == nullptr) return std::nullopt;
  return search.Find(start, direction, repeat);
}

void SelectMatch(EditorView& view, const TextMatch& match) {
  if (match.start == match.end) {
    view.ClearSelection();
    view.MoveCursorTo(ToTextPos(match.start));
    return;
  }
  // The cursor stands at the start, so that searching on skips exactly this place.
  view.SelectText(ToTextPos(match.end), ToTextPos(match.start));
}

std::optional<TextMatch> SelectedMatch(EditorView& view, TextSearch& search) {
  const Selection& s = view.selection();
  if (!s.IsStream()) return std::nullopt;
  const BodyPosition start = PositionAt(view, s.Start());
  if (start.line == nullptr) return std::nullopt;
  std::optional<TextMatch> match = search.MatchAt(start);
  if (!match || match->start == match->end) return std::nullopt;
  if (NormalizedEnd(view, ToTextPos(match->end)) != NormalizedEnd(view, s.Finish())) {
    return std::nullopt;
  }
  return match;
}

}  // namespace kibako::editor
