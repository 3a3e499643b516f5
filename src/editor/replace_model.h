// The replace dialog "文字列の置換" and the panel "文字列置換" that walks from match to match:
// 置換, ｽｷｯﾌﾟ, 全置換, 上, 下 and 閉じる, every replacement one undo step.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_view.h"
#include "editor/text_search.h"

namespace kibako::editor {

// The dialog "文字列の置換": the search string (with the history in its drop-down list), the
// replacement, the direction and the case choice. Strings are CP932.
struct ReplaceDialogModel {
  std::string searchText;
  std::string replacement;
  SearchDirection direction = SearchDirection::Down;
  bool ignoreCase = false;
  std::vector<std::string> history;  // for the drop-down list, newest first

  // "検索" is enabled only with a search string.
  bool IsSearchEnabled() const { return !searchText.empty(); }
  std::optional<std::string> Validate() const { return std::nullopt; }
};

enum class ReplacePanelButton { Replace, Skip, ReplaceAll, Up, Down, Close };

// The panel over one view. The found text is the view's selection: each button first checks that
// the selection still is a match (the user may have moved or typed since), so a stale place is
// never replaced.
class ReplacePanelModel {
 public:
  // Requires: search.CanSearch(). The view must outlive the model.
  ReplacePanelModel(EditorView& view, TextSearch search, std::string replacement,
                    SearchDirection direction);

  // Finds the first match from the cursor in the direction (the cursor's place included when
  // searching down) and selects it. False, with the panel text kMsgStringNotFound, when there
  // is none.
  bool Start();

  // 置換(&R): replaces the selected match (one undo step, command 3864) and finds the next. Without
  // a selected match it only finds the next one.
  void Replace();
  // ｽｷｯﾌﾟ(&S): finds the next match without replacing (from the cursor when none is selected).
  void Skip();
  // 全置換(&A): replaces the selected match and every further one in the direction without
  // asking, each its own undo step; the cursor ends after the last replacement. Returns how many
  // were replaced. Stops early when the line limit refuses a replacement.
  size_t ReplaceAll();
  // 上(&U) and 下(&D): the direction of the following searches.
  void SetDirection(SearchDirection direction) { direction_ = direction; }
  SearchDirection Direction() const { return direction_; }

  bool IsEnabled(ReplacePanelButton button) const;
  // "" while a match is selected; kMsgStringNotFound (UTF-8) after a search that found nothing.
  const std::string& Text() const { return text_; }
  bool HasMatch() const { return hasMatch_; }
  const TextSearch& Search() const { return search_; }
  const std::string& Replacement() const { return replacement_; }

 private:
  // Finds and selects the next match from `from`; updates the panel text.
  bool FindNext(TextPos from, bool repeat, bool pushRecord);
  // Replaces one match; the place to search on from through *next, whether the place itself
  // counts (repeat) through *repeat. False when the replacement was refused.
  bool ReplaceOne(const TextMatch& match, TextPos* next, bool* repeat);

  EditorView& view_;
  TextSearch search_;
  std::string replacement_;
  SearchDirection direction_;
  std::string text_;
  bool hasMatch_ = false;
};

}  // namespace kibako::editor
