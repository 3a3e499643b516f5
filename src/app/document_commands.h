// The document commands: the handlers that carry out the commands of the table that the
// document (CUmeDoc) owns.
#pragma once

#include "app/command_executor.h"
#include "app/document.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// Registers, by command id, the commands the document carries out:
//   402 データを保存        data file: save the current record; text: save to its path, or ask
//                           for a path when it has none (as 410)
//   403 保存して閉じる, 404 閉じる
//   410 名前を付けて保存    text (or empty window): ask for a path and save the text there;
//                           in a data file not available yet
//   412 データ再読み込み
//   701 前のデータへ, 702 次のデータへ, 714 先頭のデータへ, 715 最後のデータへ,
//   716 任意のデータへ, 707 データの新規入力, 713 検索該当状態の解除
//   717 編集中のデータ削除, 718 該当データの削除, 719 削除データの復活, 720 全削除データの復活
//   723 データの暗号化/解除
// Each handler reports Done: the document shows its own messages and refusals.
// Requires: `doc` and `prompt` outlive the registrations.
void RegisterDocumentCommands(CommandHandlers& handlers, CUmeDoc& doc, platform::UserPrompt& prompt);

}  // namespace kibako::app
