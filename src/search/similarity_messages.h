// The fixed texts of the similarity commands and their dialogs (UTF-8).
#pragma once

namespace kibako::search::msg {

// Command names in the 検索 menu.
inline constexpr char kSimilarTextCommand[] = "類似テキスト検索";
inline constexpr char kSimilarDataCommand[] = "似ているデータ検索";
inline constexpr char kDuplicateCheckCommand[] = "重複チェック";

// The dialog "類似検索".
inline constexpr char kSimilarTextCaption[] = "類似検索";
inline constexpr char kSearchTextLabel[] = "検索テキスト(T)";
inline constexpr char kSimilarTextIndexLabel[] = "一致指数 0 ～ 99(I)";
inline constexpr char kSearchButton[] = "検索(S)";

// The dialog "類似データ検索".
inline constexpr char kSimilarDataCaption[] = "類似データ検索";
inline constexpr char kSimilarDataIndexLabel[] = "一致指数 0～99 (I)";

// Both similarity dialogs: an index field holding anything but half-width digits.
inline constexpr char kIndexDigitsOnly[] = "半角数字で指定してください";

// The dialog "重複チェック".
inline constexpr char kDuplicateCheckCaption[] = "重複チェック";
inline constexpr char kDuplicateCheckText[] =
    "重複しているデータを検索し、重複データを該当データにします。";
inline constexpr char kDuplicateCheckAdvice[] = "重複チェックの基準は通常「厳しく」を選んでください。";
inline constexpr char kDuplicateLevelLabel[] = "基準(&K)";
inline constexpr char kLevelLoose[] = "あまく";
inline constexpr char kLevelMedium[] = "ややあまく";
inline constexpr char kLevelStrict[] = "厳しく";

}  // namespace kibako::search::msg
