// Character-gram signatures of CP932 text: folding, the feature hash, and similarity of two signatures.
#pragma once

#include <string>
#include <string_view>

#include "storage/data_record.h"
#include "storage/text_signature.h"

namespace kibako::search {

// The bit a feature of one or two characters sets. `s` holds 1 to 4 bytes; every byte counts as a
// signed 8-bit value. h = s[0] + sum over i >= 1 of ((s[i] * 3 + 1) * s[i-1] + s[i]) with 32-bit
// wrap-around, and the result is |h| mod 12288, always in [0, TextSignature::kBits). Longer input
// is hashed by the same formula; an empty view gives 0.
int FeatureHash(std::string_view s);

// The folded form of CP932 text, in which case, width and hiragana/katakana differences vanish:
//  - ASCII A-Z and full-width Ａ-Ｚ ａ-ｚ become a-z; full-width ０-９ become 0-9;
//  - hiragana and katakana become half-width katakana, a voiced or semi-voiced kana becoming the
//    base character followed by ﾞ or ﾟ (が, ガ -> ｶﾞ; ぱ -> ﾊﾟ; ヴ -> ｳﾞ);
//  - kana without a half-width form become full-width katakana (ゎ ゐ ゑ -> ヮ ヰ ヱ; ヮ ヰ ヱ ヵ ヶ stay);
//  - the empty katakana code 0x837F becomes a space;
//  - everything else (kanji, symbols, ー, half-width katakana, a lone lead byte at the end) stays.
// Characters are found by the lead-byte rule, so a trail byte is never folded on its own. The
// result is never longer than the input.
std::string FoldText(std::string_view cp932);

// Appends the folded form of `cp932` to `out`, exactly as FoldText would produce it.
void AppendFoldedText(std::string& out, std::string_view cp932);

// Removes, in place, every span from a single-byte '<' to the next single-byte '>' inclusive. A
// '<' with no '>' after it removes everything to the end of the text. Bytes 0x3C and 0x3E that are
// trail bytes of double-byte characters are text, never brackets; a '<' inside a tag is text of
// that tag.
void StripMarkupTags(std::string& text);

// True when the name ends in ".htm" or ".html" in any letter case, the '.' being a character of
// its own (not the trail byte of a double-byte character).
bool IsHtmlFileName(std::string_view fileName);

// The signature of a typed query: the folded text walked character by character (one byte, or two
// when the first is a lead byte; a lead byte at the very end is one character). Each character c
// sets FeatureHash(c), and each adjacent pair p c also sets FeatureHash(p c). Empty or all-folded-
// away text gives an all-zero signature. Thread-safe; reuses a per-thread fold buffer.
storage::TextSignature BuildSignature(std::string_view text);

// The signature stored with a record: the walk of BuildSignature over the folded text
//   body + " " + title + (" " + keyword slot) for each of the 28 slots in order,
// empty slots included. When IsHtmlFileName(record.fileName), markup tags are stripped from the
// folded text before the walk, so the two characters around a tag become a pair. Thread-safe;
// reuses a per-thread fold buffer.
storage::TextSignature BuildRecordSignature(std::string_view body, const storage::DataRecord& record);

// Number of set bits.
int BitCount(const storage::TextSignature& signature);

// How much of `a` is also in `b`, as a whole percentage: (bits set in both) * 100 / (bits set in
// a), truncated; 0 when `a` has no bits. Not symmetric: Similarity(a, b) != Similarity(b, a) in
// general.
int Similarity(const storage::TextSignature& a, const storage::TextSignature& b);

}  // namespace kibako::search
