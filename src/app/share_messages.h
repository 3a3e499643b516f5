// The fixed texts of shared use (UTF-8).
#pragma once

namespace kibako::app::msg {

inline constexpr char kShareFileCannotOpen[] = "共有ファイルが開けません";
// Shown after the name of the user who holds the file for maintenance when opening.
inline constexpr char kUnderMaintenanceSuffix[] = "様によりメンテナンス中です。終了します。";

// The question when the write lock stays busy.
inline constexpr char kFileBusyCaption[] = "ファイル使用中";
inline constexpr char kFileBusyText[] =
    "現在ファイルは書き込み作業中です。しばらく待ってからもう一度お試しください。";
inline constexpr char kFileBusyRetry[] = "もう一度実行";
inline constexpr char kFileBusyGiveUp[] = "作業中止";

// The quit-request dialog.
inline constexpr char kQuitRequestCaption[] = "終了の要請";
inline constexpr char kQuitRequestText[] =
    "このファイルは現在左のユーザーが使用中です。\n"
    "処理を続行するには各ユーザーに作業を終了するように要請する必要があります。\n"
    "\n"
    "通知しますか？";
inline constexpr char kQuitRequestNotify[] = "通知する(A)";
inline constexpr char kQuitRequestCancel[] = "ｷｬﾝｾﾙ";
inline constexpr char kNotifyFailed[] = "通知に失敗しました";

// What the other windows show at their poll.
inline constexpr char kRecordLockReleased[] =
    "データのロックが解除されました。最新データを読み込みます";
inline constexpr char kQuitNoticeCaption[] = "終了要請";
// Shown after the name of the user who holds the file for maintenance.
inline constexpr char kQuitNoticeFromSuffix[] = "様からのメッセージです";
inline constexpr char kQuitNoticeText[] =
    "ファイルのメンテナンスを行います。申し訳ございませんが、木箱の情報を終了してください。";

// The user-name dialog.
inline constexpr char kUserNameCaption[] = "ユーザー名入力";
inline constexpr char kUserNameLabel[] = "ユーザー名 : ";
inline constexpr char kUserNameDontAsk[] = "次回からユーザー名の入力をしない";

}  // namespace kibako::app::msg
