// The find, replace and mark commands of the editing view: 文字列の検索 and its panel, 次の文字検索,
// 文字置換, the marks, the mark list, writing marked lines, 市ジャンプ, 辞書付き一括置換 and the ▼
// jumps, with their dialogs as models and the settings they remember.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/dictionary_replace.h"
#include "editor/editor_view.h"
#include "editor/find_settings.h"
#include "editor/marks.h"
#include "editor/outline_jump.h"
#include "editor/replace_model.h"
#include "editor/text_search.h"
#include "platform/file.h"
#include "platform/profile_store.h"
#include "platform/user_prompt.h"

namespace kibako::editor {

namespace cmd {
inline constexpr int kFindString = 302;          // 文字検索
inline constexpr int kFindNext = 303;            // 次の文字検索
inline constexpr int kToggleMark = 304;          // マークの設定/解除
inline constexpr int kMarkList = 305;            // マーク行一覧表示
inline constexpr int kReplaceString = 306;       // 文字置換
inline constexpr int kMarkSearchedLines = 307;   // 検索文字行のﾏｰｸ設定
inline constexpr int kWriteMarkedLines = 309;    // マーク行のファイル化
inline constexpr int kOutlineJump = 310;         // 市ジャンプ
inline constexpr int kDictionaryReplace = 311;   // 辞書付き一括置換
inline constexpr int kTriangleUp = 312;          // 上の▼へジャンプ
inline constexpr int kTriangleDown = 313;        // 下の▼へジャンプ
}  // namespace cmd

// The dialog "文字列の検索". Strings are CP932.
struct SearchDialogModel {
  std::string searchText;
  SearchDirection direction = SearchDirection::Down;
  bool ignoreCase = false;
  std::vector<std::string> history;  // for the drop-down list, newest first

  // "検索" is enabled only with a search string.
  bool IsSearchEnabled() const { return !searchText.empty(); }
  std::optional<std::string> Validate() const { return std::nullopt; }
};

// The search of the view, kept across records: what 次の文字検索 and the panels search for.
struct FindState {
  std::string searchText;  // CP932; empty: nothing searched yet
  SearchDirection direction = SearchDirection::Down;
  bool ignoreCase = false;
  bool extended = false;   // the extended mode (`RegExp`) when the search was set
  std::string replacement;  // CP932, the last replacement string
};

class FindCommands;

// The panel "文字列検索": searches again down or up, and shows the search string or
// kMsgStringNotFound.
class SearchPanelModel {
 public:
  explicit SearchPanelModel(FindCommands& commands) : commands_(commands) {}
  void Down();  // 下(&D)
  void Up();    // 上(&U)
  // UTF-8: the search string, or kMsgStringNotFound after a search that found nothing.
  const std::string& Text() const { return text_; }
  void SetText(std::string utf8) { text_ = std::move(utf8); }

 private:
  FindCommands& commands_;
  std::string text_;
};

// What the commands need from the window: the modal dialogs over their models (each returns
// true on OK, with the model holding the user's choices), the modeless panels, and repainting.
// Implemented by the GUI and by fakes in tests.
class FindHost {
 public:
  virtual ~FindHost() = default;
  virtual bool RunSearchDialog(SearchDialogModel& model) = 0;          // 文字列の検索
  virtual bool RunReplaceDialog(ReplaceDialogModel& model) = 0;        // 文字列の置換
  virtual bool RunSearchMarkDialog(SearchMarkDialogModel& model) = 0;  // 検索マーク
  virtual bool RunMarkListDialog(MarkListModel& model) = 0;            // マーク一覧
  virtual bool RunOutlineJumpDialog(OutlineJumpModel& model) = 0;      // 市ジャンプ
  virtual bool RunDictionaryOptionsDialog(DictionaryOptionsModel& model) = 0;
  // Shows (or brings up) a panel over its model; the model lives until the panel is closed
  // through FindCommands.
  virtual void ShowSearchPanel(SearchPanelModel& panel) { (void)panel; }
  virtual void ShowReplacePanel(ReplacePanelModel& panel) { (void)panel; }
  // The panel's text changed (or it was closed); the GUI refreshes it.
  virtual void PanelChanged() {}
  // The marks of lines firstLine..lastLine may have changed: repaint them.
  virtual void MarksChanged(int32_t firstLine, int32_t lastLine) {
    (void)firstLine;
    (void)lastLine;
  }
};

// The services of the commands; all outlive the FindCommands.
struct FindServices {
  FindHost& host;
  platform::UserPrompt& prompt;
  FindSettings& settings;                      // loaded by the owner (ReadFindSettings)
  platform::ProfileStore* store = nullptr;     // where settings are written; nullptr: nowhere
  platform::FileSystem& fs = platform::FileSystem::Default();
};

// One per view. Every command that moves the cursor pushes an undo record first (so アンドゥ
// walks it back); every replacement is an undo step of its own (command 3864).
class FindCommands {
 public:
  FindCommands(EditorView& view, FindServices services);
  ~FindCommands();
  FindCommands(const FindCommands&) = delete;
  FindCommands& operator=(const FindCommands&) = delete;

  // The setting `RegExp` (拡張検索モード): whether searches that begin with a dot are extended.
  void SetExtendedMode(bool on) { extendedMode_ = on; }
  // The batch replace over the found set (given by the document, later). With `available` false
  // (the document is not in the found state, or no replacer is given) only the edited record
  // can be chosen.
  using FoundSetReplacer = std::function<void(const Dictionary&)>;
  void SetFoundSetReplacer(FoundSetReplacer replacer, bool available);

  // Runs one of the commands of cmd:: above; false when `command` is none of them.
  bool RunCommand(int command);

  // 302: the dialog, then a search from the cursor; the search panel opens.
  void FindString();
  // 303: the same search again in the stored direction (the dialog when nothing was searched).
  // True when found.
  bool FindNext();
  // The search panel's 上 and 下: the same search again in that direction.
  bool SearchAgain(SearchDirection direction);
  // 306: the dialog, then the first match is selected and the replace panel opens.
  void ReplaceString();
  // 304: toggles the mark of the cursor's line.
  void ToggleMarkAtCursor();
  // 305: the mark list; OK moves the cursor to the chosen line.
  void ShowMarkList();
  // 307: marks every line that holds the string; an empty string clears every mark.
  void MarkSearchedLines();
  // 309: writes the marked lines to a file chosen in a save dialog.
  void WriteMarkedLinesToFile();
  // 310: the outline jump.
  void OutlineJump();
  // 311: the dictionary batch replace.
  void DictionaryReplace();
  // 312 / 313: the nearest "▼" above or below the cursor.
  void JumpToTriangle(bool down);

  SearchPanelModel* searchPanel() { return searchPanel_.get(); }
  ReplacePanelModel* replacePanel() { return replacePanel_.get(); }
  // 閉じる(&C) of the panels.
  void CloseSearchPanel();
  void CloseReplacePanel();
  const FindState& state() const { return state_; }

 private:
  // A search for the stored state; nullopt (with the message shown) when the expression is bad.
  std::optional<TextSearch> MakeSearch(std::string_view text, bool ignoreCase);
  void RememberSearch(const std::string& text, SearchDirection direction, bool ignoreCase);
  // Searches from the cursor and selects the match (pushing an undo record for `command`).
  bool SearchFromCursor(SearchDirection direction, int command);
  void ShowNotFound();
  void Repaint(int32_t first, int32_t last);

  EditorView& view_;
  FindHost& host_;
  platform::UserPrompt& prompt_;
  FindSettings& settings_;
  platform::ProfileStore* store_;
  platform::FileSystem& fs_;
  bool extendedMode_ = false;
  FoundSetReplacer foundSetReplacer_;
  bool foundSetAvailable_ = false;
  FindState state_;
  std::unique_ptr<SearchPanelModel> searchPanel_;
  std::unique_ptr<ReplacePanelModel> replacePanel_;
};

}  // namespace kibako::editor
