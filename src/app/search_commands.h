// The data search commands on the document: データ検索, 表題一覧, 検索結果の保存 and
// 検索結果の呼び出し, and the word count of 文字頻度検索 (from the title list's 統計処理(T)),
// from the question about a changed record to the found state.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_prompt.h"
#include "app/document.h"
#include "platform/profile_store.h"
#include "platform/user_prompt.h"
#include "search/char_frequency.h"
#include "search/search_condition.h"
#include "search/search_dialog_model.h"
#include "search/title_list_model.h"

namespace kibako::app {

// What the user did with the title list.
struct TitleListChoice {
  enum class Action {
    Cancel,  // ｷｬﾝｾﾙ or the window closed: nothing changes
    Ok,      // OK: removed lines narrow the set; the record of line `cursor` is shown
    Narrow,  // 絞り込み(G): `narrowed` (from TitleListModel::Narrow) becomes the found set
    Search,  // 検索(S): the list closes and the search dialog opens
  };
  Action action = Action::Cancel;
  size_t cursor = 0;              // the line under the cursor
  std::vector<uint16_t> narrowed; // for Narrow: record numbers in list order
};

// The long operations run inside `work`, which the window calls with its progress dialog
// ("検索中！" with its 検索中止 button) shown for the time of the call; the meter may be null.
using ProgressWork = std::function<void(platform::Progress&, search::SearchMeter*)>;

// The commands below talk to the user through `prompt` (the document's own prompt) and keep
// their settings in `profile`.

// The windows of the search commands, as the window shows them.
struct SearchUi {
  // The search dialog: true when "検索(S)" was pressed with the model holding the entries. The
  // command checks the model with ValidateSearchDialog; a refusal is shown and the dialog comes
  // back as it was.
  std::function<bool(search::SearchDialogModel&)> searchDialog;
  // The title list over a loaded model; "ﾘｽﾄから削除(D)" and "ﾘｽﾄへ復元(R)" work on the model
  // while it is open. `listAfterSearch` is the check box "検索直後に表題一覧を表示" (in and out).
  std::function<TitleListChoice(search::TitleListModel&, bool& listAfterSearch)> titleList;
  // "文字頻度検索": true on OK with the model holding the word.
  std::function<bool(search::CharFrequencyDialogModel&)> charFrequencyDialog;
  // Runs a long operation with the progress dialog; without one, it runs unwatched.
  std::function<void(const ProgressWork&)> withProgress;
};

// The search dialog's refusal of its entries, or nullopt: at least one key must be entered.
std::optional<std::string> ValidateSearchDialog(const search::SearchDialogModel& model);

// Hands the text of key field i (UTF-8, as typed) to the model. Refused with a message naming
// the character when the text holds one that code page 932 cannot hold (the model keeps the
// key it had). A read-only date field keeps its date.
std::optional<std::string> SetSearchKeyText(search::SearchDialogModel& model, int i, std::string_view utf8);

// データ検索. Does nothing without an open data file; asks "データを保存しますか" about a changed
// record (キャンセル or a failed save ends the command); shows the search dialog over the stored
// settings (cancel ends it); stores the keys and options for 前回(Z) and for other processes;
// runs the search under the progress dialog and beeps; when a keyword method found nothing
// (and the search was not stopped) offers "再検索" with another method and runs again. With
// hits, the document enters the found state on the new set and shows its first record; when the
// option "検索直後に表題一覧を表示" is on, the title list opens. No hit, an add that added
// nothing, a stop before any hit, or a read failure (already shown) leaves the found set and the
// shown record as they were. Returns true when the found state was entered (or changed).
bool DataSearchCommand(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile, const SearchUi& ui);

// 表題一覧: the titles of the current set (the found set, or all records). OK and 絞り込み(G)
// first ask about a changed record, then set the found set (OK only when lines were removed and
// some remain) and show the chosen record; 検索(S) goes on with データ検索. Returns true when the
// found set or the shown record changed.
bool TitleListCommand(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile, const SearchUi& ui);

// 検索結果の保存: pushes the found set, with the current position, onto the data file's .STK
// stack. True when pushed.
bool SaveSearchResultCommand(CUmeDoc& doc, AppPrompt& prompt);

// 検索結果の呼び出し: asks about a changed record, pops the newest level of the .STK stack into the
// found set and shows the record at its saved position. Record numbers that no longer exist in
// the file (records are not renumbered in the stack) are dropped. True when popped.
bool LoadSearchResultCommand(CUmeDoc& doc, AppPrompt& prompt);

// 文字頻度検索: asks for a word (the last search keys offered) and shows how often it occurs
// in the records of the current set, the most frequent first. The count distinguishes case as
// the last search did. True when the count ran.
bool CharFrequencyCommand(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile,
                          const SearchUi& ui);

// The text shown for a finished count: the summary and up to `maxLines` records with their
// titles (UTF-8).
std::string CharFrequencyReport(storage::CKibFile& file, std::string_view word,
                                const std::vector<search::WordCount>& counts, size_t maxLines = 20);

// Shows record `number` of the current set: its place in the found set (its first place), or
// its own position without a found state; false when it is not in the set.
bool ShowRecord(CUmeDoc& doc, uint16_t number);

}  // namespace kibako::app
