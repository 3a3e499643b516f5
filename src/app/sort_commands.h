// The sort commands on the document: 索引による整列 (727) and 整列結果の書き込み (728), from the
// quit request and the question about a changed record to the found state or the renumbered file.
#pragma once

#include <functional>
#include <string_view>

#include "app/app_prompt.h"
#include "app/document.h"
#include "platform/user_prompt.h"
#include "search/keyword_sort.h"

namespace kibako::app {

// The dialog "整列標識入力" as the window shows it: true on OK with the model holding what was
// entered, false on ｷｬﾝｾﾙ.
using SortDialog = std::function<bool(search::SortDialogModel&)>;

// The status line of the progress dialog "索引による整列": told "索引の挿入、並べ替え中" while keys
// are built and "整列結果の出力中" while the result is produced (UTF-8). May be empty.
using SortStatus = std::function<void(std::string_view)>;

// How an exclusive operation on the document's data file starts: the quit request ("終了の
// 要請", shown through prompt.RunQuitRequest only when other users have the file open), then the
// question about a changed record (CUmeDoc::ConfirmLeave). While the object lives and ok() is
// true, the share holds the maintenance lock; it is left on destruction.
class ExclusiveDocumentOperation {
 public:
  ExclusiveDocumentOperation(CUmeDoc& doc, AppPrompt& prompt);
  ~ExclusiveDocumentOperation();
  ExclusiveDocumentOperation(const ExclusiveDocumentOperation&) = delete;
  ExclusiveDocumentOperation& operator=(const ExclusiveDocumentOperation&) = delete;

  // False when there is no writable data file, the request was cancelled or failed (already
  // shown), or the changed record was not left (キャンセル, or a failed save).
  bool ok() const { return ok_; }

 private:
  CUmeDoc& doc_;
  bool maintenance_ = false;
  bool ok_ = false;
};

// 索引による整列: needs a data file that is not reference-only. The quit request and the changed
// record's question come first; then the dialog (ｷｬﾝｾﾙ, or every mark empty, ends the command).
// A current set of 32766 or more records with memory output shows "検索結果の出力先変更" (OK
// writes into the index file instead, ｷｬﾝｾﾙ ends). The keys are read with `progress` (a stop or a
// record that cannot be read ends the command with nothing changed). Memory output: the found
// set holds the order and the document shows its first record. Index-file output: the records are
// renumbered in that order (the rest following in their old order), the found set is cleared and
// the position kept. A set without one undeleted record changes nothing. True when sorted.
bool SortByKeywordsCommand(CUmeDoc& doc, AppPrompt& prompt, const SortDialog& dialog,
                           platform::Progress& progress, const SortStatus& status = {});

// 整列結果の書き込み: without a found set "すでに整列の結果は書き込まれています" and nothing else.
// Otherwise the quit request, the changed record's question and "整列結果の書き込み" (OK /
// ｷｬﾝｾﾙ); then the found set's order is written into the index file, the found set cleared and
// the position kept (the record shown stays the same, now under its new number). A failure
// (already shown) leaves the index file as it was. True when written.
bool WriteSortResultCommand(CUmeDoc& doc, AppPrompt& prompt);

}  // namespace kibako::app
