// The scan of the data search: index entries read a window at a time, candidates tested by the
// keyword hashes or the text signature first, record headers and chains read only when needed.
#include "search/data_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/file_error.h"
#include "platform/text_format.h"
#include "search/data_search_messages.h"
#include "search/search_keys.h"
#include "search/search_pattern.h"
#include "search/text_signature_builder.h"
#include "storage/index_entry_layout.h"
#include "storage/main_file_format.h"
#include "storage/record_stream.h"
#include "storage/storage_messages.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kibako::search {

using storage::kEntrySize;

namespace {

constexpr uint32_t kEntryWindow = 64;   // entries per read when visiting in order
constexpr uint32_t kBlockWindow = 64;   // main-file blocks per read while reading on
constexpr uint32_t kBlockJumpWindow = 8; // blocks per read after a jump (a record is 2-3 blocks)
constexpr uint32_t kVisitsPerStep = 256;
constexpr uint32_t kShareFrom = 8192;  // records from which a scan of the whole file is shared

// Index entries without their lock field, read many at a time while the numbers ascend by one
// (the lock field carries nothing a search needs, so the per-entry lock test is skipped).
class EntryReader {
 public:
  explicit EntryReader(storage::CKibFile& file) : file_(file) {}

  // The entry's first 1598 bytes, or null after a reported failure.
  const uint8_t* Get(uint16_t number) {
    const bool sequential = number != 0 && number == last_ + 1;
    last_ = number;
    if (number != 0 && number >= first_ && number < first_ + count_)
      return window_.data() + size_t{number - first_} * kEntrySize;
    if (sequential && ReadWindow(number)) return window_.data();
    // Out of order, entry 0, or past the end: the engine reads it and reports what fails.
    storage::IndexEntry entry;
    if (!file_.ReadEntry(number, &entry)) return nullptr;
    window_.resize(kEntrySize);
    entry.EncodeTo(window_.data());
    first_ = number;
    count_ = 1;
    return window_.data();
  }

 private:
  bool ReadWindow(uint16_t number) {
    platform::RandomFile* f = file_.indexFile().file();
    const uint32_t recordCount = file_.Count();
    if (f == nullptr || number > recordCount) return false;
    const uint32_t want = std::min<uint32_t>(kEntryWindow, recordCount - number + 1);
    window_.resize(size_t{want} * kEntrySize);
    size_t got = 0;
    if (!f->ReadAt(uint64_t{number} * kEntrySize, window_.data(), window_.size(), &got)) return false;
    // The last entry of a file may lack its lock field.
    const uint32_t whole = static_cast<uint32_t>((got + kEntrySize - storage::kEntryLockOffset) / kEntrySize);
    if (whole == 0) return false;
    first_ = number;
    count_ = std::min(whole, want);
    return true;
  }

  storage::CKibFile& file_;
  std::vector<uint8_t> window_;
  uint32_t first_ = 0;
  uint32_t count_ = 0;
  uint32_t last_ = 0;
};

// A record's chain read straight from the main file through a window of blocks, checked link by
// link as the engine checks it. Records lie mostly in ascending block order, so most blocks of a
// full-text scan arrive in large sequential reads.
class ChainReader {
 public:
  ChainReader(storage::CKibFile& file, int binarySearch) : kib_(file), binarySearch_(binarySearch) {}

  // Quiet, a failure is only returned: nothing is shown and the shared mapping is left alone.
  // A reader working on another thread is quiet; the failing record is then read again by a
  // reader of the searching thread, which shows what fails.
  void SetQuiet() { quiet_ = true; }
  // Opens the main file for reading ahead of the first record. False after a failure.
  bool Prepare() { return file_ || OpenFile(); }

  // Reads the record's stream into *out (cleared first): the header, and the body as the binary
  // option allows; a text body's block part ends at a NUL. After each block's part is appended,
  // piece(*out, size before it) is called; false from it ends the reading early (a success).
  // False after a reported failure.
  template <typename Piece>
  bool Read(uint32_t firstBlock, std::string* out, Piece piece) {
    out->clear();
    if (!Start(firstBlock)) return false;
    storage::ChainWalker walker(firstBlock, blockCount_);
    bool first = true;
    bool inBody = false;
    bool textRecord = true;
    bool headerOnly = false;
    while (walker.pending() != 0) {
      storage::Block block;
      const uint8_t* data = nullptr;
      bool mapped = false;
      if (!NextBlock(walker, &block, &data, &mapped)) return false;
      if (first) {
        first = false;
        textRecord = (block.flags & storage::kFlagText) != 0;
        const bool encrypted = (block.flags & storage::kFlagEncrypted) != 0;
        // Cipher bytes would only give chance hits; binary content is searched when asked.
        headerOnly = !textRecord && (encrypted || binarySearch_ == kBinaryNotSearched);
      }
      // The block's used bytes go straight to the end of *out, which is then cut back to the
      // part that counts.
      const size_t before = out->size();
      out->resize(before + block.used);
      if (!CopyData(data, mapped, block.used, out->data() + before)) return false;
      char* p = out->data() + before;
      size_t n = block.used;
      if (!inBody) {
        const void* end = std::memchr(p, storage::kCodeEndOfHeader, n);
        if (end == nullptr) {
          if (!piece(*out, before)) return true;
          continue;
        }
        const size_t head = static_cast<const char*>(end) - p + 1;
        if (headerOnly) {
          out->resize(before + head);
          piece(*out, before);
          return true;
        }
        p += head;
        n -= head;
        inBody = true;
      }
      if (textRecord) {
        const void* nul = std::memchr(p, 0, n);
        if (nul != nullptr) out->resize(static_cast<const char*>(nul) - out->data());
      }
      if (!piece(*out, before)) return true;
    }
    return true;
  }

  // Parses the record's header (and its flags) into *record, reading no further than the end
  // of the header. False after a failure (shown, except for a chain that ends within the header).
  bool ReadHeader(uint32_t firstBlock, storage::DataRecord* record) {
    if (!Start(firstBlock)) return false;
    storage::HeaderParser parser(record);
    storage::ChainWalker walker(firstBlock, blockCount_);
    bool first = true;
    while (walker.pending() != 0 && !parser.done()) {
      storage::Block block;
      const uint8_t* data = nullptr;
      bool mapped = false;
      if (!NextBlock(walker, &block, &data, &mapped)) return false;
      if (first) {
        record->flags = block.flags;
        first = false;
      }
      if (mapped) {
        if (!CopyData(data, true, block.used, reinterpret_cast<char*>(block_.data()))) return false;
        data = block_.data();
      }
      parser.Feed(data, block.used);
    }
    return parser.done();
  }

 private:
  bool Start(uint32_t firstBlock) {
    if (!file_ && !OpenFile()) return false;
    if (firstBlock == 0 || firstBlock >= blockCount_) {
      if (!quiet_) {
        kib_.prompt().Message(platform::MessageKind::Warning,
                              platform::Printf(storage::msg::kBadFirstBlock, path_.c_str(), firstBlock));
      }
      return false;
    }
    return true;
  }

  // The walker's next block, checked as the engine checks a link: its fields, and where its data
  // area lies (*mapped: in the mapping, to be read only through CopyData). False after a
  // reported failure.
  bool NextBlock(storage::ChainWalker& walker, storage::Block* block, const uint8_t** data,
                 bool* mapped) {
    const uint32_t n = walker.pending();
    const uint8_t* raw = nullptr;
    uint8_t head[storage::kBlockDataOffset];
    *mapped = false;
    if (mapping_ && uint64_t{n + 1} * storage::kBlockSize <= mapping_->size()) {
      // Where the main file is mapped the block is read from the mapping: no system call.
      raw = mapping_->data() + uint64_t{n} * storage::kBlockSize;
      if (!CopyData(raw, true, sizeof head, reinterpret_cast<char*>(head))) return false;
      *mapped = true;
    } else {
      raw = BlockAt(n);
      if (raw == nullptr) return false;
      std::memcpy(head, raw, sizeof head);
    }
    block->flags = storage::LoadU16(head + storage::kBlockFlagsOffset);
    block->next = storage::LoadU32(head + storage::kBlockNextOffset);
    block->used = storage::LoadU16(head + storage::kBlockUsedOffset);
    if (walker.Accept(*block) == storage::ChainWalker::Result::Error) {
      if (!quiet_) kib_.mainFile().ReportChainDamage(walker.damagedBlock());
      return false;
    }
    *data = raw + storage::kBlockDataOffset;
    return true;
  }

  // Copies n bytes read by NextBlock. False after a reported failure: the mapped file was cut
  // short under the mapping.
  bool CopyData(const uint8_t* from, bool mapped, size_t n, char* to) {
    if (!mapped) {
      std::memcpy(to, from, n);
      return true;
    }
    auto copy = [from, n, to] { std::memcpy(to, from, n); };
    if (platform::GuardMappedReads(copy)) return true;
    mapping_.reset();
    if (quiet_) return false;
    file_->DropMapping();
    platform::FileErrorReport(kib_.prompt(), platform::FileErrorCause::EndOfFile, path_);
    return false;
  }

  bool OpenFile() {
    path_ = kib_.mainFile().path();
    platform::FileStatus status;
    file_ = kib_.fileSystem().Open(path_, platform::OpenMode::Read, &status);
    if (!file_) {
      if (!quiet_) platform::FileErrorReport(kib_.prompt(), status);
      return false;
    }
    uint64_t size = 0;
    status = file_->Size(&size);
    if (!status) {
      if (!quiet_) platform::FileErrorReport(kib_.prompt(), status);
      file_.reset();
      return false;
    }
    blockCount_ = static_cast<uint32_t>(std::min<uint64_t>(size / storage::kBlockSize, UINT32_MAX));
    // Kept between searches while the data file is open (the engine holds the same file open).
    if (blockCount_ != 0) mapping_ = file_->Mapping(uint64_t{blockCount_} * storage::kBlockSize);
    return true;
  }

  // Block n read through the window of blocks; null after a reported failure.
  const uint8_t* BlockAt(uint32_t n) {
    if (n >= first_ && n < first_ + count_)
      return window_.data() + size_t{n - first_} * storage::kBlockSize;
    // A record right after the window continues a run of candidates: read far ahead. A jump
    // means the records between were rejected, and the next candidate may be far again.
    const uint32_t ahead = count_ != 0 && n == first_ + count_ ? kBlockWindow : kBlockJumpWindow;
    const uint32_t want = std::min<uint32_t>(ahead, blockCount_ - n);
    window_.resize(size_t{want} * storage::kBlockSize);
    size_t got = 0;
    platform::FileStatus s = file_->ReadAt(uint64_t{n} * storage::kBlockSize, window_.data(), window_.size(), &got);
    if (s && got < storage::kBlockSize) s = platform::FileStatus::Error(platform::FileErrorCause::EndOfFile, path_);
    if (!s) {
      if (!quiet_) platform::FileErrorReport(kib_.prompt(), s);
      count_ = 0;
      return nullptr;
    }
    first_ = n;
    count_ = static_cast<uint32_t>(got / storage::kBlockSize);
    return window_.data();
  }

  storage::CKibFile& kib_;
  int binarySearch_;
  bool quiet_ = false;
  std::unique_ptr<platform::RandomFile> file_;
  std::shared_ptr<const platform::MappedFile> mapping_;
  std::array<uint8_t, storage::kBlockSize> block_;
  std::string path_;
  uint32_t blockCount_ = 0;
  std::vector<uint8_t> window_;
  uint32_t first_ = 0;
  uint32_t count_ = 0;
};

enum class Verdict { Miss, Hit, Failure };

// What a record's index entry alone says of it.
enum class Stage : uint8_t {
  Miss,     // fails without reading the record
  Hit,      // found on the signature alone
  Read,     // the record decides
  Unknown,  // the entry is not in view: read it on its own
};

// A record's entry as the scan needs it, taken from the index file in batches.
struct EntryFacts {
  Stage stage = Stage::Unknown;
  bool signatureKnown = false;  // full text: the signature holds bits, so passes counts
  uint16_t passes = 0;          // full text: bit i set when key i's features are all in the signature
  uint32_t firstBlock = 0;
};
static_assert(kMaxKeys <= 16);

// A match may start only where a character starts: the lead-range bytes right before it must
// pair up, since the byte before such a run always ends a character.
bool StartsAtCharacter(const char* begin, const char* pos) {
  size_t run = 0;
  while (pos > begin && platform::IsLeadByte(pos[-1])) {
    --pos;
    ++run;
  }
  return run % 2 == 0;
}

// The first place of `key` (m >= 1 bytes) in [at, end), or null. Sixteen places are weighed at
// once by two of the key's bytes, its second and its last: in CP932 text the trail bytes vary far
// more than the lead bytes, so few places pass to the full comparison.
const char* FindBytes(const char* at, const char* end, const char* key, size_t m) {
  size_t n = static_cast<size_t>(end - at);
  if (m > n) return nullptr;
#if defined(__SSE2__)
  if (m >= 2) {
    const size_t p1 = m == 2 ? 0 : 1;
    const size_t p2 = m - 1;
    const __m128i b1 = _mm_set1_epi8(key[p1]);
    const __m128i b2 = _mm_set1_epi8(key[p2]);
    size_t i = 0;
    for (; i + p2 + 16 <= n; i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i + p1));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i + p2));
      unsigned mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, b1), _mm_cmpeq_epi8(y, b2))));
      while (mask != 0) {
        const size_t place = i + static_cast<size_t>(std::countr_zero(mask));
        if (std::memcmp(at + place, key, m) == 0) return at + place;
        mask &= mask - 1;
      }
    }
    at += i;
    n -= i;
  }
#endif
  return static_cast<const char*>(memmem(at, n, key, m));
}

// Whether the key occurs in text[from, size) at a character start, the characters being counted
// from text[0].
bool ContainsKeyFrom(std::string_view text, size_t from, std::string_view key) {
  if (key.empty()) return true;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* at = begin + std::min(from, text.size());
  while (static_cast<size_t>(end - at) >= key.size()) {
    const char* found = FindBytes(at, end, key.data(), key.size());
    if (found == nullptr) return false;
    if (StartsAtCharacter(begin, found)) return true;
    at = found + 1;
  }
  return false;
}

// One record tested against the prepared condition. The entries of a batch of records are first
// judged together (Judge), straight from the index file's mapping where there is one; Finish then
// decides each record in order, reading the record only when its entry leaves it open.
class RecordTester {
 public:
  RecordTester(storage::CKibFile& file, const SearchCondition& c, const SearchOptions& options)
      : file_(file), c_(c), entries_(file), chains_(file, options.binarySearch) {
    if (c.patternMode) {
      for (int i = 0; i < c.keyCount; ++i) patterns_.push_back(std::make_unique<SearchPattern>(c.keys[i]));
    }
    registrantPrefix_ = platform::Cp932Literal("<登録者");
    createdPrefix_ = platform::Cp932Literal("<作成");
    updatedPrefix_ = platform::Cp932Literal("<更新");
    OrderFeatures();
    SetProbes();
  }

  // Judges the entries of `numbers` (skip[k] set: not needed) into facts[k]: by the index file's
  // view of them when they are consecutive record numbers of the file, else one by one later.
  // False after a failure that has been shown.
  bool Judge(const uint16_t* numbers, const uint8_t* skip, uint32_t n, bool consecutive,
             EntryFacts* facts) {
    for (uint32_t k = 0; k < n; ++k) facts[k] = EntryFacts{};
    if (!consecutive || n == 0 || numbers[0] == 0 || numbers[0] + n - 1u > file_.Count()) return true;
    storage::CKibIndexFile& index = file_.indexFile();
    const uint8_t* view = nullptr;
    bool mapped = false;
    if (!index.ViewEntries(numbers[0], n, &viewBuffer_, &view, &mapped)) return false;
    if (JudgeView(view, mapped, skip, n, facts)) return true;
    index.MappedReadFailed();
    return false;
  }

  // Judges n consecutive entries at `view` (skip[k] set: not needed) into facts[k]; every entry
  // judged gets a known stage. False when mapped bytes could not be read (nothing shown).
  bool JudgeView(const uint8_t* view, bool mapped, const uint8_t* skip, uint32_t n, EntryFacts* facts) {
    for (uint32_t k = 0; k < n; ++k) facts[k] = EntryFacts{};
    // The entries are far larger than what is read of each, so the lines read are fetched a few
    // entries ahead: the signature's start and the first feature tested.
    auto judge = [&] {
      if (!sampled_) SampleFeatures(view, n);
      // Two steps ahead: far ahead the entry's first block field and first feature; nearer, once
      // that feature has arrived and is set, the lines of the other features, which only then
      // will be read.
      constexpr uint32_t kFar = 16;
      constexpr uint32_t kNear = 8;
      const size_t firstProbes = std::min<size_t>(probes_.size(), 2);
      for (uint32_t k = 0; k < n; ++k) {
        if (k + kFar < n) {
          const uint8_t* far = view + size_t{k + kFar} * kEntrySize;
          for (size_t p = 0; p < firstProbes; ++p) __builtin_prefetch(far + probes_[p]);
        }
        if (k + kNear < n && probes_.size() > 2) {
          const uint8_t* near = view + size_t{k + kNear} * kEntrySize;
          if (near[storage::kEntrySignatureOffset + firstBit_ / 8u] >> (firstBit_ & 7) & 1) {
            for (size_t p = 2; p < probes_.size(); ++p) __builtin_prefetch(near + probes_[p]);
          }
        }
        if (!skip[k]) JudgeEntry(view + size_t{k} * kEntrySize, &facts[k]);
      }
    };
    if (!mapped) {
      judge();
      return true;
    }
    return platform::GuardMappedReads(judge);
  }

  // For a tester that works on another thread: see ChainReader::SetQuiet and Prepare.
  void SetQuiet() { chains_.SetQuiet(); }
  bool PrepareReading() { return chains_.Prepare(); }

  Verdict Finish(uint16_t number, EntryFacts facts) {
    if (facts.stage == Stage::Unknown) {
      const uint8_t* entry = entries_.Get(number);
      if (entry == nullptr) return Verdict::Failure;
      JudgeEntry(entry, &facts);
    }
    switch (facts.stage) {
      case Stage::Miss: return Verdict::Miss;
      case Stage::Hit: return Verdict::Hit;
      default: break;
    }
    switch (c_.Method()) {
      case kMethodFast: return ReadFast(facts);
      case kMethodNormal: return ReadNormal(facts);
      default: return ReadFullText(facts);
    }
  }

 private:
  // Priority keys all match, no negative key matches, at least requiredMatches ordinary keys
  // match. Keys are ordered priority, negative, ordinary.
  template <typename Matches>
  bool Combine(Matches matches) const {
    const int p = c_.countPriority;
    const int n = p + c_.countNegative;
    for (int i = 0; i < p; ++i)
      if (!matches(i)) return false;
    for (int i = p; i < n; ++i)
      if (matches(i)) return false;
    int matched = 0;
    if (matched >= c_.requiredMatches) return true;
    for (int i = n; i < c_.keyCount; ++i) {
      if (matches(i) && ++matched >= c_.requiredMatches) return true;
    }
    return false;
  }

  // The features of each key in the order they are tested: pairs of characters first, since a
  // pair is set in far fewer signatures than a character and so rejects a record sooner.
  void OrderFeatures() {
    for (int i = 0; i < c_.keyCount; ++i) {
      const uint16_t n = c_.keyFeatureCount[i];
      std::vector<uint16_t> pairs;
      const std::string folded = FoldText(c_.keys[i]);
      for (size_t pos = 0; pos < folded.size();) {
        const size_t len = platform::CharLengthAt(folded, pos);
        const size_t next = pos + len;
        if (next < folded.size()) {
          const size_t nextLen = platform::CharLengthAt(folded, next);
          pairs.push_back(static_cast<uint16_t>(FeatureHash(std::string_view(folded).substr(pos, len + nextLen))));
        }
        pos = next;
      }
      auto& order = features_[i];
      order.assign(c_.keyFeatures[i].begin(), c_.keyFeatures[i].begin() + n);
      std::stable_partition(order.begin(), order.end(), [&](uint16_t bit) {
        return std::find(pairs.begin(), pairs.end(), bit) != pairs.end();
      });
    }
  }

  void SetProbes() {
    probes_ = ProbeOffsets();
    for (int i = 0; i < c_.keyCount; ++i) {
      if (features_[i].empty()) continue;
      firstBit_ = features_[i][0];
      break;
    }
  }

  // Orders each key's features by how many of the first entries of the file hold them, fewest
  // first: the feature that rejects most records is tested first. The verdicts stay the same;
  // only the order of the tests changes.
  void SampleFeatures(const uint8_t* view, uint32_t n) {
    sampled_ = true;
    if (c_.Method() != kMethodFullText || c_.patternMode) return;
    const uint32_t samples = std::min<uint32_t>(n, 128);
    for (int i = 0; i < c_.keyCount; ++i) {
      std::vector<std::pair<uint32_t, uint16_t>> counted;
      for (uint16_t bit : features_[i]) {
        uint32_t held = 0;
        for (uint32_t k = 0; k < samples; ++k) {
          const uint8_t* signature = view + size_t{k} * kEntrySize + storage::kEntrySignatureOffset;
          held += signature[bit >> 3] >> (bit & 7) & 1;
        }
        counted.emplace_back(held, bit);
      }
      std::stable_sort(counted.begin(), counted.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (size_t f = 0; f < counted.size(); ++f) features_[i][f] = counted[f].second;
    }
    SetProbes();
  }

  // The places in an entry that judging it reads first: the first block's field and, for the
  // full text, the signature byte of the first feature tested, then those of each key's other
  // features (at most kMaxProbes, one per cache line after the first two). They are fetched a
  // few entries ahead, so that the entry's cache misses overlap.
  static constexpr size_t kMaxProbes = 8;
  std::vector<uint32_t> ProbeOffsets() const {
    std::vector<uint32_t> offsets{storage::kEntryFirstBlockOffset};
    if (c_.Method() != kMethodFullText || c_.patternMode) return offsets;
    // The first feature tested comes second: see Judge.
    for (int i = 0; i < c_.keyCount; ++i) {
      if (features_[i].empty()) continue;
      offsets.push_back(storage::kEntrySignatureOffset + features_[i][0] / 8u);
      break;
    }
    auto line = [](uint32_t offset) { return offset / 64; };
    for (int i = 0; i < c_.keyCount; ++i) {
      for (uint16_t bit : features_[i]) {
        const uint32_t offset = storage::kEntrySignatureOffset + bit / 8u;
        const bool seen = std::any_of(offsets.begin(), offsets.end(),
                                      [&](uint32_t o) { return line(o) == line(offset); });
        if (!seen && offsets.size() < kMaxProbes) offsets.push_back(offset);
      }
    }
    return offsets;
  }

  // Reads only the entry's bytes (no allocation: it may run on mapped bytes under a guard).
  void JudgeEntry(const uint8_t* entry, EntryFacts* facts) const {
    facts->firstBlock = storage::LoadU32(entry + storage::kEntryFirstBlockOffset);
    facts->stage = Stage::Read;
    switch (c_.Method()) {
      case kMethodFast: JudgeFast(entry, facts); break;
      case kMethodNormal: break;
      default: JudgeFullText(entry, facts); break;
    }
  }

  // Every priority key's hash and enough ordinary keys' hashes among the entry's hashes.
  void JudgeFast(const uint8_t* entry, EntryFacts* facts) const {
    uint16_t hashes[storage::kKeywordSlots];
    int hashCount = 0;
    while (hashCount < storage::kKeywordSlots) {
      const uint16_t h = storage::LoadU16(entry + 2 * hashCount);
      if (h == 0) break;
      hashes[hashCount++] = h;
    }
    auto hashPresent = [&](int key) {
      for (int j = 0; j < hashCount; ++j)
        if (hashes[j] == c_.keyHash[key]) return true;
      return false;
    };
    for (int i = 0; i < c_.countPriority; ++i) {
      if (!hashPresent(i)) {
        facts->stage = Stage::Miss;
        return;
      }
    }
    if (c_.countOrdinary > 0) {
      int present = 0;
      for (int i = c_.countPriority + c_.countNegative; i < c_.keyCount; ++i)
        if (hashPresent(i)) ++present;
      if (present < c_.requiredMatches) facts->stage = Stage::Miss;
    }
  }

  // A record without any signature bit (binary, encrypted, or written without a signature)
  // tells nothing about its text, so it is read instead of being rejected or accepted blindly.
  void JudgeFullText(const uint8_t* entry, EntryFacts* facts) const {
    if (c_.patternMode) return;
    const uint8_t* signature = entry + storage::kEntrySignatureOffset;
    uint16_t passes = 0;
    for (int i = 0; i < c_.keyCount; ++i) {
      bool all = true;
      for (uint16_t bit : features_[i]) {
        if ((signature[bit >> 3] >> (bit & 7) & 1) == 0) {
          all = false;
          break;
        }
      }
      if (all) passes |= static_cast<uint16_t>(1u << i);
    }
    // A key whose features are all set proves the signature holds bits (a key has at least one).
    const bool known = passes != 0 || !IsZero(signature);
    if (!known) return;
    facts->signatureKnown = true;
    facts->passes = passes;
    for (int i = 0; i < c_.countPriority; ++i) {
      if ((passes >> i & 1) == 0) {
        facts->stage = Stage::Miss;
        return;
      }
    }
    int passing = 0;
    for (int i = c_.countPriority + c_.countNegative; i < c_.keyCount; ++i)
      if (passes >> i & 1) ++passing;
    if (passing < c_.requiredMatches) {
      facts->stage = Stage::Miss;
      return;
    }
    if (c_.strict == 0 && c_.countNegative == 0) facts->stage = Stage::Hit;
  }

  bool ReadHeader(const EntryFacts& facts) {
    record_ = storage::DataRecord{};
    return chains_.ReadHeader(facts.firstBlock, &record_);
  }

  int KeywordCount() const {
    int n = 0;
    const int limit = std::clamp<int>(record_.keywordCount, 0, storage::kKeywordSlots);
    while (n < limit && !record_.keywords[n].empty()) ++n;
    return n;
  }

  Verdict ReadFast(const EntryFacts& facts) {
    if (!ReadHeader(facts)) return Verdict::Failure;
    const int keywords = KeywordCount();
    const bool hit = Combine([&](int i) {
      const std::string& key = c_.keys[i];
      for (int k = 0; k < keywords; ++k)
        if (record_.keywords[k].compare(0, key.size(), key) == 0) return true;
      return false;
    });
    return hit ? Verdict::Hit : Verdict::Miss;
  }

  // "<登録者name>", "<作成from-to>", "<更新from-to>"; *matched set when the key is one of them.
  bool SpecialKey(const std::string& key, bool* matched) const {
    if (key.size() < 2 || key.front() != '<' || key.back() != '>') return false;
    auto body = [&](const std::string& prefix) {
      return std::string_view(key).substr(prefix.size(), key.size() - prefix.size() - 1);
    };
    if (key.compare(0, registrantPrefix_.size(), registrantPrefix_) == 0) {
      std::string registrant = record_.registrant;
      if (c_.foldCase) UpperCaseCp932(registrant);
      *matched = registrant == body(registrantPrefix_);
      return true;
    }
    const std::string* date = nullptr;
    std::string_view range;
    if (key.compare(0, createdPrefix_.size(), createdPrefix_) == 0) {
      date = &record_.created;
      range = body(createdPrefix_);
    } else if (key.compare(0, updatedPrefix_.size(), updatedPrefix_) == 0) {
      date = &record_.updated;
      range = body(updatedPrefix_);
    } else {
      return false;
    }
    *matched = false;
    if (range.size() != 21 || range[10] != '-') return true;
    const std::string_view day = std::string_view(*date).substr(0, 10);
    *matched = day.size() == 10 && range.substr(0, 10) <= day && day <= range.substr(11, 10);
    return true;
  }

  Verdict ReadNormal(const EntryFacts& facts) {
    if (!ReadHeader(facts)) return Verdict::Failure;
    const int keywords = KeywordCount();
    if (c_.foldCase) {
      UpperCaseCp932(record_.title);
      for (int k = 0; k < keywords; ++k) UpperCaseCp932(record_.keywords[k]);
    }
    const bool hit = Combine([&](int i) {
      const std::string& key = c_.keys[i];
      bool special = false;
      if (SpecialKey(key, &special)) return special;
      if (c_.patternMode) {
        SearchPattern& pattern = *patterns_[i];
        if (pattern.MatchesIn(record_.title)) return true;
        for (int k = 0; k < keywords; ++k)
          if (pattern.MatchesIn(record_.keywords[k])) return true;
        return false;
      }
      if (ContainsKey(record_.title, key)) return true;
      for (int k = 0; k < keywords; ++k)
        if (ContainsKey(record_.keywords[k], key)) return true;
      return false;
    });
    return hit ? Verdict::Hit : Verdict::Miss;
  }

  Verdict ReadFullText(const EntryFacts& facts) {
    auto open = [&](int i) { return !facts.signatureKnown || (facts.passes >> i & 1) != 0; };
    if (c_.patternMode) {
      if (!chains_.Read(facts.firstBlock, &data_, [](std::string&, size_t) { return true; }))
        return Verdict::Failure;
      if (c_.foldCase) UpperCaseCp932(data_);
      const bool hit = Combine([&](int i) { return open(i) && patterns_[i]->MatchesIn(data_); });
      return hit ? Verdict::Hit : Verdict::Miss;
    }
    // The keys are looked for in each piece of the record as it arrives (with the few bytes
    // before it that a match may begin in); reading stops once the verdict cannot change.
    uint16_t found = 0;
    uint16_t pending = 0;
    for (int i = 0; i < c_.keyCount; ++i)
      if (open(i)) pending |= static_cast<uint16_t>(1u << i);
    const int p = c_.countPriority;
    const int negativeEnd = p + c_.countNegative;
    const uint16_t priorityMask = static_cast<uint16_t>((1u << p) - 1);
    const uint16_t negativeMask = static_cast<uint16_t>(((1u << negativeEnd) - 1) & ~priorityMask);
    const uint16_t ordinaryMask =
        static_cast<uint16_t>(((1u << c_.keyCount) - 1) & ~(priorityMask | negativeMask));
    size_t folded = 0;
    auto onPiece = [&](std::string& data, size_t from) {
      if (c_.foldCase) {
        // Folding goes on from where it stopped: past a lead byte's trail byte, maybe.
        if (folded < data.size()) {
          UpperCaseCp932(data.data() + folded, data.size() - folded);
          folded = data.size();
          // A lead byte at the very end owns the first byte of the next piece.
          size_t run = 0;
          for (size_t q = data.size(); q > 0 && platform::IsLeadByte(data[q - 1]); --q) ++run;
          if (run % 2 == 1) ++folded;
        }
      }
      for (int i = 0; i < c_.keyCount; ++i) {
        if ((pending >> i & 1) == 0) continue;
        const std::string& key = c_.keys[i];
        const size_t back = key.empty() ? 0 : key.size() - 1;
        if (ContainsKeyFrom(data, from > back ? from - back : 0, key)) {
          found |= static_cast<uint16_t>(1u << i);
          pending &= static_cast<uint16_t>(~(1u << i));
        }
      }
      if ((found & negativeMask) != 0) return false;  // a negative key: the record fails
      if (c_.countNegative != 0) return true;         // its absence needs the whole record
      if ((found & priorityMask) != priorityMask) return true;
      return std::popcount(static_cast<unsigned>(found & ordinaryMask)) < c_.requiredMatches;
    };
    if (!chains_.Read(facts.firstBlock, &data_, onPiece)) return Verdict::Failure;
    const bool hit = Combine([&](int i) { return (found >> i & 1) != 0; });
    return hit ? Verdict::Hit : Verdict::Miss;
  }

  static bool IsZero(const uint8_t* bytes) {
    // Eight bytes at a time: almost every signature of a text has a bit among its first 64.
    static_assert(storage::TextSignature::kBytes % 8 == 0);
    for (uint32_t i = 0; i < storage::TextSignature::kBytes; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if (word != 0) return false;
    }
    return true;
  }

  storage::CKibFile& file_;
  const SearchCondition& c_;
  EntryReader entries_;
  ChainReader chains_;
  std::vector<std::unique_ptr<SearchPattern>> patterns_;
  std::array<std::vector<uint16_t>, kMaxKeys> features_;
  std::vector<uint32_t> probes_;  // see ProbeOffsets
  uint16_t firstBit_ = 0;         // the first feature tested
  bool sampled_ = false;          // features ordered by a sample of the entries
  std::vector<uint8_t> viewBuffer_;
  storage::DataRecord record_;
  std::string data_;
  std::string registrantPrefix_;
  std::string createdPrefix_;
  std::string updatedPrefix_;
};

// The second half of a scan of the whole file, decided on a second thread while the searching
// thread decides the first half. Its tester is quiet and reads the entries through a mapping of
// the index file held for the scan; it judges and reads in the same batches as the searching
// thread. Its verdicts are handed over in record order; where it fails, or stops, the searching
// thread decides the rest itself, so that a failure is shown from there and nothing differs from
// a scan on one thread.
class SecondHalf {
 public:
  enum : uint8_t { kMiss, kHit, kSkipped };

  // Records first .. last (1-based, first - 1 a multiple of kVisitsPerStep); held: records of the
  // found set being added to (empty: none). Returns null when the scan cannot be shared.
  static std::unique_ptr<SecondHalf> Start(storage::CKibFile& file, const SearchCondition& c,
                                           const SearchOptions& options, uint32_t first, uint32_t last,
                                           const std::vector<bool>& held) {
    auto half = std::unique_ptr<SecondHalf>(new SecondHalf(file, c, options, first, last, held));
    half->mapping_ = file.indexFile().MappingOf(first, last - first + 1);
    if (!half->mapping_) return nullptr;
    half->tester_.SetQuiet();
    if (!half->tester_.PrepareReading()) return nullptr;
    half->entries_ = half->mapping_->data() + uint64_t{first} * kEntrySize;
    half->thread_ = std::thread([h = half.get()] { h->Run(); });
    return half;
  }

  ~SecondHalf() {
    cancel_.store(true);
    if (thread_.joinable()) thread_.join();
  }

  uint32_t first() const { return first_; }

  // Waits until records first() .. upTo are decided or the thread has ended, keeping the
  // progress window alive meanwhile (*stopped set when it asks to stop). True when they are.
  bool WaitFor(uint32_t upTo, platform::Progress& progress, uint64_t visited, uint64_t total, bool* stopped) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (decided_ < upTo && !ended_) {
      if (changed_.wait_for(lock, std::chrono::milliseconds(30)) == std::cv_status::timeout) {
        lock.unlock();
        const bool goOn = progress.Step(visited, total);
        lock.lock();
        if (!goOn) {
          *stopped = true;
          return false;
        }
      }
    }
    return decided_ >= upTo;
  }

  // The verdict on record `number`, once WaitFor has said it is decided.
  uint8_t VerdictOf(uint32_t number) const { return verdicts_[number - first_]; }

 private:
  SecondHalf(storage::CKibFile& file, const SearchCondition& c, const SearchOptions& options, uint32_t first,
             uint32_t last, const std::vector<bool>& held)
      : tester_(file, c, options), held_(held), first_(first), last_(last), verdicts_(last - first + 1) {}

  void Run() {
    std::array<uint8_t, kVisitsPerStep> skip;
    std::array<EntryFacts, kVisitsPerStep> facts;
    try {
      for (uint32_t at = first_; at <= last_ && !cancel_.load(std::memory_order_relaxed); at += kVisitsPerStep) {
        const uint32_t n = std::min(kVisitsPerStep, last_ - at + 1);
        for (uint32_t k = 0; k < n; ++k) skip[k] = !held_.empty() && held_[at + k] ? 1 : 0;
        if (!tester_.JudgeView(entries_ + uint64_t{at - first_} * kEntrySize, true, skip.data(), n, facts.data()))
          break;
        bool failed = false;
        for (uint32_t k = 0; k < n && !failed; ++k) {
          uint8_t& verdict = verdicts_[at - first_ + k];
          if (skip[k]) {
            verdict = kSkipped;
            continue;
          }
          const Verdict v = tester_.Finish(static_cast<uint16_t>(at + k), facts[k]);
          failed = v == Verdict::Failure;
          verdict = v == Verdict::Hit ? kHit : kMiss;
        }
        if (failed) break;
        std::lock_guard<std::mutex> lock(mutex_);
        decided_ = at + n - 1;
        changed_.notify_one();
      }
    } catch (...) {
      // The searching thread decides the rest and meets the same trouble itself.
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_one();
  }

  RecordTester tester_;
  const std::vector<bool>& held_;
  uint32_t first_;
  uint32_t last_;
  std::vector<uint8_t> verdicts_;
  std::shared_ptr<const platform::MappedFile> mapping_;
  const uint8_t* entries_ = nullptr;
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  uint32_t decided_ = 0;  // the last record decided (under mutex_)
  bool ended_ = false;     // the thread is done (under mutex_)
};

}  // namespace

bool ContainsKey(std::string_view text, std::string_view key) { return ContainsKeyFrom(text, 0, key); }

uint16_t Search(storage::CKibFile& file, SearchCondition& c, platform::Progress& progress,
                const SearchOptions& options) {
  PrepareSearchKeys(c);
  const uint16_t maxHits = std::min<uint16_t>(c.maxHits, storage::FoundSet::kCapacity);
  storage::FoundSet& found = file.foundSet();
  if (c.meter) c.meter->Notify(0, 0);
  if (c.keyCount == 0) {
    if (c.meter) c.meter->Notify(0, 100);
    return 0;
  }

  // The scan writes into a copy, so that a read failure leaves the found set as it was.
  std::vector<uint16_t> sequence;
  std::vector<uint16_t> hits;
  std::vector<bool> held;
  const uint32_t target = c.Target();
  if (target == kTargetNarrow) {
    sequence.assign(found.data(), found.data() + found.count());
  } else {
    if (target == kTargetAdd) {
      hits.assign(found.data(), found.data() + found.count());
      held.assign(65536, false);
      for (uint16_t n : hits) held[n] = true;
    }
  }
  const uint32_t total = target == kTargetNarrow ? static_cast<uint32_t>(sequence.size()) : file.Count();
  const size_t oldCount = hits.size();

  // Records are visited in batches that end where progress is reported; each batch's entries
  // are judged together first, then its records are decided in order.
  RecordTester tester(file, c, options);
  // A scan of every record of a large file is shared with a second thread: the second half of
  // the records is decided there meanwhile.
  std::unique_ptr<SecondHalf> second;
  const uint32_t shareFrom = options.shareFrom != 0 ? options.shareFrom : kShareFrom;
  if (target != kTargetNarrow && !c.patternMode && total >= shareFrom && std::thread::hardware_concurrency() > 1) {
    const uint32_t middle = total / 2 / kVisitsPerStep * kVisitsPerStep;
    second = SecondHalf::Start(file, c, options, middle + 1, total, held);
  }
  std::array<uint16_t, kVisitsPerStep> numbers;
  std::array<uint8_t, kVisitsPerStep> skip;
  std::array<EntryFacts, kVisitsPerStep> facts;
  uint32_t visited = 0;
  bool stopped = false;
  while (!stopped && visited < total && hits.size() < maxHits) {
    const uint32_t n = std::min(total, (visited / kVisitsPerStep + 1) * kVisitsPerStep) - visited;
    for (uint32_t k = 0; k < n; ++k) {
      numbers[k] = target == kTargetNarrow ? sequence[visited + k] : static_cast<uint16_t>(visited + k + 1);
      skip[k] = target == kTargetAdd && held[numbers[k]] ? 1 : 0;
    }
    bool decided = false;  // by the second thread
    if (second && visited + 1 >= second->first()) {
      decided = second->WaitFor(visited + n, progress, visited, total, &stopped);
      if (stopped) break;
      if (!decided) second.reset();  // it failed or gave up: the rest is decided here
    }
    if (!decided && !tester.Judge(numbers.data(), skip.data(), n, target != kTargetNarrow, facts.data()))
      return storage::kFailure;
    for (uint32_t k = 0; k < n; ++k) {
      ++visited;
      if (decided) {
        if (second->VerdictOf(numbers[k]) == SecondHalf::kHit) hits.push_back(numbers[k]);
      } else if (!skip[k]) {
        const Verdict v = tester.Finish(numbers[k], facts[k]);
        if (v == Verdict::Failure) return storage::kFailure;
        if (v == Verdict::Hit) hits.push_back(numbers[k]);
      }
      if (visited % kVisitsPerStep == 0) {
        const uint16_t shown = static_cast<uint16_t>(hits.size());
        if (c.meter) c.meter->Notify(shown, static_cast<int>(uint64_t{visited} * 100 / total));
        if (!progress.Step(visited, total)) {
          stopped = true;
          break;
        }
      }
      if (hits.size() >= maxHits) break;
    }
  }

  const uint16_t result = static_cast<uint16_t>(hits.size());
  if (hits.size() > oldCount) {
    std::copy(hits.begin(), hits.end(), found.data());
    found.SetFoundCount(result);
  }
  if (c.meter) c.meter->Notify(result, 100);
  progress.Step(total, total);
  return result;
}

std::optional<uint32_t> AskSearchAgain(platform::UserPrompt& prompt, uint32_t methodUsed) {
  platform::Question q;
  q.caption = msg::kSearchAgainCaption;
  if (methodUsed == kMethodNormal) {
    // The normal method was just used: only the full-text one is offered.
    q.buttons = platform::Buttons::OkCancel;
    q.labels = {msg::kSearchAgainFullText, msg::kCancelButton};
    q.defaultAnswer = platform::Answer::Ok;
  } else {
    q.buttons = platform::Buttons::YesNoCancel;
    q.labels = {msg::kSearchAgainFullText, msg::kSearchAgainNormal, msg::kCancelButton};
    q.defaultAnswer = platform::Answer::Yes;
  }
  switch (prompt.Ask(q)) {
    case platform::Answer::Ok:
    case platform::Answer::Yes: return kMethodFullText;
    case platform::Answer::No: return methodUsed == kMethodNormal ? std::nullopt : std::optional<uint32_t>(kMethodNormal);
    default: return std::nullopt;
  }
}

SearchRun RunSearch(storage::CKibFile& file, const SearchCondition& condition,
                    platform::Progress& progress, platform::UserPrompt& prompt,
                    const SearchOptions& options) {
  SearchRun run;
  uint32_t method = condition.Method();
  for (;;) {
    SearchCondition c = condition;
    c.flags = (condition.flags & ~kMethodMask) | method;
    run.result = Search(file, c, progress, options);
    run.method = method;
    if (run.result != 0 || method == kMethodFullText) return run;
    std::optional<uint32_t> again = AskSearchAgain(prompt, method);
    if (!again) return run;
    method = *again;
  }
}

}  // namespace kibako::search
