// Fixed texts of the main frame: menu titles, the frame's own menu items, tool-bar and dialog
// captions (UTF-8).
#pragma once

namespace kibako::ui {

// The menu bar.
inline constexpr char kMenuTitleFile[] = "ファイル(&F)";
inline constexpr char kMenuTitleEdit[] = "編集(&E)";
inline constexpr char kMenuTitleData[] = "データ(&D)";
inline constexpr char kMenuTitleSearch[] = "検索(&S)";
inline constexpr char kMenuTitleJump[] = "ジャンプ(&J)";
inline constexpr char kMenuTitleTool[] = "ツール(&T)";
inline constexpr char kMenuTitleOption[] = "オプション(&O)";
inline constexpr char kMenuTitleWindow[] = "ウィンドウ(&W)";
inline constexpr char kMenuTitleHelp[] = "ヘルプ(&H)";
// Submenus.
inline constexpr char kSubmenuTextExchange[] = "テキスト変換(&X)";
inline constexpr char kSubmenuBlock[] = "矩形範囲(&K)";
inline constexpr char kSubmenuBrackets[] = "括弧で囲む(&B)";
inline constexpr char kSubmenuMaintenance[] = "データメンテナンス(&M)";
inline constexpr char kSubmenuBinary[] = "バイナリデータ(&B)";

// The frame's items that are no command of the table.
inline constexpr char kItemClearRecent[] = "履歴削除";
inline constexpr char kItemNoRecent[] = "(最近使ったファイルはありません)";
inline constexpr char kItemToolBar[] = "ツールバー(&T)";
inline constexpr char kItemToolBarTip[] = "ツールチップ(&P)";
inline constexpr char kItemStatusBar[] = "ステータスバー(&S)";
inline constexpr char kItemMenuKind[] = "拡張/標準メニュー(&M)";
inline constexpr char kItemAbout[] = "バージョン情報(&A)...";
inline constexpr char kAboutText[] = "木箱の情報 PRO\n\n日本語文書のためのカード型データベース";

// The tool bar's window title (shown where the system lists bars).
inline constexpr char kToolBarTitle[] = "ツールバー";

// The open dialog of text files.
inline constexpr char kOpenTextFileTitle[] = "ﾃｷｽﾄﾌｧｲﾙを開く";
inline constexpr char kOpenTextFileFilter[] = "全ﾌｧｲﾙ(*.*)|*.*|*.TXT|*.TXT|*.DOC|*.DOC|*.KPM|*.KPM||";
// The save dialog of 新規木箱ファイル作成, and the refusal of an existing name.
inline constexpr char kNewDataFileTitle[] = "新規木箱ファイル作成";
inline constexpr char kMsgDataFileExists[] = "同じ名前のファイルがすでにあります。別の名前を指定してください";
// Starting another process of the program failed.
inline constexpr char kMsgStartFailed[] = "木箱の情報を起動できませんでした";

// The window-size commands' notes in the status bar.
inline constexpr char kStretchVertical[] = "ウィンドウを上下に広げる";
inline constexpr char kStretchHorizontal[] = "ウィンドウを左右に広げる";

// Memory running short.
inline constexpr char kMsgLowMemory[] =
    "メモリがかなり不足しています。\n必要のないプログラムを終了して\nください。「木箱の情報」も保存\n"
    "終了することをおすすめします。";

}  // namespace kibako::ui
