// Fixed texts of the data search commands on the document (UTF-8); the dialogs' own texts are in
// search/data_search_messages.h.
#pragma once

namespace kibako::app::searchmsg {

// The search dialog refuses to search: %d the key field's number, %s the character, %04X its
// code point.
inline constexpr char kKeyNotInCp932[] =
    "検索語%dの「%s」(U+%04X) はシフトJIS (CP932) で表せないため検索できません";
inline constexpr char kNoKeys[] = "検索語を入力してください";

// The result of 文字頻度検索. %s: the word; %u: records, then occurrences.
inline constexpr char kFrequencyNone[] = "「%s」を含むデータはありません";
inline constexpr char kFrequencySummary[] = "「%s」を含むデータ：%u件　出現回数：合計%u回";
// One line per record, the most frequent first: number, count, title.
inline constexpr char kFrequencyLine[] = "%05u  %u回  %s";
inline constexpr char kFrequencyMore[] = "ほか%u件";

}  // namespace kibako::app::searchmsg
