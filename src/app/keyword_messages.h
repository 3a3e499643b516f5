// The fixed texts of keyword and title entry, the keyword dictionary and the bulk keyword and
// title commands (UTF-8).
#pragma once

namespace kibako::app::kwmsg {

// The title taken from the body.
inline constexpr char kUntitled[] = "無題";
// Three half-width dots, one byte each in CP932. After a 60-byte cut this gives 63 bytes, within
// kTitleMaxBytes.
inline constexpr char kTitleEllipsis[] = "･･･";

// The entry dialog "索引・表題入力".
inline constexpr char kEntryCaption[] = "索引・表題入力";
// The character after "&" is the access key. The entry model's Button values mirror these buttons.
inline constexpr char kTitleLabel[] = "表題(&T)";
inline constexpr char kKeywordsLabel[] = "索引(&I)";
inline constexpr char kPageButton[] = "&>>";
inline constexpr char kFileNameLabel[] = "変換ﾌｧｲﾙ名初期値(&F)";
inline constexpr char kRegistrantLabel[] = "登録者";
inline constexpr char kDatesLabel[] = "登録日 => 変更日";
// Plain ASCII, so its bytes are the same in UTF-8 and CP932. This lets Load join it to the CP932
// stamps without conversion.
inline constexpr char kDatesSeparator[] = "  =>  ";
inline constexpr char kSaveButton[] = "保存(&S)";
inline constexpr char kDateButton[] = "日付(&D)";
inline constexpr char kTreeButton[] = "木構造(&K)";
inline constexpr char kStringButton[] = "文字列(&M)";
inline constexpr char kDictionaryButton[] = "辞書(&J)";
inline constexpr char kPreviousButton[] = "↑(&P)";
inline constexpr char kNextButton[] = "↓(&N)";
inline constexpr char kCloseButton[] = "閉じる(&C)";
// The three option labels correspond to AutoEntryOptions' titleFromBody, autoDate and
// onlyWhenEmpty.
inline constexpr char kTitleFromBodyOption[] = "本文→表題入力(&V)";
inline constexpr char kAutoDateOption[] = "自動日付索引(&W)";
inline constexpr char kAutoDateModeLabel[] = "自動日付索引入力方法";
inline constexpr char kAutoDateAlways[] = "常時入力(&1)";
inline constexpr char kAutoDateWhenEmpty[] = "未入力時のみ(&2)";

// The keyword dictionary.
inline constexpr char kDictionaryFileName[] = "KIBJISHO.KSF";
// Shown for any missing dictionary, including a path the user chose earlier.
inline constexpr char kDictionaryMissing[] = "KIBJISHO.KSF が見つかりません";
inline constexpr char kDictionaryFileTitle[] = "索引辞書ファイル入力";
// Pairs of a shown name and a file pattern, each part ended by "|", with the list closed by an
// extra "|".
inline constexpr char kDictionaryFileFilter[] = "ﾃﾞｨﾌｫﾙﾄ|KIBJISHO.KSF|全ﾌｧｲﾙ(*.*)|*.*||";
inline constexpr char kDictionaryEmpty[] = "該当する文字列がありません";
inline constexpr char kDictionaryCaption[] = "辞書";

// 索引一括入力・置換.
inline constexpr char kBulkCaption[] = "索引一括入力";
// The bulk dialog's texts, which BulkKeywordDialogModel's Caption, Text and ReplaceHint describe.
inline constexpr char kBulkText[] = "該当データに共通の索引を付けます。共通の索引を入力してください。";
inline constexpr char kBulkReplaceHint[] = "置換の場合には , で置換前と後を区切ってください。";
inline constexpr char kBulkNoBefore[] = "置換前の索引を入力してください。";

}  // namespace kibako::app::kwmsg
