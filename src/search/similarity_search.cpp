// The similarity searches and the duplicate check: chunked reading of the index entries, the
// popcount kernels, the candidate-bounded duplicate finder and the hand-over to the found set.
#include "search/similarity_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/file_error.h"
#include "search/text_signature_builder.h"
#include "storage/index_entry_layout.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The kernels count bits with the processor's popcount instruction where it has one, chosen once
// at run time, so that the library itself needs no machine-specific compile flags.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KIBAKO_POPCNT_DISPATCH 1
#define KIBAKO_KERNEL inline __attribute__((always_inline))
#else
#define KIBAKO_KERNEL inline
#endif

namespace kibako::search {

using storage::CKibFile;
using storage::FoundSet;
using storage::kEntrySignatureOffset;
using storage::kEntrySize;
using storage::kFailure;
using storage::TextSignature;

namespace {

constexpr int kWords = SignatureSet::kWords;
// Entries per read: the 256 records between two progress steps, about 400 KB, which stays in the
// processor's cache while it is scored.
constexpr uint32_t kChunkEntries = 256;
constexpr size_t kCapacity = FoundSet::kCapacity;

KIBAKO_KERNEL uint64_t LoadLe64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The 64-bit words of a signature in the same layout as the on-disk bytes read 8 at a time.
std::array<uint64_t, kWords> WordsOf(const TextSignature& signature) {
  std::array<uint64_t, kWords> out{};
  for (int w = 0; w < kWords; ++w) {
    out[w] = uint64_t{signature.words[2 * w]} | uint64_t{signature.words[2 * w + 1]} << 32;
  }
  return out;
}

// --- Kernels (each compiled twice: with the popcount instruction and portable) ---

KIBAKO_KERNEL int CountBitsBody(const uint64_t* words) {
  int n = 0;
  for (int w = 0; w < kWords; ++w) n += std::popcount(words[w]);
  return n;
}

// For each of n entries: the bits shared with the query and, when own is set, the entry's own
// bits. Without own only the query's non-zero words are visited: a typed query sets few words.
KIBAKO_KERNEL void ScoreChunkBody(const uint8_t* entries, uint32_t n, const uint64_t* query,
                                  const uint16_t* queryWords, int queryWordCount, bool own,
                                  uint32_t* shared, uint32_t* ownBits) {
  for (uint32_t k = 0; k < n; ++k) {
    const uint8_t* sig = entries + size_t{k} * kEntrySize + kEntrySignatureOffset;
    uint32_t s = 0;
    if (own) {
      uint32_t o = 0;
      for (int w = 0; w < kWords; ++w) {
        const uint64_t e = LoadLe64(sig + 8 * w);
        o += std::popcount(e);
        s += std::popcount(e & query[w]);
      }
      ownBits[k] = o;
    } else {
      for (int i = 0; i < queryWordCount; ++i) {
        const int w = queryWords[i];
        s += std::popcount(LoadLe64(sig + 8 * w) & query[w]);
      }
    }
    shared[k] = s;
  }
}

// The duplicate finder's summary of a signature: the set bits of each run of 3 words (192 bits),
// 64 counts of at most 192 in one cache line. Within a run, a cannot share more bits with b than
// b has there, so the sum over the runs of max(0, a's count - b's count) is a lower bound of the
// bits of a that b misses; most pairs are ruled out by it without touching their signatures.
constexpr int kRuns = 64;
constexpr int kWordsPerRun = kWords / kRuns;
static_assert(kRuns * kWordsPerRun == kWords);

// The lower bounds of the bits a misses in b and b misses in a, from their run counts.
KIBAKO_KERNEL void RunDeficits(const uint8_t* a, const uint8_t* b, int* missA, int* missB) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i sumA = zero;
  __m128i sumB = zero;
  for (int k = 0; k < kRuns; k += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    sumA = _mm_add_epi64(sumA, _mm_sad_epu8(_mm_subs_epu8(x, y), zero));
    sumB = _mm_add_epi64(sumB, _mm_sad_epu8(_mm_subs_epu8(y, x), zero));
  }
  *missA = _mm_cvtsi128_si32(sumA) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sumA, sumA));
  *missB = _mm_cvtsi128_si32(sumB) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sumB, sumB));
#else
  int sa = 0;
  int sb = 0;
  for (int k = 0; k < kRuns; ++k) {
    sa += a[k] > b[k] ? a[k] - b[k] : 0;
    sb += b[k] > a[k] ? b[k] - a[k] : 0;
  }
  *missA = sa;
  *missB = sb;
#endif
}

KIBAKO_KERNEL void RunCountsBody(const uint64_t* words, uint8_t* runs) {
  for (int r = 0; r < kRuns; ++r) {
    int c = 0;
    for (int w = 0; w < kWordsPerRun; ++w) c += std::popcount(words[r * kWordsPerRun + w]);
    runs[r] = static_cast<uint8_t>(c);
  }
}

// The window of one outer record in the duplicate finder: the records at sorted positions
// [from, to) whose bit counts can reach the index with a (bit count countA).
struct Window {
  const uint64_t* words;   // signatures in sorted order
  const uint16_t* counts;  // their bit counts, ascending
  const uint8_t* runs;     // their run counts, kRuns each
  const uint32_t* order;   // sorted position -> record index
  // By sorted position: 1 for a record that can no longer join a group (already in the result,
  // or not after the outer record). Kept by position so that the scan reads it in order.
  const uint8_t* settled;
  size_t from;
  size_t to;
  const uint64_t* a;     // the outer record's words
  const uint8_t* runsA;  // and its run counts
  int countA;
  int threshold;  // 1..100
};

// Appends to `out` the record index of every candidate that matches the outer record both ways.
// S(a, b) >= t and S(b, a) >= t hold exactly when the shared bits reach
// need = ceil(t * max(|a|, |b|) / 100), that is when neither side misses more than its own count
// less need; the comparison stops as soon as one side has missed more.
KIBAKO_KERNEL void MatchWindowBody(const Window& win, std::vector<uint32_t>* out) {
  const int a = win.countA;
  for (size_t p = win.from; p < win.to; ++p) {
    if (win.settled[p]) continue;
    const int b = win.counts[p];
    const int need = (win.threshold * std::max(a, b) + 99) / 100;
    const int allowA = a - need;
    const int allowB = b - need;
    int lowA = 0;
    int lowB = 0;
    RunDeficits(win.runsA, win.runs + p * kRuns, &lowA, &lowB);
    if (lowA > allowA || lowB > allowB) continue;
    const uint64_t* x = win.a;
    const uint64_t* y = win.words + p * kWords;
    int missA = 0;
    int missB = 0;
    bool match = true;
    for (int w = 0; w < kWords; w += 4) {
      missA += std::popcount(x[w] & ~y[w]) + std::popcount(x[w + 1] & ~y[w + 1]) +
               std::popcount(x[w + 2] & ~y[w + 2]) + std::popcount(x[w + 3] & ~y[w + 3]);
      missB += std::popcount(y[w] & ~x[w]) + std::popcount(y[w + 1] & ~x[w + 1]) +
               std::popcount(y[w + 2] & ~x[w + 2]) + std::popcount(y[w + 3] & ~x[w + 3]);
      if (missA > allowA || missB > allowB) {
        match = false;
        break;
      }
    }
    if (match) out->push_back(win.order[p]);
  }
}

#ifdef KIBAKO_POPCNT_DISPATCH
__attribute__((target("popcnt"))) int CountBitsPopcnt(const uint64_t* words) {
  return CountBitsBody(words);
}
__attribute__((target("popcnt"))) void ScoreChunkPopcnt(const uint8_t* entries, uint32_t n,
                                                        const uint64_t* query,
                                                        const uint16_t* queryWords,
                                                        int queryWordCount, bool own,
                                                        uint32_t* shared, uint32_t* ownBits) {
  ScoreChunkBody(entries, n, query, queryWords, queryWordCount, own, shared, ownBits);
}
__attribute__((target("popcnt"))) void RunCountsPopcnt(const uint64_t* words, uint8_t* runs) {
  RunCountsBody(words, runs);
}
__attribute__((target("popcnt"))) void MatchWindowPopcnt(const Window& win,
                                                         std::vector<uint32_t>* out) {
  MatchWindowBody(win, out);
}
#endif

int CountBitsPortable(const uint64_t* words) { return CountBitsBody(words); }
void ScoreChunkPortable(const uint8_t* entries, uint32_t n, const uint64_t* query,
                        const uint16_t* queryWords, int queryWordCount, bool own, uint32_t* shared,
                        uint32_t* ownBits) {
  ScoreChunkBody(entries, n, query, queryWords, queryWordCount, own, shared, ownBits);
}
void RunCountsPortable(const uint64_t* words, uint8_t* runs) { RunCountsBody(words, runs); }
void MatchWindowPortable(const Window& win, std::vector<uint32_t>* out) {
  MatchWindowBody(win, out);
}

bool HasPopcnt() {
#ifdef KIBAKO_POPCNT_DISPATCH
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
#else
  return false;
#endif
}

int CountBits(const uint64_t* words) {
#ifdef KIBAKO_POPCNT_DISPATCH
  if (HasPopcnt()) return CountBitsPopcnt(words);
#endif
  return CountBitsPortable(words);
}

void ScoreChunk(const uint8_t* entries, uint32_t n, const uint64_t* query,
                const uint16_t* queryWords, int queryWordCount, bool own, uint32_t* shared,
                uint32_t* ownBits) {
#ifdef KIBAKO_POPCNT_DISPATCH
  if (HasPopcnt()) {
    ScoreChunkPopcnt(entries, n, query, queryWords, queryWordCount, own, shared, ownBits);
    return;
  }
#endif
  ScoreChunkPortable(entries, n, query, queryWords, queryWordCount, own, shared, ownBits);
}

void RunCounts(const uint64_t* words, uint8_t* runs) {
#ifdef KIBAKO_POPCNT_DISPATCH
  if (HasPopcnt()) {
    RunCountsPopcnt(words, runs);
    return;
  }
#endif
  RunCountsPortable(words, runs);
}

void MatchWindow(const Window& win, std::vector<uint32_t>* out) {
#ifdef KIBAKO_POPCNT_DISPATCH
  if (HasPopcnt()) {
    MatchWindowPopcnt(win, out);
    return;
  }
#endif
  MatchWindowPortable(win, out);
}

// --- Reading ---

// Views entries first .. first + n - 1 (see CKibIndexFile::ViewEntries) and runs use(view) over
// them: straight from the index file's mapping where it covers them, guarded against a file cut
// short under it, else from a read into *buffer. False after a failure that has been shown.
template <typename Use>
bool WithEntries(CKibFile& file, uint32_t first, uint32_t n, std::vector<uint8_t>* buffer, Use&& use) {
  storage::CKibIndexFile& index = file.indexFile();
  const uint8_t* view = nullptr;
  bool mapped = false;
  if (!index.ViewEntries(first, n, buffer, &view, &mapped)) return false;
  if (!mapped) {
    use(view);
    return true;
  }
  auto guarded = [&] { use(view); };
  if (platform::GuardMappedReads(guarded)) return true;
  index.MappedReadFailed();
  return false;
}

int Percent(uint64_t done, uint64_t total) {
  return total == 0 ? 100 : static_cast<int>(done * 100 / total);
}

// One report: the meter hears the hits and the percentage, then the progress is stepped.
bool Report(SearchMeter* meter, platform::Progress& progress, size_t hits, uint64_t done,
            uint64_t total) {
  if (meter != nullptr) meter->Notify(static_cast<uint16_t>(hits), Percent(done, total));
  return progress.Step(done, total);
}

}  // namespace

int DuplicateThreshold(DuplicateLevel level) {
  switch (level) {
    case DuplicateLevel::Loose:
      return 93;
    case DuplicateLevel::Medium:
      return 95;
    case DuplicateLevel::Strict:
      break;
  }
  return 97;
}

// --- SignatureSet ---

void SignatureSet::Reserve(size_t n) {
  words_.reserve(n * kWords);
  counts_.reserve(n);
}

void SignatureSet::Append(const TextSignature& signature) {
  const std::array<uint64_t, kWords> words = WordsOf(signature);
  words_.insert(words_.end(), words.begin(), words.end());
  counts_.push_back(static_cast<uint16_t>(CountBits(words.data())));
}

void SignatureSet::AppendBytes(const uint8_t* bytes) {
  const size_t at = words_.size();
  words_.resize(at + kWords);
  for (int w = 0; w < kWords; ++w) words_[at + w] = LoadLe64(bytes + 8 * w);
  counts_.push_back(static_cast<uint16_t>(CountBits(words_.data() + at)));
}

std::vector<uint32_t> SignatureSet::SortByBitCount() {
  const size_t n = size();
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [this](uint32_t x, uint32_t y) { return counts_[x] < counts_[y]; });
  // Moves every signature to its new place by following the cycles of the permutation, so that
  // no second copy of the whole set is needed.
  std::vector<uint8_t> placed(n, 0);
  std::array<uint64_t, kWords> held;
  for (size_t start = 0; start < n; ++start) {
    if (placed[start] || order[start] == start) continue;
    std::copy_n(words_.begin() + start * kWords, kWords, held.begin());
    size_t p = start;
    while (true) {
      placed[p] = 1;
      const size_t src = order[p];
      if (src == start) {
        std::copy(held.begin(), held.end(), words_.begin() + p * kWords);
        break;
      }
      std::copy_n(words_.begin() + src * kWords, kWords, words_.begin() + p * kWords);
      p = src;
    }
  }
  std::vector<uint16_t> counts(n);
  for (size_t p = 0; p < n; ++p) counts[p] = counts_[order[p]];
  counts_.swap(counts);
  return order;
}

bool LoadSignatures(CKibFile& file, SignatureSet* out) {
  const uint32_t count = file.Count();
  *out = SignatureSet();
  out->Reserve(count);
  std::vector<uint8_t> buffer;
  for (uint32_t first = 1; first <= count; first += kChunkEntries) {
    const uint32_t n = std::min(kChunkEntries, count - first + 1);
    const bool read = WithEntries(file, first, n, &buffer, [&](const uint8_t* entries) {
      for (uint32_t k = 0; k < n; ++k) out->AppendBytes(entries + size_t{k} * kEntrySize + kEntrySignatureOffset);
    });
    if (!read) return false;
  }
  return true;
}

// --- The similarity searches ---

SimilarityResult RankBySimilarity(CKibFile& file, const TextSignature& query, int index,
                                  bool bothWays, platform::Progress& progress, SearchMeter* meter) {
  SimilarityResult result;
  const uint32_t count = file.Count();
  const std::array<uint64_t, kWords> q = WordsOf(query);
  std::vector<uint16_t> queryWords;
  int queryBits = 0;
  for (int w = 0; w < kWords; ++w) {
    if (q[w] == 0) continue;
    queryWords.push_back(static_cast<uint16_t>(w));
    queryBits += std::popcount(q[w]);
  }

  // (record number, score) in record order; the scores sort them afterwards.
  std::vector<std::pair<uint16_t, uint8_t>> taken;
  std::vector<uint8_t> buffer;
  std::array<uint32_t, kChunkEntries> shared{};
  std::array<uint32_t, kChunkEntries> own{};
  for (uint32_t first = 1; first <= count; first += kChunkEntries) {
    if (!Report(meter, progress, taken.size(), first - 1, count)) {
      result.stopped = true;
      break;
    }
    const uint32_t n = std::min(kChunkEntries, count - first + 1);
    // A query without bits shares nothing with any entry: every score is 0 both ways.
    if (queryBits > 0) {
      const bool read = WithEntries(file, first, n, &buffer, [&](const uint8_t* entries) {
        ScoreChunk(entries, n, q.data(), queryWords.data(), static_cast<int>(queryWords.size()), bothWays,
                   shared.data(), own.data());
      });
      if (!read) {
        result.failed = true;
        return result;
      }
    } else {
      shared.fill(0);
      own.fill(0);
    }
    for (uint32_t k = 0; k < n && taken.size() < kCapacity; ++k) {
      const int score = queryBits == 0 ? 0 : static_cast<int>(shared[k] * 100 / queryBits);
      if (score < index) continue;
      if (bothWays) {
        const int back = own[k] == 0 ? 0 : static_cast<int>(shared[k] * 100 / own[k]);
        if (back < index) continue;
      }
      taken.emplace_back(static_cast<uint16_t>(first + k), static_cast<uint8_t>(score));
    }
  }
  if (!result.stopped) Report(meter, progress, taken.size(), count, count);

  // Highest score first; a counting sort over the 101 scores keeps equal scores in record order.
  std::array<size_t, 102> start{};
  for (const auto& [number, score] : taken) ++start[100 - score + 1];
  for (size_t s = 1; s < start.size(); ++s) start[s] += start[s - 1];
  result.numbers.resize(taken.size());
  result.scores.resize(taken.size());
  for (const auto& [number, score] : taken) {
    const size_t at = start[100 - score]++;
    result.numbers[at] = number;
    result.scores[at] = score;
  }
  return result;
}

SimilarityResult FindDuplicateGroups(SignatureSet signatures, int index,
                                     platform::Progress& progress, SearchMeter* meter) {
  SimilarityResult result;
  const size_t n = signatures.size();
  // No similarity exceeds 100, so every index above it finds the same nothing (and the bounds
  // below stay far from overflow).
  index = std::min(index, 101);
  const std::vector<uint32_t> order = signatures.SortByBitCount();
  std::vector<uint32_t> positionOf(n);
  for (size_t p = 0; p < n; ++p) positionOf[order[p]] = static_cast<uint32_t>(p);
  std::vector<uint16_t> counts(n);
  for (size_t p = 0; p < n; ++p) counts[p] = static_cast<uint16_t>(signatures.BitCount(p));
  std::vector<uint8_t> runs(n * kRuns);
  for (size_t p = 0; p < n; ++p) RunCounts(signatures.Words(p), runs.data() + p * kRuns);
  std::vector<uint8_t> inResult(n, 0);
  std::vector<uint8_t> settled(n, 0);
  std::vector<uint32_t> members;

  for (size_t i = 0; i < n; ++i) {
    if (i % 2 == 0) {
      if (!Report(meter, progress, result.numbers.size(), i, n)) {
        result.stopped = true;
        break;
      }
    }
    // From here on record i is never a candidate of a later outer record.
    settled[positionOf[i]] = 1;
    if (inResult[i]) continue;
    // A group needs room for its head and one member; with less room nothing more can be added.
    if (result.numbers.size() + 2 > kCapacity) continue;
    members.clear();
    if (index <= 0) {
      // Every similarity reaches an index of 0 or less.
      for (size_t j = i + 1; j < n; ++j) {
        if (!inResult[j]) members.push_back(static_cast<uint32_t>(j));
      }
    } else {
      const int a = counts[positionOf[i]];
      if (a == 0) continue;  // a record without bits scores 0 against every other
      // |b| must satisfy t * |a| <= 100 * |b| and t * |b| <= 100 * |a|.
      const int lo = (index * a + 99) / 100;
      const int hi = 100 * a / index;
      if (lo > hi) continue;
      Window win;
      win.words = signatures.Words(0);
      win.counts = counts.data();
      win.runs = runs.data();
      win.runsA = runs.data() + size_t{positionOf[i]} * kRuns;
      win.order = order.data();
      win.settled = settled.data();
      win.from = std::lower_bound(counts.begin(), counts.end(), lo) - counts.begin();
      win.to = std::upper_bound(counts.begin(), counts.end(), hi) - counts.begin();
      win.a = signatures.Words(positionOf[i]);
      win.countA = a;
      win.threshold = index;
      MatchWindow(win, &members);
      std::sort(members.begin(), members.end());
    }
    if (members.empty()) continue;
    result.groupStarts.push_back(result.numbers.size());
    result.numbers.push_back(static_cast<uint16_t>(i + 1));
    inResult[i] = 1;
    for (uint32_t j : members) {
      if (result.numbers.size() >= kCapacity) break;
      result.numbers.push_back(static_cast<uint16_t>(j + 1));
      inResult[j] = 1;
      settled[positionOf[j]] = 1;
    }
  }
  if (!result.stopped) Report(meter, progress, result.numbers.size(), n, n);
  return result;
}

// --- The commands ---

uint16_t StoreSimilarityResult(CKibFile& file, const SimilarityResult& result) {
  if (result.failed) return kFailure;
  const size_t count = std::min(result.numbers.size(), kCapacity);
  if (count == 0) return 0;
  std::copy_n(result.numbers.begin(), count, file.foundSet().data());
  file.SetFoundCount(static_cast<uint16_t>(count));
  return static_cast<uint16_t>(count);
}

uint16_t SimilarTextSearch(CKibFile& file, std::string_view cp932Text, int index,
                           platform::Progress& progress, SearchMeter* meter) {
  const TextSignature query = BuildSignature(cp932Text);
  return StoreSimilarityResult(file, RankBySimilarity(file, query, index, false, progress, meter));
}

uint16_t SimilarDataSearch(CKibFile& file, const TextSignature& query, int index,
                           platform::Progress& progress, SearchMeter* meter) {
  return StoreSimilarityResult(file, RankBySimilarity(file, query, index, true, progress, meter));
}

uint16_t DuplicateCheck(CKibFile& file, int index, platform::Progress& progress,
                        SearchMeter* meter) {
  SignatureSet signatures;
  if (!LoadSignatures(file, &signatures)) return kFailure;
  return StoreSimilarityResult(file,
                               FindDuplicateGroups(std::move(signatures), index, progress, meter));
}

}  // namespace kibako::search
