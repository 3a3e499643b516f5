// The similar-text search, the similar-data search and the duplicate check over the text
// signatures in a data file's index entries.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/user_prompt.h"
#include "search/search_condition.h"
#include "storage/kib_file.h"
#include "storage/text_signature.h"

namespace kibako::search {

// The index a similarity dialog starts with.
inline constexpr int kDefaultSimilarityIndex = 70;

// The three levels of the duplicate check and the index each stands for.
enum class DuplicateLevel { Loose, Medium, Strict };
inline constexpr DuplicateLevel kDefaultDuplicateLevel = DuplicateLevel::Strict;
// あまく 93, ややあまく 95, 厳しく 97.
int DuplicateThreshold(DuplicateLevel level);

// Progress and stopping, common to the three operations, as the data search reports them: at each
// report the meter (when given) hears (hits so far, counter * 100 / record count) and the progress
// is stepped as Step(counter, record count), counter being the records done:
//  - the two similarity searches: before records 1, 257, 513, ... (every 256 records);
//  - the duplicate check: before outer records 1, 3, 5, ... (every second outer record).
// A Step that returns false stops the operation there; what was gathered until then is the result
// (so a stop at the very first step finds nothing). After a run that was not stopped, the meter
// hears (hits, 100) and Step(count, count) is called once more, its answer ignored.
//
// Reading: only index entries are read, never record bodies, by large sequential reads of the index
// file (256 entries at a time). Deleted records keep their signatures and are found like any other.
// A read failure is shown through FileErrorReport and makes the operation return kFailure.

// The signatures of records 1..N in record order, held in memory as 192 64-bit words each (the
// little-endian bit array of the index entry read 8 bytes at a time), with their bit counts.
class SignatureSet {
 public:
  static constexpr int kWords = storage::TextSignature::kBytes / 8;  // 192

  size_t size() const { return counts_.size(); }
  void Reserve(size_t n);
  void Append(const storage::TextSignature& signature);
  // Appends the 1536 on-disk bytes of a signature.
  void AppendBytes(const uint8_t* bytes);
  // Record index (0 for record 1) -> its words and its number of set bits.
  const uint64_t* Words(size_t index) const { return words_.data() + index * kWords; }
  int BitCount(size_t index) const { return counts_[index]; }
  // Reorders the signatures by bit count, ascending, equal counts keeping their order, in place;
  // returns for each new position the index it had before.
  std::vector<uint32_t> SortByBitCount();

 private:
  std::vector<uint64_t> words_;
  std::vector<uint16_t> counts_;
};

// Reads the signatures of records 1..file.Count() from the index file (about 1.5 KB of memory per
// record). False after a read failure, which has been shown.
bool LoadSignatures(storage::CKibFile& file, SignatureSet* out);

// The result of a search before it reaches the found set.
struct SimilarityResult {
  std::vector<uint16_t> numbers;  // record numbers in result order, at most FoundSet::kCapacity
  // RankBySimilarity: the score S(query, k) of each number. FindDuplicateGroups: empty.
  std::vector<uint8_t> scores;
  // FindDuplicateGroups: the position in `numbers` where each group begins. Otherwise empty.
  std::vector<size_t> groupStarts;
  bool stopped = false;  // the progress asked to stop
  bool failed = false;   // an index entry could not be read (shown)
};

// The records whose signatures resemble `query`, best first, as the similarity searches take them.
// Record k is taken when S(query, k) >= index and, with bothWays, also S(k, query) >= index, where
// S(a, b) = (bits set in both) * 100 / (bits set in a), truncated, and 0 for an a without bits.
// Records are visited 1..Count() and taken while fewer than FoundSet::kCapacity are held (later
// ones are dropped even when they score higher). The result is ordered by S(query, k), highest
// first, and among equal scores by ascending record number. Any index works: 0 or less takes every
// record, above 100 none.
SimilarityResult RankBySimilarity(storage::CKibFile& file, const storage::TextSignature& query,
                                  int index, bool bothWays, platform::Progress& progress,
                                  SearchMeter* meter = nullptr);

// The groups of near-duplicates among `signatures` (index 0 = record 1), exactly as the triangular
// loop finds them: for each record i from 1 to N not already in the result, every record j > i
// not already in the result with S(i, j) >= index and S(j, i) >= index joins i's group; a group
// is i followed by its members in ascending order, appended to the result only when i has a
// member. A group's head is added only when the head and its first member both fit into
// FoundSet::kCapacity, a further member only when it fits. Progress and stopping as above, counted
// in outer records (a stop keeps the groups of the records before it).
//
// Fast path: a pair can reach the index t (1..100) only when both bit counts are within t/100 of
// each other, so each record is compared only with the records of such bit counts (held sorted by
// bit count). Each candidate is first weighed by the bit counts of its 64 runs of 192 bits, which
// bound from below the bits either side misses; only candidates that pass are compared word by
// word, and a comparison stops as soon as the bits missed on either side rule the pair out. The
// result is the triangular loop's, pair for pair.
//
// The set is taken by value because it is reordered in place (move it in to avoid a copy).
// Requires: at most 65534 signatures (record numbers are 16-bit).
SimilarityResult FindDuplicateGroups(SignatureSet signatures, int index,
                                     platform::Progress& progress, SearchMeter* meter = nullptr);

// --- The three commands on an open data file ---
// Each returns the number of records found, or storage::kFailure when an index entry could not be
// read. Only when the result holds at least one record (and nothing failed) is it written into the
// engine's found set with SetFoundCount; otherwise the found set and the position stay as they
// were. A stopped run with hits stores its partial result. The caller then enters the found state
// with the count (CUmeDoc::EnterFoundState), which shows the first found record.
//
// The command sequence on the document, as the program runs it:
//  1. nothing happens without an open data file;
//  2. CUmeDoc::ConfirmLeave() asks about a changed record; false ends the command;
//  3. the dialog (SimilarTextDialogModel / SimilarDataDialogModel / DuplicateCheckDialogModel);
//     cancel ends the command, and so does an empty text in the similar-text search;
//  4. the search below, with the progress dialog "検索中！" as progress;
//  5. a count from 1 to FoundSet::kCapacity: the editor's cached texts are dropped and
//     CUmeDoc::EnterFoundState(count) shows the first found record. 0 or kFailure: nothing more
//     (no message; a read failure has been shown already).

// 類似テキスト検索: the query is the signature of the typed CP932 text alone.
uint16_t SimilarTextSearch(storage::CKibFile& file, std::string_view cp932Text, int index,
                           platform::Progress& progress, SearchMeter* meter = nullptr);

// 似ているデータ検索: `query` is the signature of the current record as the document holds it,
// BuildRecordSignature(stored body, record) (its body, title and keywords, whether saved or not).
// Taken both ways; the current record itself is found like any other.
uint16_t SimilarDataSearch(storage::CKibFile& file, const storage::TextSignature& query, int index,
                           platform::Progress& progress, SearchMeter* meter = nullptr);

// 重複チェック at `index` (see DuplicateThreshold). Holds every signature in memory for the run:
// about 1.6 KB per record (some 105 MB for 65,000 records).
uint16_t DuplicateCheck(storage::CKibFile& file, int index, platform::Progress& progress,
                        SearchMeter* meter = nullptr);

// Writes a result into the file's found set when it holds at least one record and did not fail,
// and returns the count (kFailure for a failed one).
uint16_t StoreSimilarityResult(storage::CKibFile& file, const SimilarityResult& result);

}  // namespace kibako::search
