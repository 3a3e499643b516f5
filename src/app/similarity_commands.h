// The similarity commands on the document: 類似テキスト検索, 似ているデータ検索 and 重複チェック,
// from the question about a changed record to the found state.
#pragma once

#include <functional>
#include <string>

#include "app/document.h"
#include "platform/user_prompt.h"
#include "search/similarity_dialog_models.h"

namespace kibako::app {

// The dialogs, as the window shows them: each returns true when the user pressed its search
// button with the model holding what was entered, false when it was cancelled. A dialog that
// returns true with a model that Validate() refuses gets the refusal as a warning and is shown
// again with the model as it was (the dialog stays open).
using SimilarTextDialog = std::function<bool(search::SimilarTextDialogModel&)>;
using SimilarDataDialog = std::function<bool(search::SimilarDataDialogModel&)>;
using DuplicateCheckDialog = std::function<bool(search::DuplicateCheckDialogModel&)>;

// Each command: does nothing without an open data file; asks "データを保存しますか" about a
// changed record (CUmeDoc::ConfirmLeave: 保存する saves, and a failed save or キャンセル ends the
// command); shows its dialog (cancel ends it); runs the search with `progress` and `meter` (the
// progress dialog "検索中！"; see search/similarity_search.h for what they hear); and
// when at least one record was found, enters the found state on the result and shows its first
// record (the body is replaced, so the editor's cached texts go). Nothing found, a stop before any
// hit, or a read failure (already shown) leaves the found set and the shown record as they were,
// without a message. Returns true when the found state was entered.

// 類似テキスト検索: the text starts as `selectedBlock` (the editor's block, CP932; empty without
// one); an empty text ends the command.
bool SimilarTextCommand(CUmeDoc& doc, std::string selectedBlock, const SimilarTextDialog& dialog,
                        platform::Progress& progress, search::SearchMeter* meter = nullptr);

// 似ているデータ検索: the query is the current record as the document holds it when the dialog
// closes: its body lines with its title and keywords (the views must have handed their text over,
// as before a save); a record shown as a placeholder (binary or encrypted) uses its stored
// signature.
bool SimilarDataCommand(CUmeDoc& doc, const SimilarDataDialog& dialog, platform::Progress& progress,
                        search::SearchMeter* meter = nullptr);

// 重複チェック at the level chosen.
bool DuplicateCheckCommand(CUmeDoc& doc, const DuplicateCheckDialog& dialog,
                           platform::Progress& progress, search::SearchMeter* meter = nullptr);

}  // namespace kibako::app
