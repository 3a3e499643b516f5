// The replace panel: replacing the selected match, skipping, replacing all, changing direction.
#include "editor/replace_model.h"

#include <utility>

#include "editor/edit_command_ids.h"
#include "editor/find_messages.h"
#include "editor/view_search.h"

namespace kibako::editor {

namespace {
// The undo record of a search made from the panel: 次の文字検索.
constexpr int kSearchNextCommand = 303;
}  // namespace

ReplacePanelModel::ReplacePanelModel(EditorView& view, TextSearch search, std::string replacement,
                                     SearchDirection direction)
    : view_(view),
      search_(std::move(search)),
      replacement_(std::move(replacement)),
      direction_(direction) {}

bool ReplacePanelModel::Start() { return FindNext(view_.Cursor(), false, false); }

bool ReplacePanelModel::FindNext(TextPos from, bool repeat, bool pushRecord) {
  const std::optional<TextMatch> match = FindFrom(view_, search_, from, direction_, repeat);
  if (!match) {
    hasMatch_ = false;
    text_ = std::string(kMsgStringNotFound);
    return false;
  }
  if (pushRecord) view_.PushUndoRecord(kSearchNextCommand);
  SelectMatch(view_, *match);
  hasMatch_ = true;
  text_.clear();
  return true;
}

bool ReplacePanelModel::ReplaceOne(const TextMatch& match, TextPos* next, bool* repeat) {
  const TextPos from = ToTextPos(match.start);
  const bool emptyMatch = match.start == match.end;
  if (!view_.ReplaceText(from, ToTextPos(match.end), replacement_, cmd::kReplace)) {
    if (!emptyMatch || !replacement_.empty()) return false;  // refused by the line limit
    // Nothing replaced nothing: go on past this place.
    *next = from;
    *repeat = true;
    return true;
  }
  if (direction_ == SearchDirection::Up) {
    // The text before the replacement has not changed; the search goes on before it.
    *next = from;
    *repeat = false;
  } else {
    // On after the new text, which is never searched again. After an empty match the place
    // right after the new text is where that match stood: it is skipped, or the same empty
    // match would be replaced again and again.
    *next = view_.Cursor();
    *repeat = emptyMatch;
  }
  return true;
}

void ReplacePanelModel::Replace() {
  const std::optional<TextMatch> selected = SelectedMatch(view_, search_);
  if (!selected) {
    FindNext(view_.Cursor(), false, true);
    return;
  }
  TextPos next;
  bool repeat = false;
  if (!ReplaceOne(*selected, &next, &repeat)) return;
  FindNext(next, repeat, false);
}

void ReplacePanelModel::Skip() {
  const std::optional<TextMatch> selected = SelectedMatch(view_, search_);
  if (selected) {
    FindNext(ToTextPos(selected->start), true, true);
  } else {
    FindNext(view_.Cursor(), false, true);
  }
}

size_t ReplacePanelModel::ReplaceAll() {
  size_t count = 0;
  std::optional<TextMatch> match = SelectedMatch(view_, search_);
  if (!match) match = FindFrom(view_, search_, view_.Cursor(), direction_, false);
  while (match) {
    TextPos next;
    bool repeat = false;
    const bool changes = !(match->start == match->end) || !replacement_.empty();
    if (!ReplaceOne(*match, &next, &repeat)) {
      // Refused: the panel stays on this match.
      SelectMatch(view_, *match);
      hasMatch_ = true;
      text_.clear();
      return count;
    }
    if (changes) ++count;
    match = FindFrom(view_, search_, next, direction_, repeat);
  }
  hasMatch_ = false;
  text_ = std::string(kMsgStringNotFound);
  return count;
}

bool ReplacePanelModel::IsEnabled(ReplacePanelButton button) const {
  // Only 置換 needs a match in hand; ｽｷｯﾌﾟ and 全置換 search from the cursor, so that after
  // "not found" the user can turn round with 上 or 下 and go on.
  return button != ReplacePanelButton::Replace || hasMatch_;
}

}  // namespace kibako::editor
