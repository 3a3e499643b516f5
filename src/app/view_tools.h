// The view's tools beyond the editing commands: 任意の行へジャンプ, paragraph word wrap (ワードラップ,
// 段落のワードラップ), 検索語行のマーク表示切替 with the marking of searched words on found records,
// and 画面を消す.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/app_prompt.h"
#include "app/command_executor.h"
#include "app/document.h"
#include "editor/editor_view.h"
#include "platform/profile_store.h"
#include "search/search_condition.h"

namespace kibako::app {

namespace cmd {
inline constexpr int kJumpToLine = 301;       // 任意の行へジャンプ
inline constexpr int kMarkSearchedKeys = 731; // 検索語行のマーク表示切替
inline constexpr int kClearScreen = 1205;     // 画面を消す
inline constexpr int kWordWrap = 2002;        // ワードラップ
inline constexpr int kWordWrapParagraph = 2003;  // 段落のワードラップ
}  // namespace cmd

// 任意の行へジャンプ: asks for a line number (display lines from 1, as the status bar counts
// them, starting at the cursor's line); the cursor goes to column 0 of that line, a number past
// the end going to the last line. One undo step, as a motion. False on cancel (nothing moves).
bool JumpToLineCommand(editor::EditorView& view, AppPrompt& prompt);

// ワードラップ (wholeBody) and 段落のワードラップ: nothing unless `WordWrap` is on; then the body
// from its top, or the cursor's paragraph from the cursor's line, is formatted (justified when
// `Justification` is on), the document is marked modified and the undo ring is emptied (what it
// recorded no longer matches the lines). True when the text was formatted.
bool WordWrapCommand(editor::EditorView& view, CUmeDoc& doc, const platform::ProfileStore& profile,
                     bool wholeBody);

// The strings whose lines are marked on a found record: the ordinary and priority keys of the
// last data search as stored in `SearchKeys` (negative keys and date keys left out).
std::vector<std::string> SearchedKeysForMarks(const search::SearchKeysValues& values);

// Marks the lines of the shown record that contain one of the searched keys (case as the last
// search chose it), when `MarkKeys` is on, the document is in the found state and the body is
// text. Returns how many lines hold a key (0 when nothing was done).
int32_t MarkSearchedKeyLines(CUmeDoc& doc, const platform::ProfileStore& profile);

// Marks the searched keys' lines (MarkSearchedKeyLines) whenever the document shows another
// record, and asks for a repaint when it marked any. Registers itself with the document for its
// lifetime; register it after the views, so that they have taken the new body first.
class SearchedKeyMarker final : public DocumentObserver {
 public:
  // Requires: doc and profile outlive the marker.
  SearchedKeyMarker(CUmeDoc& doc, const platform::ProfileStore& profile, std::function<void()> repaint);
  ~SearchedKeyMarker() override;
  SearchedKeyMarker(const SearchedKeyMarker&) = delete;
  SearchedKeyMarker& operator=(const SearchedKeyMarker&) = delete;

  void OnBodyReplaced() override;

 private:
  CUmeDoc& doc_;
  const platform::ProfileStore& profile_;
  std::function<void()> repaint_;
};

// 検索語行のマーク表示切替: turns `MarkKeys` over and writes it at once (a failed write is
// reported and the setting stays as it was). Returns the setting as it now stands.
bool ToggleMarkKeys(platform::ProfileStore& profile, platform::UserPrompt& prompt);

// What the window does for these commands besides the logic.
struct ViewToolsHooks {
  // Repaints the whole view from the lines (after word wrap, marks, 画面を消す).
  std::function<void()> repaint;
};

// Registers 301, 2002, 2003, 731 and 1205 on `handlers`.
// Requires: view, doc, prompt and profile outlive the registration.
void RegisterViewToolCommands(CommandHandlers& handlers, editor::EditorView& view, CUmeDoc& doc,
                              AppPrompt& prompt, platform::ProfileStore& profile, ViewToolsHooks hooks);

}  // namespace kibako::app
