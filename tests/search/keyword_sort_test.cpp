// Sorting by sort marks: keys, order in both directions, stability, and renumbering through the
// index file.
#include "search/keyword_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::search {
namespace {

using platform::Cp932Literal;

// Checks sort keys built from sort marks, the sorting of the current set, and the rewriting of
// index order, over records made by Rec. Tagged produces the "value＠mark" keyword form that
// BuildSortKey looks for. BuildSortKey fills a fixed-width key for each mark, using a fill that
// sends missing values last in either direction. SortCurrentSet returns record numbers and leaves
// deleted records out. SetFoundSetInOrder stores that order as the found set, and
// WriteFoundSetOrder or WriteIndexInOrder renumbers the records by rewriting only the index file.
// SortFileTest creates a fresh data file in a temporary directory for each test and adds records
// by saving at position 0.
storage::DataRecord Rec(std::string title, std::vector<std::string> keys) {
  storage::DataRecord r;
  r.title = std::move(title);
  for (auto& k : keys) r.AddKeyword(std::move(k));
  return r;
}

std::string Tagged(const std::string& value, const char* mark) {
  return value + Cp932Literal("＠") + mark;
}

// Marks "A", "*" and "%" give fields of 32, 8 and 64 bytes, 104 in all. "val" is padded with the
// 0xEF fill, the eight digits come from the keyword starting with byte 0x1B, and the title is
// followed by a space.
TEST(KeywordSortTest, KeysAreFixedWidthWithFillThatSortsMissingValuesLast) {
  SortRequest asc;
  asc.marks[0] = "A";
  asc.marks[2] = "*";
  asc.marks[4] = "%";
  const std::string key = BuildSortKey(Rec("t", {"x", Tagged("val", "A"), "\x1b" "20261212"}), asc);
  ASSERT_EQ(key.size(), 32u + 8u + 64u);
  EXPECT_EQ(key.substr(0, 3), "val");
  EXPECT_EQ(key[3], '\xEF');
  EXPECT_EQ(key.substr(32, 8), "20261212");
  EXPECT_EQ(key.substr(40, 1), "t");
  EXPECT_EQ(key[41], ' ');

  // Missing values become all fill and "99999999" when ascending, but spaces and "00000000" when
  // descending, so they end up last either way.
  const std::string missing = BuildSortKey(Rec("", {"x"}), asc);
  EXPECT_EQ(missing.substr(0, 32), std::string(32, '\xEF'));
  EXPECT_EQ(missing.substr(32, 8), "99999999");
  EXPECT_EQ(missing.substr(40), std::string(64, '\xEF'));

  SortRequest desc = asc;
  desc.descending = true;
  const std::string missingDesc = BuildSortKey(Rec("", {"x"}), desc);
  EXPECT_EQ(missingDesc.substr(0, 32), std::string(32, ' '));
  EXPECT_EQ(missingDesc.substr(32, 8), "00000000");
}

TEST(KeywordSortTest, TheMarkIsFoundOnlyAtACharacterStart) {
  SortRequest r;
  r.marks[0] = "B";
  EXPECT_EQ(BuildSortKey(Rec("t", {Tagged("v", "B")}), r).substr(0, 1), "v");
  // "\x88\x81" is one character, so the "＠" bytes 0x81 0x97 that follow its lead byte are not
  // a "＠" at all.
  EXPECT_EQ(BuildSortKey(Rec("t", {"\x88\x81\x97" "B"}), r), std::string(32, '\xEF'));
}

class SortFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("s.KPM");
    ASSERT_TRUE(storage::CKibFile::CreateDataFile(path_, prompt_));
    file_ = std::make_unique<storage::CKibFile>(path_, platform::OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(file_->Open());
  }
  void Add(const std::string& title, std::vector<std::string> keys) {
    file_->GoTo(0);
    storage::DataRecord r = Rec(title, std::move(keys));
    ASSERT_TRUE(file_->SaveCurrentTextBody(false, "body " + title, r));
  }
  std::vector<std::string> TitlesInIndexOrder() {
    std::vector<std::string> titles;
    for (uint16_t n = 1; n <= file_->Count(); ++n) {
      storage::DataRecord r;
      EXPECT_TRUE(file_->ReadRecord(n, &r, nullptr));
      titles.push_back(r.title);
    }
    return titles;
  }
  std::vector<uint16_t> Sort(SortRequest request) {
    platform::NullProgress progress;
    std::vector<uint16_t> order;
    EXPECT_EQ(SortCurrentSet(*file_, request, progress, &order), SortOutcome::Sorted);
    return order;
  }

  testing::TempDir dir_;
  testing::ScriptedPrompt prompt_;
  std::string path_;
  std::unique_ptr<storage::CKibFile> file_;
};

// Ascending gives {5, 3, 1, 4, 2}: "a" padded with the high fill byte sorts after "ab", and the
// two "b" records keep record order 1 then 4. Descending reverses the values, keeps the equal pair
// in the order 1, 4, and still puts record 2, which has no value, last.
TEST_F(SortFileTest, BothDirectionsAreStableAndPutMissingValuesLast) {
  Add("r1", {Tagged("b", "K")});
  Add("r2", {"none"});
  Add("r3", {Tagged("a", "K")});
  Add("r4", {Tagged("b", "K")});
  Add("r5", {Tagged("ab", "K")});  // a longer value with the same prefix sorts first ascending
  SortRequest request;
  request.marks[0] = "K";
  EXPECT_EQ(Sort(request), (std::vector<uint16_t>{5, 3, 1, 4, 2}));
  request.descending = true;
  EXPECT_EQ(Sort(request), (std::vector<uint16_t>{1, 4, 5, 3, 2}));
}

TEST_F(SortFileTest, StabilityHoldsForManyEqualKeys) {
  // Far more records than the sample array's threshold, with few distinct keys.
  for (int i = 0; i < 1500; ++i) Add("t" + std::to_string(i), {Tagged(std::string(1, 'a' + (i * 7) % 5), "K")});
  SortRequest request;
  request.marks[0] = "K";
  for (bool descending : {false, true}) {
    request.descending = descending;
    const auto order = Sort(request);
    ASSERT_EQ(order.size(), 1500u);
    for (size_t i = 1; i < order.size(); ++i) {
      storage::DataRecord a, b;
      file_->ReadRecord(order[i - 1], &a, nullptr);
      file_->ReadRecord(order[i], &b, nullptr);
      const std::string ka = BuildSortKey(a, request), kb = BuildSortKey(b, request);
      // Records with equal keys must stay in increasing record order, and differing keys must
      // follow the requested direction.
      if (ka == kb) {
        EXPECT_LT(order[i - 1], order[i]);
      } else {
        EXPECT_EQ(ka < kb, !descending);
      }
    }
  }
}

// The "%" mark sorts by title. Record 3 is deleted and left out, so "a" (2) comes before "c" (1).
// Once that order is the found set, the next sort covers only those two records.
TEST_F(SortFileTest, DeletedRecordsAreLeftOutAndTheFoundSetIsSorted) {
  Add("c", {"k"});
  Add("a", {"k"});
  Add("b", {"k"});
  file_->GoTo(3);
  ASSERT_TRUE(file_->DeleteCurrent());
  SortRequest request;
  request.marks[0] = "%";
  const auto order = Sort(request);
  EXPECT_EQ(order, (std::vector<uint16_t>{2, 1}));
  SetFoundSetInOrder(*file_, order);
  EXPECT_EQ(file_->FoundCount(), 2);
  // Sorting within the found set only.
  request.descending = true;
  EXPECT_EQ(Sort(request), (std::vector<uint16_t>{1, 2}));
}

// Writing the order renumbers the records to titles a, b, c, leaves the main file bytes unchanged
// and clears the found set. A second write is refused with kAlreadyWritten.
TEST_F(SortFileTest, WritingTheOrderRenumbersTheRecords) {
  Add("c", {"k"});
  Add("a", {"k"});
  Add("b", {"k"});
  SortRequest request;
  request.marks[0] = "%";
  SetFoundSetInOrder(*file_, Sort(request));
  EXPECT_EQ(file_->FoundCount(), 3);
  const std::string main = testing::ReadFileBytes(path_);
  ASSERT_TRUE(WriteFoundSetOrder(*file_));
  EXPECT_EQ(file_->FoundCount(), 0);
  EXPECT_EQ(TitlesInIndexOrder(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(testing::ReadFileBytes(path_), main) << "the main file is not touched";
  EXPECT_FALSE(platform::FileSystem::Default().Exists(dir_.File("s.$%$")));

  EXPECT_FALSE(WriteFoundSetOrder(*file_));
  EXPECT_EQ(prompt_.message_texts().back(), sortmsg::kAlreadyWritten);

  // A partial order puts the rest after it in their old order; a repeated number is refused.
  ASSERT_TRUE(WriteIndexInOrder(*file_, {3}));
  EXPECT_EQ(TitlesInIndexOrder(), (std::vector<std::string>{"c", "a", "b"}));
  const std::string index = testing::ReadFileBytes(dir_.File("s.KPS"));
  EXPECT_FALSE(WriteIndexInOrder(*file_, {2, 2}));
  EXPECT_EQ(prompt_.message_texts().back(), sortmsg::kDuplicate);
  EXPECT_EQ(testing::ReadFileBytes(dir_.File("s.KPS")), index);
}

// Thirty-one bytes plus a two-byte character are cut to 31 bytes, rather than ending with half of
// that character.
TEST(SortDialogModelTest, MarksAreCutWithoutSplittingACharacter) {
  SortDialogModel model;
  model.SetMark(0, std::string(31, 'x') + "\x88\xa0");
  EXPECT_EQ(model.request().marks[0].size(), 31u);
  EXPECT_FALSE(SortRequest{}.HasMarks());
  EXPECT_TRUE(model.request().HasMarks());
}

}  // namespace
}  // namespace kibako::search
