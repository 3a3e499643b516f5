// The data search engine: scanning the records of an open data file for a search condition by
// the fast keyword, normal keyword or full-text method, into the file's found set.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/user_prompt.h"
#include "search/search_condition.h"
#include "storage/kib_file.h"

namespace kibako::search {

// `BinSerachOpt`: how the full-text method treats the content of binary records.
inline constexpr int kBinaryNotSearched = 0;
inline constexpr int kBinarySearched = 1;  // the bytes as stored
inline constexpr int kBinaryAsWord = 2;    // Word 6/7 documents (for now: the bytes as stored)

struct SearchOptions {
  int binarySearch = kBinaryAsWord;
  // A scan of every record is shared with a second thread from this many records on (0: the
  // program's own threshold).
  uint32_t shareFrom = 0;
};

// Runs one search. Prepares the keys of `condition` in place first (PrepareSearchKeys), then
// visits every record (target all or add) or every entry of the found set (narrow), in order.
// Returns the number of records in the new found set (for add: the old ones included), 0 when
// nothing was found, or storage::kFailure (0xFFFF) when an index entry or a record could not be
// read (the reason shown through the file's prompt). The found set changes only when the scan
// ended with at least one hit (stopped or not) and without a read failure:
//  - all: the hits in ascending record order;
//  - narrow: the entries of the old set that hit, in their old order;
//  - add: the old set followed by the new hits, none of them twice.
// The set never exceeds condition.maxHits (at most 32766); later hits are dropped. Every 256
// visited records the meter hears (hits, percent) and progress.Step(visited, total) is called;
// false stops the scan, keeping the hits so far. A condition without keys finds nothing.
uint16_t Search(storage::CKibFile& file, SearchCondition& condition, platform::Progress& progress,
                const SearchOptions& options = {});

// Whether the key occurs in `text` starting at a character (never at a trail byte).
bool ContainsKey(std::string_view text, std::string_view key);

// The "再検索" offer after a search without hits by a keyword method: full text (and normal,
// unless normal was the method used) or cancel. Returns the method chosen, nullopt for cancel.
std::optional<uint32_t> AskSearchAgain(platform::UserPrompt& prompt, uint32_t methodUsed);

// A search as the document runs it: Search on a copy of `condition`; while it finds nothing
// with a keyword method, the offer to search again with another method (same keys and target).
struct SearchRun {
  uint16_t result = 0;        // as Search returns it
  uint32_t method = 0;        // the method of the last run
};
SearchRun RunSearch(storage::CKibFile& file, const SearchCondition& condition,
                    platform::Progress& progress, platform::UserPrompt& prompt,
                    const SearchOptions& options = {});

}  // namespace kibako::search
