// Preparing a search condition's keys before the scan: date prefixes, pattern mode, case, the
// order by type, keyword hashes and the signature features of each key.
#pragma once

#include <string>
#include <string_view>

#include "search/search_condition.h"

namespace kibako::search {

// Upper case of CP932 text in place: single-byte a-z become A-Z; double-byte characters (and so
// their trail bytes) are left as they are.
void UpperCaseCp932(std::string& text);
void UpperCaseCp932(char* data, size_t n);
// Whether the text holds a single-byte letter (a letter whose two cases differ).
bool HasCaseLetter(std::string_view text);

// Fills keyFeatures[i] / keyFeatureCount[i] for one key: the key folded as for text signatures,
// walked character by character; each character's feature bit and, when a next character
// exists, the bit of the pair. Duplicates are kept once; at most 128 bits.
void ComputeKeyFeatures(std::string_view key, std::array<uint16_t, kMaxKeyFeatures>* features,
                        uint16_t* count);

// Prepares the first keyCount keys of `c` in this order:
//  1. date keys (ESC + YYYYMMDD) with day "00" are cut to ESC + YYYYMM, then with month "00" to
//     ESC + YYYY (they match as prefixes);
//  2. a key beginning with "." not followed by "." turns on pattern mode, which removes the
//     first byte of every key beginning with ".";
//  3. without case distinction and outside the fast method, keys become upper case; record text
//     is folded (foldCase) only when some key holds a letter;
//  4. a stable reorder: priority keys, then negative keys, then ordinary keys;
//  5. the counts per type and each key's keyword hash;
//  6. for the full-text method, each key's signature features.
void PrepareSearchKeys(SearchCondition& c);

}  // namespace kibako::search
