// Fixed texts of the data search, its result stack, the title list and the search dialogs.
#pragma once

namespace kibako::search::msg {

// Result stack.
inline constexpr char kNotNarrowed[] = "データが絞りこまれていません";
// Shown by PushSearchResult when top is already 6, that is, when all seven header levels are held.
inline constexpr char kStackFull[] = "７つ以上の検索結果は保存できません。";
// Shown by PopSearchResult when top is below 0.
inline constexpr char kStackEmpty[] = "検索結果は保存されていません。";
inline constexpr char kStackSaveCaption[] = "検索結果の保存";
// The save question joins this after the level and count lines, one Printf line each.
inline constexpr char kStackSaveConfirm[] = "検索結果を保存してよろしいですか？";
inline constexpr char kStackLoadCaption[] = "検索結果の呼び出し";
inline constexpr char kStackLoadConfirm[] = "保存結果を呼び出しますか？";
// Followed by top + 2, the 1-based number of the level about to be pushed; an empty stack (top -1)
// gives 1.
inline constexpr char kStackLevelToSave[] = "保存する階層";
// Followed by top + 1, the number of levels held before the pop.
inline constexpr char kStackLevelsHeld[] = "保存されている階層";
// Followed by found.count() when saving, and by the level's byte size / 2 when loading.
inline constexpr char kStackRecordCount[] = "保存データ数";
// Not a text of the original dialogs: a damaged .STK file must be refused with a clear message.
inline constexpr char kStackDamaged[] = "検索結果ファイルが壊れています";

// Title list.
inline constexpr char kTitleListCaption[] = "表題一覧";
inline constexpr char kTooManyRecords[] = "処理できるデータ数の限界を越えています";
inline constexpr char kCannotNarrowByTitle[] = "31000件以上のデータを表題で絞りこむことはできません";
inline constexpr char kOutOfMemory[] = "メモリが足りません";
// Each tag is ten display columns before its bracket (full-width characters count two, half-width
// one), so the brackets line up in the list.
inline constexpr char kTagDeleted[] = "削除　　  [";
inline constexpr char kTagText[] = "文書　　  [";
inline constexpr char kTagTextAttached[] = "文書(添付)[";
inline constexpr char kTagEncrypted[] = "暗号　　  [";
inline constexpr char kTagBinary[] = "バイ　　  [";
inline constexpr char kRemoveFromList[] = "ﾘｽﾄから削除(D)";
inline constexpr char kRestoreToList[] = "ﾘｽﾄへ復元(R)";
inline constexpr char kNarrowButton[] = "絞り込み(G)";
inline constexpr char kSearchButtonList[] = "検索(S)";
inline constexpr char kStatisticsButton[] = "統計処理(T)";
inline constexpr char kListAfterSearchCheck[] = "検索直後に表題一覧を表示";

// Search dialog.
inline constexpr char kSearchCaption[] = "データ検索";
inline constexpr char kKeyLabel[] = "検索語(I)";
// Two half-width spaces take the same width as the single full-width mark of the other two types;
// the order matches button states 0, 1, 2.
inline constexpr char kTypeOrdinary[] = "  ";
inline constexpr char kTypePriority[] = "優";
inline constexpr char kTypeNegative[] = "否";
// The targets are listed in the index order 0, 1, 2 that BuildSearchCondition maps to kTargetAll,
// kTargetNarrow, kTargetAdd.
inline constexpr char kTargetAll[] = "全ﾃﾞｰﾀ(A)";
inline constexpr char kTargetNarrow[] = "絞り込み(B)";
inline constexpr char kTargetAdd[] = "追加(C)";
// The methods are listed in index order 0 fast, 1 normal, 2 full text; the digits in the labels do
// not follow that order.
inline constexpr char kMethodFast[] = "索引検索<高速>(2)";
inline constexpr char kMethodNormal[] = "索引検索<普通>(3)";
inline constexpr char kMethodFullText[] = "全文検索(1)";
inline constexpr char kRequiredMatches[] = "一致数(N)";
inline constexpr char kOrdinaryCountFormat[] = "/ %d 個";
inline constexpr char kCaseCheck[] = "大小文字の区別(O)";
inline constexpr char kListAfterSearchDialogCheck[] = "検索直後に表題一覧を表示(L)";
inline constexpr char kStrictCheck[] = "全文検索を厳密に行う(X)";
inline constexpr char kDateButton[] = "日付入力(D)";
inline constexpr char kStringButton[] = "文字列(M)";
inline constexpr char kTreeButton[] = "木構造(K)";
inline constexpr char kDictionaryButton[] = "辞書(J)";
inline constexpr char kSpecialButton[] = "特殊設定(S)";
inline constexpr char kPreviousButton[] = "前回(Z)";
inline constexpr char kSearchButton[] = "検索(S)";
inline constexpr char kCancelButton[] = "ｷｬﾝｾﾙ";

// Binary data options.
inline constexpr char kBinTypeCaption[] = "特殊設定";
// The three choices follow kBinaryNotSearched (0), kBinarySearched (1) and kBinaryAsWord (2).
inline constexpr char kBinNotSearched[] = "バイナリデータを検索対象としない(1)";
inline constexpr char kBinSearched[] = "バイナリデータを検索対象とする(2)";
inline constexpr char kBinWord[] = "バイナリデータをWord6,7形式として扱う(3)";

// Progress and the offer to search again.
inline constexpr char kMeterCaption[] = "検索中！";
inline constexpr char kMeterHits[] = "該当データ数";
inline constexpr char kMeterStop[] = "検索中止";
inline constexpr char kSearchAgainCaption[] = "再検索";
// The two choices of the search-again offer; the normal one is left out when normal was the method
// already used.
inline constexpr char kSearchAgainFullText[] = "全文検索で再実行(1)";
inline constexpr char kSearchAgainNormal[] = "索引検索<普通>で再実行(2)";

// Word frequency.
inline constexpr char kFrequencyCaption[] = "文字頻度検索";
inline constexpr char kFrequencyField[] = "調べる言葉(&S)";

}  // namespace kibako::search::msg
