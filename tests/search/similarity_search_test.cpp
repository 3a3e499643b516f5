// Tests of the similar-text and similar-data searches and the duplicate check against the plain
// loops they must reproduce, with planted near-duplicates, stops, progress, caps and read failures.
#include "search/similarity_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "search/text_signature_builder.h"
#include "storage/index_entry_layout.h"
#include "storage/kib_file.h"
#include "support/faulty_file_system.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::search {
namespace {

using storage::CKibFile;
using storage::FoundSet;
using storage::IndexEntry;
using storage::kFailure;
using storage::TextSignature;

constexpr size_t kCap = FoundSet::kCapacity;

// ---------------------------------------------------------------------------------------------
// The plain loops, written straight from the description of the commands.

std::vector<uint16_t> PlainRank(const std::vector<TextSignature>& sigs, const TextSignature& query,
                                int index, bool bothWays, size_t recordLimit = SIZE_MAX) {
  std::vector<std::pair<uint16_t, int>> pairs;
  for (size_t k = 0; k < sigs.size() && k < recordLimit; ++k) {
    const int score = Similarity(query, sigs[k]);
    if (score < index) continue;
    if (bothWays && Similarity(sigs[k], query) < index) continue;
    if (pairs.size() < kCap) pairs.emplace_back(static_cast<uint16_t>(k + 1), score);
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& x, const auto& y) { return x.second > y.second; });
  std::vector<uint16_t> out;
  for (const auto& p : pairs) out.push_back(p.first);
  return out;
}

// S(a, b) for every pair of records, so that one set of records can be checked at many indexes.
using SimilarityMatrix = std::vector<std::vector<int>>;
SimilarityMatrix AllSimilarities(const std::vector<TextSignature>& sigs) {
  SimilarityMatrix m(sigs.size(), std::vector<int>(sigs.size()));
  for (size_t a = 0; a < sigs.size(); ++a) {
    for (size_t b = 0; b < sigs.size(); ++b) m[a][b] = Similarity(sigs[a], sigs[b]);
  }
  return m;
}

std::vector<uint16_t> PlainDuplicates(const SimilarityMatrix& s, int index,
                                      size_t outerLimit = SIZE_MAX) {
  std::vector<uint16_t> result;
  std::vector<bool> in(s.size(), false);
  for (size_t i = 0; i < s.size() && i < outerLimit; ++i) {
    if (in[i]) continue;
    bool first = true;
    for (size_t j = i + 1; j < s.size(); ++j) {
      if (s[j][i] < index || s[i][j] < index || in[j]) continue;
      if (first) {
        if (result.size() + 2 <= kCap) {
          result.push_back(static_cast<uint16_t>(i + 1));
          result.push_back(static_cast<uint16_t>(j + 1));
          in[i] = in[j] = true;
          first = false;
        }
      } else if (result.size() + 1 <= kCap) {
        result.push_back(static_cast<uint16_t>(j + 1));
        in[j] = true;
      }
    }
  }
  return result;
}

std::vector<uint16_t> PlainDuplicates(const std::vector<TextSignature>& sigs, int index,
                                      size_t outerLimit = SIZE_MAX) {
  return PlainDuplicates(AllSimilarities(sigs), index, outerLimit);
}

// ---------------------------------------------------------------------------------------------
// Generated texts: random CP932 sentences, with near-duplicates made by a few edits.

std::string RandomText(std::mt19937& rng, int chars) {
  // Hiragana and a block of kanji, with an ASCII letter now and then.
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> kana(0xA0, 0xF1);
  std::uniform_int_distribution<int> kanji(0x9F, 0xFC);
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::string text;
  for (int c = 0; c < chars; ++c) {
    const int k = kind(rng);
    if (k < 5) {
      text += '\x82';
      text += static_cast<char>(kana(rng));
    } else if (k < 9) {
      text += '\x88' + static_cast<char>(k - 5);
      text += static_cast<char>(kanji(rng));
    } else {
      text += static_cast<char>(letter(rng));
    }
  }
  return text;
}

// Replaces `edits` characters of a text made by RandomText by random kana.
std::string Edit(std::mt19937& rng, std::string text, int edits) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); i += (static_cast<uint8_t>(text[i]) >= 0x81 ? 2 : 1)) {
    starts.push_back(i);
  }
  if (starts.empty()) return text;
  std::uniform_int_distribution<size_t> at(0, starts.size() - 1);
  std::uniform_int_distribution<int> kana(0xA0, 0xF1);
  for (int e = 0; e < edits; ++e) {
    const size_t i = starts[at(rng)];
    const std::string replacement = std::string("\x82") + static_cast<char>(kana(rng));
    text.replace(i, static_cast<uint8_t>(text[i]) >= 0x81 ? 2 : 1, replacement);
  }
  return text;
}

// `count` records: originals, near-duplicates of earlier records (1 to 12 edits, some of a
// near-duplicate itself), a few exact copies and a few empty texts.
std::vector<std::string> CorpusTexts(size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> length(150, 600);
  std::uniform_int_distribution<int> what(0, 9);
  std::uniform_int_distribution<int> edits(1, 12);
  std::vector<std::string> texts;
  while (texts.size() < count) {
    const int w = what(rng);
    if (texts.empty() || w < 6) {
      texts.push_back(RandomText(rng, length(rng)));
    } else if (w < 9) {
      std::uniform_int_distribution<size_t> of(0, texts.size() - 1);
      texts.push_back(Edit(rng, texts[of(rng)], edits(rng)));
    } else if (texts.size() % 7 == 0) {
      texts.push_back(std::string());
    } else {
      texts.push_back(texts[texts.size() / 2]);
    }
  }
  return texts;
}

std::vector<TextSignature> Signatures(const std::vector<std::string>& texts) {
  std::vector<TextSignature> out;
  for (const std::string& t : texts) out.push_back(BuildSignature(t));
  return out;
}

SignatureSet SetOf(const std::vector<TextSignature>& sigs) {
  SignatureSet set;
  for (const TextSignature& s : sigs) set.Append(s);
  return set;
}

// A progress that records its steps and asks to stop once it has been stepped `allowed` times.
class RecordingProgress final : public platform::Progress {
 public:
  explicit RecordingProgress(size_t allowed = SIZE_MAX) : allowed_(allowed) {}
  bool Step(uint64_t done, uint64_t total) override {
    steps.emplace_back(done, total);
    return steps.size() <= allowed_;
  }
  std::vector<std::pair<uint64_t, uint64_t>> steps;

 private:
  size_t allowed_;
};

// A meter that records what it hears.
class RecordingMeter final : public SearchMeter {
 public:
  void Notify(uint16_t hits, int percent) override { notices.emplace_back(hits, percent); }
  std::vector<std::pair<uint16_t, int>> notices;
};

std::vector<uint16_t> FoundNumbers(CKibFile& file) {
  return std::vector<uint16_t>(file.foundSet().data(), file.foundSet().data() + file.FoundCount());
}

// ---------------------------------------------------------------------------------------------
// A data file whose index entries carry given signatures (the main file holds no records: the
// searches never read it).

class SimilarityFileTest : public ::testing::Test {
 protected:
  void Build(const std::vector<TextSignature>& sigs, const std::vector<size_t>& deleted = {},
             platform::FileSystem& fs = platform::FileSystem::Default()) {
    sigs_ = sigs;
    ASSERT_TRUE(CKibFile::CreateDataFile(dir_.File("sim.KPM"), prompt_));
    file_ = std::make_unique<CKibFile>(dir_.File("sim.KPM"), platform::OpenMode::ReadWrite, true,
                                       prompt_, fs);
    ASSERT_TRUE(file_->Open());
    for (size_t k = 0; k < sigs.size(); ++k) {
      IndexEntry entry;
      const bool isDeleted = std::find(deleted.begin(), deleted.end(), k + 1) != deleted.end();
      entry.hashes[0] = isDeleted ? 0 : 1;
      entry.signature = sigs[k];
      ASSERT_TRUE(file_->WriteEntry(0, entry));
    }
    ASSERT_EQ(file_->RefreshCount(), sigs.size());
  }

  // A found state that a search must leave alone.
  void SetEarlierFoundSet() {
    file_->SetFoundCount(0);
    file_->AddFound(2);
    file_->AddFound(1);
  }

  testing::TempDir dir_;
  testing::ScriptedPrompt prompt_;
  std::unique_ptr<CKibFile> file_;
  std::vector<TextSignature> sigs_;
};

// ---------------------------------------------------------------------------------------------
// The similarity searches against the plain loop

TEST_F(SimilarityFileTest, SearchesEqualThePlainLoopForManyQueriesAndIndexes) {
  const std::vector<std::string> texts = CorpusTexts(700, 11);
  Build(Signatures(texts));
  std::mt19937 rng(5);
  std::vector<std::pair<std::string, TextSignature>> queries;
  for (size_t k : {3u, 40u, 351u, 699u}) queries.emplace_back("record", sigs_[k]);
  queries.emplace_back("edited record", BuildSignature(Edit(rng, texts[120], 8)));
  queries.emplace_back("phrase", BuildSignature(texts[200].substr(20, 12)));
  queries.emplace_back("empty", TextSignature());
  // The entries are scored straight from the index file's mapping, and from reads where it may
  // not be mapped.
  for (bool mapping : {true, false}) {
    file_->indexFile().AllowMapping(mapping);
    for (const auto& [name, query] : queries) {
      for (int index : {-5, 0, 10, 50, 70, 90, 95, 100, 101}) {
        for (bool bothWays : {false, true}) {
          platform::NullProgress progress;
          const SimilarityResult r = RankBySimilarity(*file_, query, index, bothWays, progress);
          EXPECT_FALSE(r.stopped);
          EXPECT_FALSE(r.failed);
          EXPECT_EQ(r.numbers, PlainRank(sigs_, query, index, bothWays))
              << name << " index " << index << " both ways " << bothWays << " mapping " << mapping;
        }
      }
    }
  }
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(SimilarityFileTest, CommandsStoreTheirResultInTheFoundSet) {
  const std::vector<std::string> texts = CorpusTexts(300, 3);
  Build(Signatures(texts));
  platform::NullProgress progress;

  const std::string typed = texts[50].substr(0, 40);
  const std::vector<uint16_t> text = PlainRank(sigs_, BuildSignature(typed), 70, false);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(SimilarTextSearch(*file_, typed, 70, progress), text.size());
  EXPECT_EQ(FoundNumbers(*file_), text);

  const std::vector<uint16_t> data = PlainRank(sigs_, sigs_[80], 60, true);
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(SimilarDataSearch(*file_, sigs_[80], 60, progress), data.size());
  EXPECT_EQ(FoundNumbers(*file_), data);
  // The record itself scores 100 both ways and comes first.
  EXPECT_EQ(data.front(), 81);
}

TEST_F(SimilarityFileTest, EqualScoresKeepRecordOrderAndDeletedRecordsAreFound) {
  const TextSignature same = BuildSignature("\x83\x4A\x83\x69\x82\xA9\x82\xC8");  // カナかな
  const TextSignature half = BuildSignature("\xB6\xC5");                          // ｶﾅ
  const TextSignature other = BuildSignature("xyz");
  Build({other, same, half, same, other, half}, {4});
  platform::NullProgress progress;
  // カナ, かな and ｶﾅ fold alike: ｶﾅ's bits all lie in the longer text's signature.
  EXPECT_EQ(SimilarTextSearch(*file_, "\xB6\xC5", 100, progress), 4);
  EXPECT_EQ(FoundNumbers(*file_), (std::vector<uint16_t>{2, 3, 4, 6}));
  // Index 0 takes every record; equal scores keep ascending numbers.
  EXPECT_EQ(SimilarTextSearch(*file_, "xyz", 0, progress), 6);
  EXPECT_EQ(FoundNumbers(*file_), (std::vector<uint16_t>{1, 5, 2, 3, 4, 6}));
}

TEST_F(SimilarityFileTest, NothingFoundLeavesTheFoundSetAlone) {
  Build(Signatures(CorpusTexts(40, 8)));
  SetEarlierFoundSet();
  platform::NullProgress progress;
  // A query that folds to nothing has no bits: nothing reaches an index above 0.
  EXPECT_EQ(SimilarTextSearch(*file_, "", 1, progress), 0);
  EXPECT_EQ(SimilarDataSearch(*file_, TextSignature(), 70, progress), 0);
  EXPECT_EQ(FoundNumbers(*file_), (std::vector<uint16_t>{2, 1}));
}

// ---------------------------------------------------------------------------------------------
// Progress and stopping

TEST_F(SimilarityFileTest, SearchStepsEvery256RecordsAndStopKeepsWhatWasGathered) {
  Build(Signatures(CorpusTexts(600, 21)));
  const TextSignature query = sigs_[10];
  {
    RecordingProgress progress;
    RecordingMeter meter;
    RankBySimilarity(*file_, query, 0, false, progress, &meter);
    const std::vector<std::pair<uint64_t, uint64_t>> steps{
        {0, 600}, {256, 600}, {512, 600}, {600, 600}};
    EXPECT_EQ(progress.steps, steps);
    const std::vector<std::pair<uint16_t, int>> notices{
        {0, 0}, {256, 256 * 100 / 600}, {512, 512 * 100 / 600}, {600, 100}};
    EXPECT_EQ(meter.notices, notices);
  }
  {
    // Stopped at the third step: records 1..512 were visited.
    RecordingProgress progress(2);
    SetEarlierFoundSet();
    const uint16_t n = SimilarTextSearch(*file_, "\x82\xA0", 0, progress);
    EXPECT_EQ(n, 512);
    EXPECT_EQ(FoundNumbers(*file_), PlainRank(sigs_, BuildSignature("\x82\xA0"), 0, false, 512));
    EXPECT_EQ(progress.steps.size(), 3u);
  }
  {
    // Stopped at once: nothing found, the earlier found set stays.
    RecordingProgress progress(0);
    SetEarlierFoundSet();
    EXPECT_EQ(SimilarDataSearch(*file_, query, 0, progress), 0);
    EXPECT_EQ(FoundNumbers(*file_), (std::vector<uint16_t>{2, 1}));
  }
}

TEST_F(SimilarityFileTest, DuplicateCheckStopKeepsTheGroupsOfTheOuterRecordsBeforeIt) {
  const std::vector<std::string> texts = CorpusTexts(200, 4);
  Build(Signatures(texts));
  const SimilarityMatrix matrix = AllSimilarities(sigs_);
  for (size_t allowed : {0u, 1u, 5u, 30u, 80u}) {
    RecordingProgress progress(allowed);
    SetEarlierFoundSet();
    const uint16_t n = DuplicateCheck(*file_, 93, progress);
    // Steps come before outer records 1, 3, 5, ...: the stop came before record 2 * allowed + 1.
    const std::vector<uint16_t> expected = PlainDuplicates(matrix, 93, 2 * allowed);
    EXPECT_EQ(n, expected.size()) << allowed;
    if (expected.empty()) {
      EXPECT_EQ(FoundNumbers(*file_), (std::vector<uint16_t>{2, 1}));
    } else {
      EXPECT_EQ(FoundNumbers(*file_), expected);
    }
    ASSERT_EQ(progress.steps.size(), allowed + 1);
    EXPECT_EQ(progress.steps.back(), std::make_pair(uint64_t{2 * allowed}, uint64_t{200}));
  }
}

// ---------------------------------------------------------------------------------------------
// The duplicate check against the plain triangular loop

TEST(DuplicateGroupsTest, EqualThePlainLoopAtEveryLevelAndOtherIndexes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::vector<TextSignature> sigs = Signatures(CorpusTexts(400, seed));
    const SimilarityMatrix matrix = AllSimilarities(sigs);
    for (int index :
         {DuplicateThreshold(DuplicateLevel::Loose), DuplicateThreshold(DuplicateLevel::Medium),
          DuplicateThreshold(DuplicateLevel::Strict), -1, 0, 1, 60, 85, 99, 100, 101, 1000000}) {
      platform::NullProgress progress;
      const SimilarityResult r = FindDuplicateGroups(SetOf(sigs), index, progress);
      const std::vector<uint16_t> plain = PlainDuplicates(matrix, index);
      EXPECT_EQ(r.numbers, plain) << "seed " << seed << " index " << index;
      if (index >= 93 && index <= 97) {
        EXPECT_FALSE(plain.empty()) << "the planted near-duplicates were not found";
      }
    }
  }
}

TEST(DuplicateGroupsTest, GroupsAreFormedInRecordOrderAndNobodyJoinsTwice) {
  // 1 and 3 alike, 3 and 5 alike (but 1 and 5 not), 2 and 4 alike, 6 alone.
  std::mt19937 rng(9);
  const std::string a = RandomText(rng, 400);
  const std::string b = RandomText(rng, 400);
  const std::string a1 = Edit(rng, a, 3);
  const std::string a2 = Edit(rng, a1, 3);
  const std::vector<TextSignature> sigs =
      Signatures({a, b, a1, Edit(rng, b, 1), a2, RandomText(rng, 400)});
  ASSERT_GE(Similarity(sigs[0], sigs[2]), 93);
  ASSERT_GE(Similarity(sigs[2], sigs[4]), 93);
  for (int index : {93, 95, 97}) {
    platform::NullProgress progress;
    const SimilarityResult r = FindDuplicateGroups(SetOf(sigs), index, progress);
    EXPECT_EQ(r.numbers, PlainDuplicates(sigs, index)) << index;
  }
  // The 3-5 pair cannot start a group of its own once 3 has joined 1's.
  platform::NullProgress progress;
  const std::vector<uint16_t> groups = FindDuplicateGroups(SetOf(sigs), 90, progress).numbers;
  EXPECT_EQ(std::count(groups.begin(), groups.end(), 3), 1);
}

TEST(DuplicateGroupsTest, StepsEverySecondOuterRecord) {
  const std::vector<TextSignature> sigs = Signatures(CorpusTexts(5, 1));
  RecordingProgress progress;
  RecordingMeter meter;
  const SimilarityResult r = FindDuplicateGroups(SetOf(sigs), 97, progress, &meter);
  const std::vector<std::pair<uint64_t, uint64_t>> steps{{0, 5}, {2, 5}, {4, 5}, {5, 5}};
  EXPECT_EQ(progress.steps, steps);
  // Each notice carries the records found so far and the percent done.
  ASSERT_EQ(meter.notices.size(), 4u);
  const int percents[] = {0, 40, 80, 100};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(meter.notices[i].second, percents[i]);
    if (i > 0) {
      EXPECT_GE(meter.notices[i].first, meter.notices[i - 1].first);
    }
  }
  EXPECT_EQ(meter.notices.back().first, r.numbers.size());
}

TEST(DuplicateGroupsTest, ResultNeverExceedsTheFoundSetCapacity) {
  std::mt19937 rng(2);
  const TextSignature a = BuildSignature(RandomText(rng, 50));
  const TextSignature b = BuildSignature(RandomText(rng, 50));
  {
    // One group larger than the found set: its head and the first members that fit.
    SignatureSet set;
    for (size_t k = 0; k < kCap + 4; ++k) set.Append(a);
    platform::NullProgress progress;
    const std::vector<uint16_t> numbers = FindDuplicateGroups(std::move(set), 97, progress).numbers;
    ASSERT_EQ(numbers.size(), kCap);
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), kCap);
  }
  {
    // One place left: a later group needs two and is not started.
    SignatureSet set;
    for (size_t k = 0; k < kCap - 1; ++k) set.Append(a);
    set.Append(b);
    set.Append(b);
    platform::NullProgress progress;
    const std::vector<uint16_t> numbers = FindDuplicateGroups(std::move(set), 97, progress).numbers;
    ASSERT_EQ(numbers.size(), kCap - 1);
    EXPECT_EQ(numbers.back(), kCap - 1);
  }
}

TEST_F(SimilarityFileTest, TextSearchKeepsTheFirst32766RecordsItMeets) {
  // Index 0 takes every record; the records after the capacity is reached are dropped although
  // the later ones score higher.
  std::vector<TextSignature> sigs(kCap + 3);
  sigs.back() = BuildSignature("abc");
  Build(sigs);
  platform::NullProgress progress;
  EXPECT_EQ(SimilarTextSearch(*file_, "abc", 0, progress), kCap);
  EXPECT_EQ(file_->foundSet().At(1), 1);
  EXPECT_EQ(file_->foundSet().At(kCap), kCap);
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(SimilarityFileTest, ReadFailureGivesFailureAndKeepsTheFoundSet) {
  testing::FaultyFileSystem fs;
  Build(Signatures(CorpusTexts(30, 6)), {}, fs);
  SetEarlierFoundSet();
  fs.FailReadsOf(".KPS");
  platform::NullProgress progress;
  EXPECT_EQ(SimilarTextSearch(*file_, "abc", 0, progress), kFailure);
  EXPECT_EQ(SimilarDataSearch(*file_, sigs_[0], 0, progress), kFailure);
  EXPECT_EQ(DuplicateCheck(*file_, 0, progress), kFailure);
  EXPECT_EQ(FoundNumbers(*file_), (std::vector<uint16_t>{2, 1}));
  EXPECT_EQ(prompt_.messages().size(), 3u);
}

TEST_F(SimilarityFileTest, IndexFileCutShorterAfterOpeningIsAReadFailure) {
  Build(Signatures(CorpusTexts(300, 7)));
  SetEarlierFoundSet();
  std::filesystem::resize_file(dir_.File("sim.KPS"), storage::kEntrySize * 290 + 100);
  platform::NullProgress progress;
  EXPECT_EQ(DuplicateCheck(*file_, 93, progress), kFailure);
  EXPECT_EQ(SimilarTextSearch(*file_, "abc", 0, progress), kFailure);
  EXPECT_EQ(FoundNumbers(*file_), (std::vector<uint16_t>{2, 1}));
  EXPECT_FALSE(prompt_.messages().empty());
}

TEST_F(SimilarityFileTest, EmptyFileFindsNothing) {
  Build({});
  RecordingProgress progress;
  EXPECT_EQ(SimilarTextSearch(*file_, "abc", 0, progress), 0);
  EXPECT_EQ(DuplicateCheck(*file_, 0, progress), 0);
  EXPECT_EQ(file_->FoundCount(), 0);
}

}  // namespace
}  // namespace kibako::search
