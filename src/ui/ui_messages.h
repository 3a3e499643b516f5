// Fixed message texts of the Qt front end (UTF-8).
#pragma once

namespace kibako::ui {

// A composition the input method committed holds a character code page 932 cannot hold; the
// whole commit is refused. %s: the character, %04X: its code point.
inline constexpr char kMsgCommitNotInCp932[] =
    "「%s」(U+%04X) はシフトJIS (CP932) で表せないため入力できません";

// A password typed with a character code page 932 cannot hold.
inline constexpr char kMsgPasswordNotInCp932[] = "パスワードに使えない文字が含まれています";

// The last-resort catch of the event loop. %s: what the exception said.
inline constexpr char kMsgUnexpectedError[] = "予期しないエラーが発生しました。\n%s";

// Texts of the small dialogs.
inline constexpr char kNewRecordCaption[] = "新規編集";
inline constexpr char kNewRecordNewScreen[] = "新規画面(&N)";
inline constexpr char kNewRecordCopyCurrent[] = "現データ複写(&S)";
inline constexpr char kCancelLabel[] = "ｷｬﾝｾﾙ";
inline constexpr char kJumpCaption[] = "任意のデータへ";
inline constexpr char kJumpLabel[] = "移動するデータ番号：";

// The minimal menus until the menus are built from the command table.
inline constexpr char kMenuFile[] = "ファイル(&F)";
inline constexpr char kMenuRecord[] = "データ(&D)";
inline constexpr char kActionOpen[] = "開く(&O)...";
inline constexpr char kActionSave[] = "保存(&S)";
inline constexpr char kActionClose[] = "閉じる(&C)";
inline constexpr char kActionExit[] = "終了(&X)";
inline constexpr char kActionPrevious[] = "前のデータ(&P)";
inline constexpr char kActionNext[] = "次のデータ(&N)";
inline constexpr char kActionFirst[] = "先頭(&T)";
inline constexpr char kActionLast[] = "最後(&L)";
inline constexpr char kActionNew[] = "新規(&W)";

// The open dialog of data files.
inline constexpr char kOpenDataFileTitle[] = "木箱ファイルを開く";
inline constexpr char kOpenDataFileFilter[] = "木箱ﾌｧｲﾙ(*.KPM)|*.KPM||";

}  // namespace kibako::ui

namespace kibako::ui {

// Start-up: a named data file that does not exist could not be created.
inline constexpr char kMsgCreateFailed[] = "ファイル作成に失敗しました";

}  // namespace kibako::ui
