// The fixed texts of the command table, the key customisation, the command list and the
// favourite commands (UTF-8).
#pragma once

namespace kibako::app::cmdmsg {

// Conflicts between bindings.
inline constexpr char kConflict[] = "%d番の第%d定義と%d番の第%d定義に矛盾";
inline constexpr char kNoConflict[] = "キー設定に矛盾はありません";

// The key customisation dialog (CKeyCust).
inline constexpr char kKeyCustCaption[] = "キーの設定";
inline constexpr char kChangeBinding1[] = "設定1変更(&1)";
inline constexpr char kChangeBinding2[] = "設定2変更(&2)";
inline constexpr char kFirstLayoutButton[] = "初期値(&D)";
inline constexpr char kWindowsLayoutButton[] = "Windows 標準(&W)";
inline constexpr char kListingButton[] = "一覧ﾌｧｲﾙ(&F)";
inline constexpr char kConfirmLayoutChange[] = "キーの割り当てを変更します。よろしいですか？";
inline constexpr char kListingTitle[] = "キー設定一覧ファイル作成";
inline constexpr char kListingFilter[] = "全ﾌｧｲﾙ(*.*)|*.*||";
inline constexpr char kListingTag[] = "[#%04d]";

// The key entry dialog (CKeyCKey).
inline constexpr char kKeyEntryCaption[] = "キー設定";
inline constexpr char kKeyEntryPrompt[] = "設定したいキー操作を直接入力してください";
inline constexpr char kKeyEntryTab[] = "Tab";
inline constexpr char kKeyEntryEsc[] = "Esc";
inline constexpr char kKeyEntryRet[] = "Ret";
inline constexpr char kKeyEntryClear[] = "取り消し(&C)";

// The command list (CCmdList) and the favourite commands (CMyCmd).
inline constexpr char kCmdListCaption[] = "コマンドの実行";
inline constexpr char kCmdListHelp[] =
    "選択したコマンドを実行します。マウス右クリックでよく使うコマンドの登録/解除ができます。";
inline constexpr char kCmdListRun[] = "実行";
inline constexpr char kCmdListToFavorites[] = "よく使うコマンド(&M)";
inline constexpr char kMyCmdCaption[] = "よく使うコマンドの実行";
inline constexpr char kMyCmdToCmdList[] = "分野別コマンドの実行(&A)";

// A command whose function is not built yet: the command's name, a line break, then this.
inline constexpr char kNotAvailable[] = "この機能はまだ使えません";

// 名前を付けて保存 of a text.
inline constexpr char kSaveAsTitle[] = "名前を付けて保存";
inline constexpr char kSaveAsFilter[] = "全ﾌｧｲﾙ(*.*)|*.*||";

}  // namespace kibako::app::cmdmsg
