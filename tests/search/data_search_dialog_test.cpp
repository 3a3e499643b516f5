// Tests of the search dialog model and the word-frequency dialog and count.
#include <gtest/gtest.h>

#include "data_search_fixture.h"
#include "search/char_frequency.h"
#include "search/search_dialog_model.h"

namespace kibako::search {
namespace {

using testing::Sj;

// Drives SearchDialogModel as the dialog would: keys are typed, type buttons cycled and dates
// toggled, and Accept turns that state into a SearchCondition plus the values to store. The
// settings carry the previous search, and the found-set flag decides which targets and buttons are
// offered. The word-frequency part builds a data file with DataFileFixture, counts a word per
// record with CountWord, and checks the choices and length cap of CharFrequencyDialogModel.
TEST(SearchDialogModelTest, TypeButtonsCountAndDateToggle) {
  SearchDialogModel m(SearchDialogSettings{}, false);
  // The label counts only non-empty keys of ordinary type.
  EXPECT_EQ(m.OrdinaryCountLabel(), "/ 0 個");
  m.SetKey(0, "a");
  m.SetKey(1, "b");
  EXPECT_EQ(m.OrdinaryCountLabel(), "/ 2 個");
  // The button cycles from blank to state 1, then 2, then back to blank. Once key 1 is state 1 it
  // leaves the ordinary count.
  m.CycleType(1);
  EXPECT_EQ(SearchDialogModel::TypeLabel(m.TypeState(1)), "優");
  EXPECT_EQ(m.OrdinaryCountLabel(), "/ 1 個");
  m.CycleType(1);
  EXPECT_EQ(SearchDialogModel::TypeLabel(m.TypeState(1)), "否");
  m.CycleType(1);
  EXPECT_EQ(SearchDialogModel::TypeLabel(m.TypeState(1)), "  ");

  // Toggling a date fills the field with its display form and locks it. Accept converts that form
  // to the escape form.
  m.ToggleDate(2, 2026, 3, 7);
  EXPECT_EQ(m.Key(2), Sj("日付2026年03月07日"));
  EXPECT_TRUE(m.IsReadOnly(2));
  EXPECT_FALSE(m.SetKey(2, "x"));
  const SearchDialogModel::Accepted a = m.Accept();
  EXPECT_EQ(a.condition.keys[2], "\x1B" "20260307");
  // Toggling the same field again clears it and unlocks it.
  m.ToggleDate(2, 2026, 3, 7);
  EXPECT_EQ(m.Key(2), "");
  EXPECT_FALSE(m.IsReadOnly(2));

  // Keys are cut to 64 bytes.
  m.SetKey(3, std::string(70, 'x'));
  EXPECT_EQ(m.Key(3).size(), 64u);
}

TEST(SearchDialogModelTest, TargetsButtonsAndThePreviousSearch) {
  SearchDialogSettings s;
  s.last.keys[0] = "old,1";
  s.last.keys[4] = Sj("日付2024年01月00日") + ",0";
  s.last.sType = 2;
  s.last.dType = 1;
  s.last.nKeys = 0;
  s.last.dstCase = 0;
  s.initialCase = true;
  SearchDialogModel noSet(s, false);
  EXPECT_TRUE(noSet.caseSensitive());
  // Without a found set, target 1 is disabled and SetTarget(2) is ignored, so the target stays 0.
  EXPECT_FALSE(noSet.IsTargetEnabled(1));
  noSet.SetTarget(2);
  EXPECT_EQ(noSet.target(), 0);
  EXPECT_FALSE(noSet.IsVisible(SearchDialogButton::Tree));
  EXPECT_TRUE(noSet.IsVisible(SearchDialogButton::Date));
  // LoadPrevious splits each stored key at its state suffix, locks a stored date, and takes method
  // 2 from sType and case sensitivity from dstCase. The target stays 0 because dType 1 is not
  // allowed without a found set.
  noSet.LoadPrevious();
  EXPECT_EQ(noSet.Key(0), "old");
  EXPECT_EQ(noSet.TypeState(0), 1);
  EXPECT_TRUE(noSet.IsReadOnly(4));
  EXPECT_EQ(noSet.method(), 2);
  EXPECT_EQ(noSet.target(), 0);
  EXPECT_FALSE(noSet.caseSensitive());

  // Accept compacts field 4 next to field 0 and converts the date. It stores the keys again with
  // their suffixes.
  SearchDialogModel::Accepted a = noSet.Accept();
  EXPECT_EQ(a.condition.flags, kMethodFullText | kTargetAll);
  EXPECT_EQ(a.condition.keyCount, 2);
  EXPECT_EQ(a.condition.keys[1], "\x1B" "20240100");
  EXPECT_EQ(a.store.keys[0], "old,1");
  EXPECT_EQ(a.binarySearch, 2);

  s.simpleDialog = false;
  // With simpleDialog off and a found set, the Special button shows and target 1 is accepted.
  SearchDialogModel withSet(s, true);
  EXPECT_TRUE(withSet.IsVisible(SearchDialogButton::Special));
  withSet.SetTarget(1);
  EXPECT_EQ(withSet.target(), 1);
  withSet.SetBinarySearch(0);
  EXPECT_EQ(withSet.Accept().binarySearch, 0);
  EXPECT_EQ(SearchDialogModel::BinaryOptionLabels()[1], "バイナリデータを検索対象とする(2)");
}

class CharFrequencyTest : public testing::DataFileFixture {};

TEST_F(CharFrequencyTest, CountsTheWordPerRecordOfTheCurrentSet) {
  MakeFile({{"ab", {"AB"}, "ab ab\r\n"}, {"x", {"k"}, "nothing\r\n"}, {"アイ", {"k"}, "ab\r\n"}});
  platform::NullProgress progress;
  // Record 1 has ab once in its title and twice in its body. Its keyword AB counts only when case
  // is ignored, giving 3 and then 4. Record 2 has no match and is left out.
  auto counts = CountWord(*file_, "ab", true, progress);
  ASSERT_TRUE(counts);
  ASSERT_EQ(counts->size(), 2u);
  EXPECT_EQ((*counts)[0].number, 1);
  EXPECT_EQ((*counts)[0].count, 3u);
  EXPECT_EQ((*counts)[1].number, 3);
  counts = CountWord(*file_, "ab", false, progress);
  EXPECT_EQ((*counts)[0].count, 4u);
  // Once a found set is given, only its records are counted.
  SetFound({3});
  counts = CountWord(*file_, "ab", true, progress);
  ASSERT_EQ(counts->size(), 1u);
  EXPECT_EQ((*counts)[0].number, 3);

  EXPECT_EQ(CountOccurrences(Sj("アイ"), "A"), 0u);  // only a trail byte
  // Occurrences do not overlap, so "aaaa" holds "aa" twice.
  EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2u);

  SearchKeysValues last;
  last.keys[0] = "one,0";
  last.keys[3] = "two,2";
  CharFrequencyDialogModel m(last);
  // The choices are the non-empty stored keys in field order, without their state suffix.
  EXPECT_EQ(m.Choices(), (std::vector<std::string>{"one", "two"}));
  m.SetWord(std::string(70, 'w'));
  // The word is cut to 63 bytes.
  EXPECT_EQ(m.word().size(), 63u);
  EXPECT_EQ(CharFrequencyDialogModel::Caption(), "文字頻度検索");
}

}  // namespace
}  // namespace kibako::search
