// The fixed texts of start-up: the start dialog "ファイルの選択" and the recent-file list.
#pragma once

namespace kibako::app {

inline constexpr char kStartFileCaption[] = "ファイルの選択";
inline constexpr char kStartFileLast[] = "最後に使った木箱ファイルを開く(&1)";
inline constexpr char kStartFileData[] = "木箱ファイル選択(&2)";
inline constexpr char kStartFileText[] = "テキストファイル選択(&3)";
inline constexpr char kStartFileRecent[] = "最近使ったファイル一覧(&4)";
inline constexpr char kStartFileDontShow[] = "次回からこのダイアログを表示しない";

// The list dialog of the recent files (`CRecentList`).
inline constexpr char kRecentListCaption[] = "最近使ったファイル";

// A file chosen from the recent-file list no longer exists.
inline constexpr char kMsgFileNotFound[] = "ファイルが見つかりません";
// A data file chosen in the open dialog does not exist.
inline constexpr char kMsgCreateMissingDataFile[] = "ファイルが見つかりません。新規に作成しますか？";

}  // namespace kibako::app
