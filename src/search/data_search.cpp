// The scan of the data search: index entries read a window at a time, candidates tested by the
// keyword hashes or the text signature first, record headers and chains read only when needed.
#include "search/data_search.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/file_error.h"
#include "platform/text_format.h"
#include "search/data_search_messages.h"
#include "search/search_keys.h"
#include "search/search_pattern.h"
#include "storage/index_entry_layout.h"
#include "storage/main_file_format.h"
#include "storage/record_stream.h"
#include "storage/storage_messages.h"

namespace kibako::search {

using storage::kEntrySize;

namespace {

constexpr uint32_t kEntryWindow = 64;   // entries per read when visiting in order
constexpr uint32_t kBlockWindow = 64;   // main-file blocks per read while reading on
constexpr uint32_t kBlockJumpWindow = 8; // blocks per read after a jump (a record is 2-3 blocks)
constexpr uint32_t kVisitsPerStep = 256;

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

  // Appends the record's stream to *out (cleared first): the header, and the body as the
  // binary option allows. A text body's block part ends at a NUL. False after a reported failure.
  bool Read(uint32_t firstBlock, std::string* out) {
    out->clear();
    if (!file_ && !OpenFile()) return false;
    if (firstBlock == 0 || firstBlock >= blockCount_) {
      kib_.prompt().Message(platform::MessageKind::Warning,
                             platform::Printf(storage::msg::kBadFirstBlock, path_.c_str(), firstBlock));
      return false;
    }
    storage::ChainWalker walker(firstBlock, blockCount_);
    bool first = true;
    bool inBody = false;
    bool textRecord = true;
    bool headerOnly = false;
    while (walker.pending() != 0) {
      const uint8_t* raw = BlockAt(walker.pending());
      if (raw == nullptr) return false;
      storage::Block block;
      block.flags = storage::LoadU16(raw + storage::kBlockFlagsOffset);
      block.next = storage::LoadU32(raw + storage::kBlockNextOffset);
      block.used = storage::LoadU16(raw + storage::kBlockUsedOffset);
      if (walker.Accept(block) == storage::ChainWalker::Result::Error) {
        kib_.mainFile().ReportChainDamage(walker.damagedBlock());
        return false;
      }
      if (first) {
        first = false;
        textRecord = (block.flags & storage::kFlagText) != 0;
        const bool encrypted = (block.flags & storage::kFlagEncrypted) != 0;
        // Cipher bytes would only give chance hits; binary content is searched when asked.
        headerOnly = !textRecord && (encrypted || binarySearch_ == kBinaryNotSearched);
      }
      const char* p = reinterpret_cast<const char*>(raw + storage::kBlockDataOffset);
      size_t n = block.used;
      if (!inBody) {
        const void* end = std::memchr(p, storage::kCodeEndOfHeader, n);
        if (end == nullptr) {
          out->append(p, n);
          continue;
        }
        const size_t head = static_cast<const char*>(end) - p + 1;
        out->append(p, head);
        if (headerOnly) return true;
        p += head;
        n -= head;
        inBody = true;
      }
      if (textRecord) {
        const void* nul = std::memchr(p, 0, n);
        if (nul != nullptr) n = static_cast<const char*>(nul) - p;
      }
      out->append(p, n);
    }
    return true;
  }

 private:
  bool OpenFile() {
    path_ = kib_.mainFile().path();
    platform::FileStatus status;
    file_ = kib_.fileSystem().Open(path_, platform::OpenMode::Read, &status);
    if (!file_) {
      platform::FileErrorReport(kib_.prompt(), status);
      return false;
    }
    uint64_t size = 0;
    status = file_->Size(&size);
    if (!status) {
      platform::FileErrorReport(kib_.prompt(), status);
      file_.reset();
      return false;
    }
    blockCount_ = static_cast<uint32_t>(std::min<uint64_t>(size / storage::kBlockSize, UINT32_MAX));
    return true;
  }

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
      platform::FileErrorReport(kib_.prompt(), s);
      count_ = 0;
      return nullptr;
    }
    first_ = n;
    count_ = static_cast<uint32_t>(got / storage::kBlockSize);
    return window_.data();
  }

  storage::CKibFile& kib_;
  int binarySearch_;
  std::unique_ptr<platform::RandomFile> file_;
  std::string path_;
  uint32_t blockCount_ = 0;
  std::vector<uint8_t> window_;
  uint32_t first_ = 0;
  uint32_t count_ = 0;
};

enum class Verdict { Miss, Hit, Failure };

// One record tested against the prepared condition.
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
  }

  Verdict Test(uint16_t number) {
    const uint8_t* entry = entries_.Get(number);
    if (entry == nullptr) return Verdict::Failure;
    switch (c_.Method()) {
      case kMethodFast: return TestFast(entry);
      case kMethodNormal: return TestNormal(entry);
      default: return TestFullText(entry);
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

  static uint32_t FirstBlockOf(const uint8_t* entry) {
    return storage::LoadU32(entry + storage::kEntryFirstBlockOffset);
  }

  bool ReadHeader(const uint8_t* entry) {
    record_ = storage::DataRecord{};
    return file_.mainFile().ParseHeader(FirstBlockOf(entry), &record_);
  }

  int KeywordCount() const {
    int n = 0;
    const int limit = std::clamp<int>(record_.keywordCount, 0, storage::kKeywordSlots);
    while (n < limit && !record_.keywords[n].empty()) ++n;
    return n;
  }

  Verdict TestFast(const uint8_t* entry) {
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
    for (int i = 0; i < c_.countPriority; ++i)
      if (!hashPresent(i)) return Verdict::Miss;
    if (c_.countOrdinary > 0) {
      int present = 0;
      for (int i = c_.countPriority + c_.countNegative; i < c_.keyCount; ++i)
        if (hashPresent(i)) ++present;
      if (present < c_.requiredMatches) return Verdict::Miss;
    }
    if (!ReadHeader(entry)) return Verdict::Failure;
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

  Verdict TestNormal(const uint8_t* entry) {
    if (!ReadHeader(entry)) return Verdict::Failure;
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

  Verdict TestFullText(const uint8_t* entry) {
    const uint8_t* signature = entry + storage::kEntrySignatureOffset;
    // A record without any signature bit (binary, encrypted, or written without a signature)
    // tells nothing about its text, so it is read instead of being rejected or accepted blindly.
    const bool signatureKnown = !c_.patternMode && !IsZero(signature);
    bool passes[kMaxKeys];
    if (signatureKnown) {
      for (int i = 0; i < c_.keyCount; ++i) {
        passes[i] = true;
        for (uint16_t f = 0; f < c_.keyFeatureCount[i]; ++f) {
          const uint16_t bit = c_.keyFeatures[i][f];
          if ((signature[bit >> 3] >> (bit & 7) & 1) == 0) {
            passes[i] = false;
            break;
          }
        }
      }
      for (int i = 0; i < c_.countPriority; ++i)
        if (!passes[i]) return Verdict::Miss;
      int passing = 0;
      for (int i = c_.countPriority + c_.countNegative; i < c_.keyCount; ++i)
        if (passes[i]) ++passing;
      if (passing < c_.requiredMatches) return Verdict::Miss;
      if (c_.strict == 0 && c_.countNegative == 0) return Verdict::Hit;
    }
    if (!chains_.Read(FirstBlockOf(entry), &data_)) return Verdict::Failure;
    if (c_.foldCase) UpperCaseCp932(data_);
    const bool hit = Combine([&](int i) {
      if (signatureKnown && !passes[i]) return false;
      if (c_.patternMode) return patterns_[i]->MatchesIn(data_);
      return ContainsKey(data_, c_.keys[i]);
    });
    return hit ? Verdict::Hit : Verdict::Miss;
  }

  static bool IsZero(const uint8_t* bytes) {
    for (uint32_t i = 0; i < storage::TextSignature::kBytes; ++i)
      if (bytes[i] != 0) return false;
    return true;
  }

  storage::CKibFile& file_;
  const SearchCondition& c_;
  EntryReader entries_;
  ChainReader chains_;
  std::vector<std::unique_ptr<SearchPattern>> patterns_;
  storage::DataRecord record_;
  std::string data_;
  std::string registrantPrefix_;
  std::string createdPrefix_;
  std::string updatedPrefix_;
};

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

}  // namespace

bool ContainsKey(std::string_view text, std::string_view key) {
  if (key.empty()) return true;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* from = begin;
  while (static_cast<size_t>(end - from) >= key.size()) {
    const void* hit = memmem(from, end - from, key.data(), key.size());
    if (hit == nullptr) return false;
    const char* at = static_cast<const char*>(hit);
    if (StartsAtCharacter(begin, at)) return true;
    from = at + 1;
  }
  return false;
}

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

  RecordTester tester(file, c, options);
  uint32_t visited = 0;
  while (visited < total && hits.size() < maxHits) {
    const uint16_t number =
        target == kTargetNarrow ? sequence[visited] : static_cast<uint16_t>(visited + 1);
    ++visited;
    if (target != kTargetAdd || !held[number]) {
      const Verdict v = tester.Test(number);
      if (v == Verdict::Failure) return storage::kFailure;
      if (v == Verdict::Hit) hits.push_back(number);
    }
    if (visited % kVisitsPerStep == 0) {
      const uint16_t shown = static_cast<uint16_t>(hits.size());
      if (c.meter) c.meter->Notify(shown, static_cast<int>(uint64_t{visited} * 100 / total));
      if (!progress.Step(visited, total)) break;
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
