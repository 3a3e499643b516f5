// The fixed texts of the document (UTF-8).
#pragma once

namespace kibako::app::docmsg {

inline constexpr char kAppTitle[] = "木箱の情報 PRO";
inline constexpr char kTitleSeparator[] = " - ";
inline constexpr char kReferenceMark[] = " <参照>";
inline constexpr char kUntitled[] = "無題 ";
// These are printf-style patterns: kNewRecordStatus and kRecordStatus take two unsigned values and
// kFoundStatus takes four, so callers must pass exactly that many unsigned ints.
inline constexpr char kNewRecordStatus[] = "(%u/%u) 新規データ";
inline constexpr char kFoundStatus[] = "(%u/%u) 該当%u/%u";
inline constexpr char kRecordStatus[] = "(%u/%u)";
inline constexpr char kDeletedMark[] = "<削除>";
inline constexpr char kSharedMark[] = "<共有>";
inline constexpr char kReferenceStatusMark[] = "<参照>";

inline constexpr char kTooLargeToRead[] = "これ以上大きなデータは読み込めません";
inline constexpr char kOpenReferenceOnly[] = "参照専用でオープンします";
// SaveCurrentRecord shows this when a new record is saved while the file's count is already at
// storage::kMaxRecords.
inline constexpr char kTooManyRecords[] = "これ以上データは登録できません";
// SaveCurrentRecord shows this when every keyword slot is still empty after the automatic entries
// have been applied.
inline constexpr char kNoKeyword[] = "索引の無いデータは保存できません";
// Shown after a failed record write, both by the normal save and by encryption.
inline constexpr char kSaveFailed[] = "保存失敗";
// DeleteFoundRecords shows this when the found count is zero.
inline constexpr char kNoFoundSetToDelete[] = "削除するデータが絞り込まれていません。";
inline constexpr char kReloadNoName[] = "ファイル名がありません。再読み込みはできません。";
inline constexpr char kReloadNewRecord[] = "新規データです。再読み込みはできません。";
// AutoSaveCheck puts this in the status text on each due check while the document has no path.
inline constexpr char kAutoSaveNeedsName[] = "自動保存するにはファイル名が必要です";

// The & in each button label marks the letter of that button's access key.
inline constexpr char kSaveQuestionCaption[] = "データを保存しますか";
inline constexpr char kSaveQuestion[] = "データに変更があります。保存しますか？";
inline constexpr char kSaveLabel[] = "保存する(&S)";
inline constexpr char kDontSaveLabel[] = "保存しない(&N)";
inline constexpr char kCancelLabel[] = "ｷｬﾝｾﾙ(&C)";
inline constexpr char kCloseQuestionCaption[] = "木箱の情報 - 文章に変更があります";
inline constexpr char kCloseQuestion[] = "文章に変更があります。保存しますか？";
inline constexpr char kCloseUntitled[] = "(無題)";

// The placeholder body of binary and locked encrypted records.
inline constexpr char kPlaceholderEncrypted[] = "--- 右マウスボタン(<Alt+P>)でパスワード入力 ---";
inline constexpr char kPlaceholderBinary[] = "--- 右マウスボタン(<Alt+P>)でバイナリデータ処理メニュー表示 ---";
inline constexpr char kPlaceholderEncryptedTitle[] = "暗号データ     [";
inline constexpr char kPlaceholderBinaryTitle[] = "バイナリデータ   [";
inline constexpr char kPlaceholderFileName[] = "変換ファイル名 <";

// Encryption.
inline constexpr char kEncryptedKeyword[] = "暗号データ";

}  // namespace kibako::app::docmsg
