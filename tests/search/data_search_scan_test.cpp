// Tests of the data search scan: the three methods, the three targets, limits, stopping and
// read failures, over small data files.
#include <gtest/gtest.h>

#include "data_search_fixture.h"
#include "platform/byte_kind.h"
#include "search/data_search.h"
#include "search/search_pattern.h"
#include "storage/index_entry_layout.h"
#include "storage/main_file_format.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace kibako::search {
namespace {

using testing::RecordSpec;
using testing::Sj;

// Runs the data search over small fixture files and checks which record numbers end up in the
// found set. Make turns a list of keys into a SearchCondition, and each test empties or seeds the
// found set through the fixture before calling Search or RunSearch, because the narrow and add
// targets start from whatever set is already there. StopAt and RecordingMeter keep the progress
// steps and hit notices that a search emits, so a test can check where a stop lands and what was
// reported. The larger fixtures cover keys across block ends, mapped versus read access, a damaged
// index or block, and a scan shared with a second thread, whose results must equal those of one
// thread.
struct Key {
  std::string text;  // UTF-8
  int type = kKeyOrdinary;
};

// Keys are copied in order into the condition's fixed arrays, converted by Sj. Only ordinary keys
// count toward requiredMatches, so required is clamped to their number.
SearchCondition Make(uint32_t flags, const std::vector<Key>& keys, int required = 1,
                     bool caseSensitive = true, bool strict = true) {
  SearchCondition c;
  c.flags = flags;
  c.caseSensitive = caseSensitive;
  c.strict = strict;
  int ordinary = 0;
  for (const Key& k : keys) {
    c.keys[c.keyCount] = Sj(k.text);
    c.keyTypes[c.keyCount] = k.type;
    if (k.type == kKeyOrdinary) ++ordinary;
    ++c.keyCount;
  }
  // Example: keys {priority 果物, negative 赤} with required 1 give min(1, 0) = 0 required matches,
  // while three ordinary keys with required 2 give 2. With no keys the count is 0.
  c.requiredMatches = static_cast<uint16_t>(std::min(required, ordinary));
  return c;
}

// Stops at its n-th call.
class StopAt : public platform::Progress {
 public:
  explicit StopAt(int n) : n_(n) {}
  // Returning false asks the search to stop. With n = 2 the first call leaves size 1 < 2 and
  // continues, and the second leaves 2 < 2 and stops. Each call's done value is kept for later
  // checks.
  bool Step(uint64_t done, uint64_t) override {
    steps.push_back(done);
    return static_cast<int>(steps.size()) < n_;
  }
  std::vector<uint64_t> steps;

 private:
  int n_;
};

// Keeps every (hits, percent) pair in the order Notify is called, so a test can check the first,
// an intermediate and the last notice.
class RecordingMeter : public SearchMeter {
 public:
  void Notify(uint16_t hits, int percent) override { notices.emplace_back(hits, percent); }
  std::vector<std::pair<uint16_t, int>> notices;
};

// The four records are numbered 1 to 4 in the order listed. Record 3 holds "Apple" in its body and
// the registrant "SUZUKI", and record 4 has the keyword "Fruit", so several cases differ only by
// case folding.
class DataSearchScanTest : public testing::DataFileFixture {
 protected:
  void SetUp() override {
    MakeFile({
        {"りんごの話", {"果物", "赤"}, "apple pie\r\nおいしい\r\n", "suzuki", "2024/01/01 09:00:00",
         "2024/06/30 10:00:00"},
        {"みかん", {"果物", "橙"}, "orange juice\r\n", "tanaka", "2024/12/31 23:59:59",
         "2025/01/02 00:00:00"},
        {"車", {"乗り物"}, "red car Apple\r\n", "SUZUKI", "2023/12/31 23:59:59", "2024/01/01 00:00:00"},
        {"本", {"書籍", "果物図鑑", "Fruit"}, "book about fruits\r\nアイ a\r\n", "sato",
         "2025/01/01 00:00:00", "2025/01/01 00:00:00"},
    });
  }

  // A fresh NullProgress never stops the search. The found set is not reset here, so callers empty
  // or seed it first.
  uint16_t Run(SearchCondition c, const SearchOptions& options = {}) {
    platform::NullProgress progress;
    return Search(*file_, c, progress, options);
  }

  platform::NullProgress progress_;
};

struct ScanCase {
  const char* name;
  uint32_t method;
  std::vector<Key> keys;
  int required;
  bool caseSensitive;
  bool strict;
  std::vector<uint16_t> expected;
};

// The cases show what each method reaches. The fast method matches only keyword prefixes ("乗り"
// hits "乗り物", "物" hits nothing) and stays case-sensitive even with case folding off. The normal
// method matches substrings of titles and keywords but not bodies. Full text also covers bodies. A
// match may not start inside a double-byte character, so "A" hits only record 3.
TEST_F(DataSearchScanTest, MethodsOverAllRecords) {
  const ScanCase cases[] = {
      {"fast: keyword prefix by hash", kMethodFast, {{"果物"}}, 1, true, true, {1, 2, 4}},
      {"fast: priority and negative", kMethodFast, {{"果物", kKeyPriority}, {"赤", kKeyNegative}}, 1, true, true, {2, 4}},
      {"fast: prefix of a longer keyword", kMethodFast, {{"乗り"}}, 1, true, true, {3}},
      {"fast: no substring match", kMethodFast, {{"物"}}, 1, true, true, {}},
      {"fast: negative alone", kMethodFast, {{"果物", kKeyNegative}}, 1, true, true, {3}},
      {"fast: two of three", kMethodFast, {{"果物"}, {"赤"}, {"書籍"}}, 2, true, true, {1, 4}},
      {"fast: ignores case distinction off", kMethodFast, {{"fruit"}}, 1, false, true, {}},
      {"normal: substring of a keyword", kMethodNormal, {{"物"}}, 1, true, true, {1, 2, 3, 4}},
      {"normal: title", kMethodNormal, {{"みか"}}, 1, true, true, {2}},
      {"normal: case distinguished", kMethodNormal, {{"fruit"}}, 1, true, true, {}},
      {"normal: case folded", kMethodNormal, {{"fruit"}}, 1, false, true, {4}},
      {"normal: body is not searched", kMethodNormal, {{"apple"}}, 1, true, true, {}},
      {"normal: negative alone", kMethodNormal, {{"果物", kKeyNegative}}, 1, true, true, {3}},
      {"full: body, strict", kMethodFullText, {{"apple"}}, 1, true, true, {1}},
      {"full: case folded", kMethodFullText, {{"apple"}}, 1, false, true, {1, 3}},
      {"full: title and keywords are text too", kMethodFullText, {{"りんご"}, {"橙"}}, 1, true, true, {1, 2}},
      {"full: signature alone", kMethodFullText, {{"juice"}}, 1, true, false, {2}},
      {"full: negative alone", kMethodFullText, {{"apple", kKeyNegative}}, 1, false, false, {2, 4}},
      {"full: required two", kMethodFullText, {{"apple"}, {"pie"}, {"book"}}, 2, true, true, {1}},
      {"full: required one", kMethodFullText, {{"apple"}, {"orange"}, {"book"}}, 1, true, true, {1, 2, 4}},
      {"full: never from a trail byte", kMethodFullText, {{"A"}}, 1, true, true, {3}},
      {"no keys", kMethodFullText, {}, 1, true, true, {}},
  };
  for (const ScanCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Each case starts from an empty found set so that hits from the previous case do not carry
    // over.
    file_->SetFoundCount(0);
    // The method and the target are combined by OR into one flags word.
    const uint16_t r = Run(Make(tc.method | kTargetAll, tc.keys, tc.required, tc.caseSensitive, tc.strict));
    // The return value is the number of hits and must equal the size of the resulting set.
    EXPECT_EQ(r, tc.expected.size());
    if (!tc.expected.empty()) {
      EXPECT_EQ(Found(), tc.expected);
    } else {
      EXPECT_TRUE(Found().empty());
    }
  }
}

// Special keys in angle brackets select by registrant or by a created or updated date range. Both
// ends are inclusive: record 1 (2024/01/01 09:00) and record 2 (2024/12/31 23:59:59) both fall in
// the 2024 range. A one-digit month matches nothing, and a negative date key keeps the records
// outside the range.
TEST_F(DataSearchScanTest, SpecialKeysOfUserAndDates) {
  const ScanCase cases[] = {
      {"registrant exact", kMethodNormal, {{"<登録者suzuki>"}}, 1, true, true, {1}},
      {"registrant with case folded", kMethodNormal, {{"<登録者suzuki>"}}, 1, false, true, {1, 3}},
      {"created within a year, both ends", kMethodNormal, {{"<作成2024/01/01-2024/12/31>"}}, 1, true, true, {1, 2}},
      {"created with one-digit month never matches", kMethodNormal, {{"<作成2024/1/01-2024/12/31>"}}, 1, true, true, {}},
      {"updated", kMethodNormal, {{"<更新2025/01/01-2025/12/31>"}}, 1, true, true, {2, 4}},
      {"negative date", kMethodNormal, {{"<更新2025/01/01-2025/12/31>", kKeyNegative}}, 1, true, true, {1, 3}},
  };
  for (const ScanCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    file_->SetFoundCount(0);
    const uint16_t r = Run(Make(tc.method | kTargetAll, tc.keys, tc.required, tc.caseSensitive, tc.strict));
    EXPECT_EQ(r, tc.expected.size());
    EXPECT_EQ(Found(), tc.expected);
  }
}

// Each key here begins with a dot and is matched as a pattern: ".り.ご" hits りんご in record 1's
// title, and ".a[bp]+le" hits "apple" in its body.
TEST_F(DataSearchScanTest, PatternMode) {
  EXPECT_EQ(Run(Make(kMethodNormal | kTargetAll, {{".り.ご"}})), 1);
  EXPECT_EQ(Found(), std::vector<uint16_t>{1});
  file_->SetFoundCount(0);
  EXPECT_EQ(Run(Make(kMethodFullText | kTargetAll, {{".a[bp]+le"}}, 1, true, false)), 1);
  EXPECT_EQ(Found(), std::vector<uint16_t>{1});
  file_->SetFoundCount(0);
  // A pattern that does not compile matches nothing.
  EXPECT_EQ(Run(Make(kMethodFullText | kTargetAll, {{".[abc"}})), 0);
}

// Narrowing keeps the set's own order, {4, 2, 1}, not record order. "o" then leaves records 4
// ("book") and 2 ("orange"). A narrowing with no hit returns 0 but leaves {4, 2} in place.
TEST_F(DataSearchScanTest, NarrowKeepsOrderAndNoHitKeepsTheSet) {
  SetFound({4, 2, 1});
  EXPECT_EQ(Run(Make(kMethodFast | kTargetNarrow, {{"果物"}})), 3);
  EXPECT_EQ(Found(), (std::vector<uint16_t>{4, 2, 1}));
  EXPECT_EQ(Run(Make(kMethodFullText | kTargetNarrow, {{"o"}})), 2);
  EXPECT_EQ(Found(), (std::vector<uint16_t>{4, 2}));
  EXPECT_EQ(Run(Make(kMethodNormal | kTargetNarrow, {{"車"}})), 0);
  EXPECT_EQ(Found(), (std::vector<uint16_t>{4, 2}));
}

// New hits are appended after the existing ones in record order: {3, 2} plus 1 and 4. Record 2 is
// not added twice. With maxHits 2 and {3} already present, only record 1 is added before the cap
// is reached.
TEST_F(DataSearchScanTest, AddNeverDuplicatesAndRespectsTheCap) {
  SetFound({3, 2});
  EXPECT_EQ(Run(Make(kMethodFast | kTargetAdd, {{"果物"}})), 4);
  EXPECT_EQ(Found(), (std::vector<uint16_t>{3, 2, 1, 4}));
  // Nothing new: the set stays as it was.
  EXPECT_EQ(Run(Make(kMethodFast | kTargetAdd, {{"果物"}})), 4);
  EXPECT_EQ(Found(), (std::vector<uint16_t>{3, 2, 1, 4}));

  SetFound({3});
  SearchCondition capped = Make(kMethodFast | kTargetAdd, {{"果物"}});
  capped.maxHits = 2;
  EXPECT_EQ(Run(capped), 2);
  EXPECT_EQ(Found(), (std::vector<uint16_t>{3, 1}));

  // With the all target and maxHits 3, the first three hits in record order are kept and the
  // fourth is dropped.
  file_->SetFoundCount(0);
  SearchCondition all = Make(kMethodNormal | kTargetAll, {{"物"}});
  all.maxHits = 3;
  EXPECT_EQ(Run(all), 3);
  EXPECT_EQ(Found(), (std::vector<uint16_t>{1, 2, 3}));
}

// A lone negative key forces every record in the set to be read. The failure must leave the set
// {1, 2, 3} unchanged and add exactly one message for each method.
TEST_F(DataSearchScanTest, ReadFailureReturnsFailureAndKeepsTheFoundSet) {
  SetFound({1, 2, 3});
  // Record 2's entry points past the end of the main file.
  file_->Close();
  // StoreU32 writes the value into the four-byte buffer. The offset selects the first-block field
  // of the entry at slot 2, because entries lie kEntrySize apart, indexed by record number. The
  // file is closed around the patch and opened again, so the search reads the patched index.
  std::string bad(4, '\0');
  storage::StoreU32(reinterpret_cast<uint8_t*>(bad.data()), 0x00FFFFFF);
  kibako::testing::PatchFileBytes(dir_.File("data.KPS"), 2 * storage::kEntrySize + storage::kEntryFirstBlockOffset, bad);
  ASSERT_TRUE(file_->Open());
  for (uint32_t method : {kMethodFast, kMethodNormal, kMethodFullText}) {
    SCOPED_TRACE(method);
    const size_t before = prompt_.messages().size();
    EXPECT_EQ(Run(Make(method | kTargetNarrow, {{"果物", kKeyNegative}})), storage::kFailure);
    EXPECT_EQ(Found(), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(prompt_.messages().size(), before + 1);
  }
}

// The index file (.KPS) and the main file (.KPM) are each made unreadable after opening. Either
// way the search ends with kFailure, keeps both members of the found set, and shows a message.
TEST_F(DataSearchScanTest, UnreadableFilesEndTheSearchWithFailure) {
  SetFound({2, 1});
  for (const char* suffix : {".KPS", ".KPM"}) {
    SCOPED_TRACE(suffix);
    kibako::testing::FaultyFileSystem faulty;
    // A file object of its own, built on the faulty file system, so the fixture's file_ stays
    // unaffected.
    storage::CKibFile file(path_, platform::OpenMode::Read, true, prompt_, faulty);
    ASSERT_TRUE(file.Open());
    for (uint16_t n : {2, 1}) file.AddFound(n);
    faulty.FailReadsOf(suffix);
    platform::NullProgress progress;
    SearchCondition c = Make(kMethodFullText | kTargetNarrow, {{"apple"}}, 1, true, true);
    EXPECT_EQ(Search(file, c, progress), storage::kFailure);
    EXPECT_EQ(file.FoundCount(), 2);
    // At is one-based: At(1) is the first member of the set, here record 2.
    EXPECT_EQ(file.foundSet().At(1), 2);
    EXPECT_FALSE(prompt_.messages().empty());
  }
}

// A binary file is saved as record 5. Its contents are searched only when the option says so,
// while its title is searched either way.
TEST_F(DataSearchScanTest, BinaryRecordsByOption) {
  const std::string source = dir_.File("blob.bin");
  // The explicit length of 19 keeps the leading zero bytes, which would otherwise end the string
  // at once.
  kibako::testing::WriteFileBytes(source, std::string("\x00\x01 secret PAYLOAD \xFF", 19));
  // As in the other saves here, position 0 is set before saving, and the record is added, bringing
  // Count to 5.
  file_->GoTo(0);
  storage::DataRecord r;
  r.title = "blob";
  r.AddKeyword("bin");
  ASSERT_TRUE(file_->SaveFileAsRecord(false, source, r, false));
  ASSERT_EQ(file_->Count(), 5);
  SearchOptions notSearched{kBinaryNotSearched};
  SearchOptions asStored{kBinarySearched};
  EXPECT_EQ(Run(Make(kMethodFullText | kTargetAll, {{"PAYLOAD"}}, 1, true, false), notSearched), 0);
  EXPECT_EQ(Run(Make(kMethodFullText | kTargetAll, {{"PAYLOAD"}}, 1, true, false), asStored), 1);
  EXPECT_EQ(Found(), std::vector<uint16_t>{5});
  // The header of a binary record is searched whatever the option.
  file_->SetFoundCount(0);
  EXPECT_EQ(Run(Make(kMethodFullText | kTargetAll, {{"blob"}}, 1, true, false), notSearched), 1);
}

// "juice" lies only in a body, so the normal method finds nothing and RunSearch offers a second
// search. The Yes answer runs the full-text method, which finds record 2, and run.method reports
// that method. After the fast method three choices are offered. The No answer leads to the normal
// method, which again finds nothing, and Cancel ends the run with the normal method reported.
TEST_F(DataSearchScanTest, SearchAgainOffer) {
  // Scripted answers are consumed in the order they were queued, one per question.
  prompt_.ExpectAsk("", platform::Answer::Yes);
  SearchRun run = RunSearch(*file_, Make(kMethodNormal | kTargetAll, {{"juice"}}), progress_, prompt_);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.method, kMethodFullText);
  ASSERT_EQ(prompt_.questions().size(), 1u);
  EXPECT_EQ(prompt_.questions()[0].caption, "再検索");
  // After the normal method only the full-text one is offered.
  EXPECT_EQ(prompt_.questions()[0].labels.size(), 2u);

  prompt_.ExpectAsk("", platform::Answer::No).ExpectAsk("", platform::Answer::Cancel);
  run = RunSearch(*file_, Make(kMethodFast | kTargetAll, {{"zzz"}}), progress_, prompt_);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.method, kMethodNormal);
  ASSERT_EQ(prompt_.questions().size(), 3u);
  EXPECT_EQ(prompt_.questions()[1].labels.size(), 3u);
}

// Has no SetUp of its own: each test builds the file it needs with MakeFile.
class DataSearchManyTest : public testing::DataFileFixture {};

// 600 records all hold keyword "k". Progress is stepped every 256 records, so StopAt(2) stops at
// 512 and keeps those 512 hits. The meter first reports (0, 0). Its second notice is (256, 42),
// since 256 / 600 is 42.67 and is truncated. Its last notice is (512, 100).
TEST_F(DataSearchManyTest, StopMidwayKeepsTheHitsSoFarAndReportsProgress) {
  std::vector<RecordSpec> specs(600, RecordSpec{"t", {"k"}, "body\r\n"});
  MakeFile(specs);
  StopAt stop(2);
  RecordingMeter meter;
  SearchCondition c = Make(kMethodFast | kTargetAll, {{"k"}});
  c.meter = &meter;
  EXPECT_EQ(Search(*file_, c, stop, {}), 512);
  EXPECT_EQ(file_->FoundCount(), 512);
  EXPECT_EQ(file_->foundSet().At(512), 512);
  ASSERT_GE(stop.steps.size(), 2u);
  EXPECT_EQ(stop.steps[0], 256u);
  EXPECT_EQ(stop.steps[1], 512u);
  ASSERT_GE(meter.notices.size(), 3u);
  EXPECT_EQ(meter.notices.front(), (std::pair<uint16_t, int>{0, 0}));
  EXPECT_EQ(meter.notices[1], (std::pair<uint16_t, int>{256, 42}));
  EXPECT_EQ(meter.notices.back(), (std::pair<uint16_t, int>{512, 100}));
}

// ContainsKey is checked against a reference that compares the key only at character starts,
// stepping by CharLengthAt. Keys cut at random bytes often start on trail bytes.
TEST(ContainsKeyTest, AgreesWithACharacterWalkAtEveryPlace) {
  // Texts of single-byte letters and double-byte characters whose trail bytes are letters too
  // ("ヂ" is 0x83 0x61), so that many byte matches start on a trail byte.
  const std::vector<std::string> pieces{"a", "b", "A", "\x83\x61", "\x82\xA0", "\x83\x62", " "};
  // A linear congruential generator with a fixed seed, taking the high bits, so every run tests
  // the same texts and a failure can be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int round = 0; round < 400; ++round) {
    std::string text;
    // Texts of 0 to 59 pieces. For an empty text the guarded loop below cuts no keys, which also
    // avoids a modulo by zero, and only the two fixed keys are checked.
    const uint32_t length = next() % 60;
    for (uint32_t i = 0; i < length; ++i) text += pieces[next() % pieces.size()];
    // Keys cut from the text at any byte (trail bytes included), and a few made up.
    std::vector<std::string> keys;
    for (int k = 0; k < 6 && !text.empty(); ++k) {
      const size_t at = next() % text.size();
      // Lengths run from 1 to 6 bytes, and substr clamps a cut that runs past the end to the
      // remainder.
      keys.push_back(text.substr(at, 1 + next() % 6));
    }
    keys.push_back("ab");
    keys.push_back("\x61\x83");
    for (const std::string& key : keys) {
      bool expected = false;
      // The loop stops at the first match. compare with a count past the end compares only the
      // remainder, so a longer key cannot match there.
      for (size_t p = 0; p < text.size() && !expected; p += platform::CharLengthAt(text, p))
        expected = text.compare(p, key.size(), key) == 0;
      EXPECT_EQ(ContainsKey(text, key), expected) << "round " << round << " key size " << key.size();
    }
  }
}

// Bodies whose key (or a look-alike starting on a trail byte) lies at every place around the end
// of the first block, searched straight from the mappings and, through a file system that cannot
// map, by reads: the same records either way.
TEST_F(DataSearchManyTest, KeysAcrossBlockEndsAndTrailBytesByMappingAndByReads) {
  std::vector<RecordSpec> specs;
  std::vector<uint16_t> exact;  // records holding "ab漢字"
  std::vector<uint16_t> folded;  // records holding it in some case
  // fill ranges from 440 to 519 "あ" characters, and an extra "x" for odd fills shifts the key by
  // one byte. The key therefore sits at every byte offset around the first block end. The 600 "い"
  // after it push the body into further blocks.
  for (int fill = 440; fill < 520; ++fill) {
    for (int kind = 0; kind < 3; ++kind) {
      std::string body(static_cast<size_t>(fill % 2), 'x');
      for (int i = 0; i < fill; ++i) body += "あ";
      // Kind 0 is the exact key, kind 1 a look-alike whose byte 'a' is a trail byte, and kind 2
      // differs only in case. Kind 1 must never hit.
      body += kind == 0 ? "ab漢字" : kind == 1 ? "ヂb漢字" : "aB漢字";  // ヂ ends in the byte 'a'
      body += "\r\n";
      for (int i = 0; i < 600; ++i) body += "い";
      specs.push_back(RecordSpec{"t", {"k"}, body});
      const uint16_t number = static_cast<uint16_t>(specs.size());
      if (kind == 0) exact.push_back(number);
      if (kind != 1) folded.push_back(number);
    }
  }
  MakeFile(specs);
  kibako::testing::FaultyFileSystem noMapping;
  storage::CKibFile byReads(path_, platform::OpenMode::Read, true, prompt_, noMapping);
  ASSERT_TRUE(byReads.Open());
  for (storage::CKibFile* file : {file_.get(), &byReads}) {
    SCOPED_TRACE(file == &byReads ? "reads" : "mapping");
    for (bool caseSensitive : {true, false}) {
      for (bool strict : {true, false}) {
        SCOPED_TRACE(caseSensitive ? "case" : "no case");
        // The case-folded runs use "Ab漢字". The case-sensitive runs switch to "ab漢字", so that only
        // kind 0 matches it exactly.
        SearchCondition c = Make(kMethodFullText | kTargetAll, {{"Ab漢字"}}, 1, caseSensitive, strict);
        if (caseSensitive) c.keys[0] = Sj("ab漢字");
        platform::NullProgress progress;
        // Only a strict, case-sensitive search is limited to kind 0. Every other combination
        // expects kinds 0 and 2, and the mapped and read files must agree.
        const std::vector<uint16_t>& expected = !strict ? folded : caseSensitive ? exact : folded;
        ASSERT_EQ(Search(*file, c, progress), expected.size());
        EXPECT_EQ(std::vector<uint16_t>(file->foundSet().data(),
                                        file->foundSet().data() + file->FoundCount()),
                  expected);
      }
    }
  }
}

// The first search maps the index. The index is then cut to three entries through another handle,
// under that mapping. The next search must fail, keep {5, 6} and show one message.
TEST_F(DataSearchManyTest, AnIndexCutShortUnderItsMappingEndsTheSearchWithFailure) {
  MakeFile(std::vector<RecordSpec>(600, RecordSpec{"t", {"k"}, "apple\r\n"}));
  platform::NullProgress progress;
  SearchCondition c = Make(kMethodFullText | kTargetAll, {{"apple"}}, 1, true, false);
  ASSERT_EQ(Search(*file_, c, progress), 600);  // the index is mapped now
  SetFound({5, 6});
  {
    platform::FileStatus s;
    // The nested scope closes this second handle before the search runs.
    auto other = platform::FileSystem::Default().Open(dir_.File("data.KPS"), platform::OpenMode::ReadWrite, &s);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->Truncate(3 * storage::kEntrySize));
  }
  const size_t before = prompt_.messages().size();
  c = Make(kMethodFullText | kTargetAll, {{"apple"}}, 1, true, false);
  EXPECT_EQ(Search(*file_, c, progress), storage::kFailure);
  EXPECT_EQ(Found(), (std::vector<uint16_t>{5, 6}));
  EXPECT_EQ(prompt_.messages().size(), before + 1);
  // Opened again, the file holds two records, and the search maps it anew.
  file_->Close();
  ASSERT_TRUE(file_->Open());
  c = Make(kMethodFullText | kTargetAll, {{"apple"}}, 1, true, false);
  // Three entries hold slots 0 to 2, that is records 1 and 2, so after reopening, the search finds
  // 2.
  EXPECT_EQ(Search(*file_, c, progress), 2);
}

// A file large enough that a scan of every record is shared with a second thread (from 256
// records on here), searched both ways.
class SharedScanTest : public testing::DataFileFixture {
 protected:
  static constexpr int kRecords = 1500;

  // 1500 records with bodies of 1 to 40 lines of two random words joined by "と". Titles cycle
  // through t0 to t6 and keywords through k0 to k4. A fixed seed makes the file the same on every
  // run.
  void SetUp() override {
    const std::vector<std::string> words{"apple", "Apple", "pear", "りんご", "みかん", "plum", "桃"};
    std::vector<RecordSpec> specs;
    uint32_t seed = 7;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return seed >> 16;
    };
    for (int i = 0; i < kRecords; ++i) {
      std::string body;
      const uint32_t lines = 1 + next() % 40;  // up to about 3 blocks
      for (uint32_t l = 0; l < lines; ++l) body += words[next() % words.size()] + "と" + words[next() % words.size()] + "\r\n";
      specs.push_back(RecordSpec{"t" + std::to_string(i % 7), {"k" + std::to_string(i % 5)}, body});
    }
    MakeFile(specs);
  }

  uint16_t Run(SearchCondition c, bool shared, const std::vector<uint16_t>& before) {
    SetFound(before);
    SearchOptions options;
    // 256 lets this 1500-record file be shared with a second thread. 65535 keeps the whole scan on
    // one thread.
    options.shareFrom = shared ? 256 : 65535;
    platform::NullProgress progress;
    return Search(*file_, c, progress, options);
  }
};

// Each case runs on one thread and then shared, from the same starting set {3, 1400, 7}. The hit
// count and the order of the found set must match, and no run may show a message.
TEST_F(SharedScanTest, FindsWhatOneThreadFinds) {
  struct Case {
    const char* name;
    SearchCondition c;
  };
  std::vector<Case> cases{
      {"strict full text", Make(kMethodFullText | kTargetAll, {{"りんごとみかん"}})},
      {"signature only", Make(kMethodFullText | kTargetAll, {{"りんごとみかん"}}, 1, true, false)},
      {"two of three", Make(kMethodFullText | kTargetAll, {{"pear"}, {"桃"}, {"plum"}}, 2)},
      {"priority and negative", Make(kMethodFullText | kTargetAll, {{"apple", kKeyPriority}, {"桃", kKeyNegative}, {"pear"}})},
      {"case folded", Make(kMethodFullText | kTargetAll, {{"APPLEとPEAR"}}, 1, false)},
      {"fast keywords", Make(kMethodFast | kTargetAll, {{"k3"}})},
      {"normal keywords", Make(kMethodNormal | kTargetAll, {{"k"}})},
      {"adding", Make(kMethodFullText | kTargetAdd, {{"plumと桃"}})},
  };
  SearchCondition capped = Make(kMethodFullText | kTargetAll, {{"apple"}});
  capped.maxHits = 900;  // reached in the second half
  cases.push_back({"capped", capped});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<uint16_t> before{3, 1400, 7};
    const uint16_t one = Run(k.c, false, before);
    const std::vector<uint16_t> found = Found();
    ASSERT_NE(one, storage::kFailure);
    EXPECT_EQ(Run(k.c, true, before), one);
    EXPECT_EQ(Found(), found);
  }
  EXPECT_TRUE(prompt_.messages().empty());
}

// Record 1200 lies in the second half of the 1500 records. In both runs the search must fail, keep
// {5, 6} and add exactly one message, so the shared run reports the damage once.
TEST_F(SharedScanTest, ADamagedRecordInTheSecondHalfIsShownOnceAndChangesNothing) {
  // Record 1200's first block points past the end of the file.
  storage::IndexEntry entry;
  ASSERT_TRUE(file_->ReadEntry(1200, &entry));
  {
    platform::FileStatus s;
    auto main = platform::FileSystem::Default().Open(path_, platform::OpenMode::ReadWrite, &s);
    ASSERT_TRUE(main);
    const uint8_t bad[4] = {0xF0, 0xFF, 0xFF, 0x0F};
    // The 64-bit cast keeps firstBlock times kBlockSize from overflowing 32 bits before
    // kBlockNextOffset is added.
    ASSERT_TRUE(main->WriteAt(uint64_t{entry.firstBlock} * storage::kBlockSize + storage::kBlockNextOffset, bad, 4));
  }
  // Every record holds "と": each is read, and the damaged one is met whichever thread reads it.
  const SearchCondition c = Make(kMethodFullText | kTargetAll, {{"と"}});
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "one thread");
    const size_t messages = prompt_.messages().size();
    EXPECT_EQ(Run(c, shared, {5, 6}), storage::kFailure);
    EXPECT_EQ(Found(), (std::vector<uint16_t>{5, 6}));
    EXPECT_EQ(prompt_.messages().size(), messages + 1);
  }
}

// Steps come at 256, 512, 768 and 1024. StopAt(4) stops at the fourth, so every hit kept is at
// most record 1024, whether the scan is shared or not.
TEST_F(SharedScanTest, StopInTheSecondHalfKeepsTheHitsBeforeIt) {
  const SearchCondition c = Make(kMethodFullText | kTargetAll, {{"apple"}});
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "one thread");
    SetFound({});
    SearchOptions options;
    options.shareFrom = shared ? 256 : 65535;
    StopAt stop(4);  // the fourth step, after record 1024
    SearchCondition copy = c;
    const uint16_t n = Search(*file_, copy, stop, options);
    ASSERT_GT(n, 0);
    EXPECT_LE(Found().back(), 1024);
    EXPECT_EQ(stop.steps[3], 1024u);
  }
}

}  // namespace
}  // namespace kibako::search
