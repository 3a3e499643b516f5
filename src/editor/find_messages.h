// Fixed texts of find, replace, marks, the outline jump and the dictionary replace (UTF-8).
#pragma once

#include <string_view>

namespace kibako::editor {

// --- Messages ---
// Nothing found (the panels show it in their text field; elsewhere it is a message).
inline constexpr std::string_view kMsgStringNotFound = "文字列が見つかりません";
// An extended expression that does not compile; no search is made.
inline constexpr std::string_view kMsgBadExpression = "拡張検索の表現にエラーがあります";
// Writing marked lines to a file with no line marked.
inline constexpr std::string_view kMsgNoMarkedLine = "マーク行が一つもありません";
// A dictionary file that cannot be opened.
inline constexpr std::string_view kMsgFileNotFound = "ファイルが見つかりません";

// --- The search dialog "文字列の検索" and its panel "文字列検索" ---
inline constexpr std::string_view kSearchDialogTitle = "文字列の検索";
inline constexpr std::string_view kSearchStringLabel = "検索文字列";
inline constexpr std::string_view kSearchDirectionLabel = "検索方向";
inline constexpr std::string_view kSearchUpLabel = "上方向への検索(&U)";
inline constexpr std::string_view kSearchDownLabel = "下方向への検索(&D)";
inline constexpr std::string_view kSearchIgnoreCaseLabel = "大文字小文字を区別しない";
inline constexpr std::string_view kSearchButton = "検索";
inline constexpr std::string_view kSearchExtendedNote = "( 拡張表現は . で開始 )";
inline constexpr std::string_view kSearchPanelTitle = "文字列検索";
inline constexpr std::string_view kPanelDownButton = "下(&D)";
inline constexpr std::string_view kPanelUpButton = "上(&U)";
inline constexpr std::string_view kPanelCloseButton = "閉じる(&C)";

// --- The replace dialog "文字列の置換" and its panel "文字列置換" ---
inline constexpr std::string_view kReplaceDialogTitle = "文字列の置換";
inline constexpr std::string_view kReplaceFindLabel = "検索文字列(&B)";
inline constexpr std::string_view kReplaceWithLabel = "置き換え文字列(&A)";
inline constexpr std::string_view kReplaceUpLabel = "上方向へ検索(&U)";
inline constexpr std::string_view kReplaceDownLabel = "下方向へ検索(&D)";
inline constexpr std::string_view kReplaceIgnoreCaseLabel = "大文字小文字を区別しない(&T)";
inline constexpr std::string_view kReplaceExtendedNote = "(拡張表現は . で開始)";
inline constexpr std::string_view kReplacePanelTitle = "文字列置換";
inline constexpr std::string_view kReplaceButton = "置換(&R)";
inline constexpr std::string_view kSkipButton = "ｽｷｯﾌﾟ(&S)";
inline constexpr std::string_view kReplaceAllButton = "全置換(&A)";

// --- Search marks "検索マーク" ---
inline constexpr std::string_view kSearchMarkDialogTitle = "検索マーク";
inline constexpr std::string_view kSearchMarkIgnoreCaseLabel = "大文字、小文字を区別しない";
inline constexpr std::string_view kSearchMarkNote = "(文字列なしで全マーククリア)";

// --- The mark list "マーク一覧" ---
inline constexpr std::string_view kMarkListDialogTitle = "マーク一覧";
inline constexpr std::string_view kListUpButton = "↑(&P)";
inline constexpr std::string_view kListDownButton = "↓(&N)";

// --- Writing marked lines "マーク行のファイル化" ---
inline constexpr std::string_view kWriteMarkedDialogTitle = "マーク行のファイル化";

// --- The outline jump "市ジャンプ" ---
inline constexpr std::string_view kOutlineDialogTitle = "市ジャンプ";
inline constexpr std::string_view kOutlineMarkersLabel = "ランク標識(&L)";
inline constexpr std::string_view kOutlineRankLabel = "ランク(&R)";
inline constexpr std::string_view kOutlineRankChoices[5] = {"ランク1", "ランク2", "ランク3",
                                                            "ランク4", "ランク5"};

// --- The dictionary replace "辞書付一括置換" ---
inline constexpr std::string_view kDictionaryOpenTitle = "辞書付一括置換";
inline constexpr std::string_view kDictionaryFilter = "辞書(*.ADC)|*.ADC|全ﾌｧｲﾙ (*.*)|*.*||";
inline constexpr std::string_view kDictionaryDefaultName = "*.ADC";
inline constexpr std::string_view kDictionaryOptionsTitle = "辞書付一括置換オプション";
inline constexpr std::string_view kDictionaryTargetEdited = "編集中のﾃﾞｰﾀのみ対象(&C)";
inline constexpr std::string_view kDictionaryTargetFound = "該当ﾃﾞｰﾀを対象(&A)";

}  // namespace kibako::editor
