// Tests of the title list model: lines and kind tags, pages, removal and restore, narrowing, OK.
#include <gtest/gtest.h>

#include "data_search_fixture.h"
#include "search/title_list_model.h"

namespace kibako::search {
namespace {

using testing::Sj;

// Exercises TitleListModel, which loads either the file's current set (all records when the set is
// empty) or a plain entry list, then formats lines, splits them into pages, removes and restores
// positions, narrows, and closes with Ok. Each line is a five-digit record number, a kind tag such
// as deleted or binary, and the title. Ok hands back a new found set only after a change, together
// with the record to show. Load refuses lists of 64799 or more entries, and Remove refuses lists
// of 32766 or more lines, each with a message.
class TitleListTest : public testing::DataFileFixture {
 protected:
  std::vector<TitleListEntry> Entries(size_t n) {
    std::vector<TitleListEntry> v(n);
    // Numbers wrap with i % 65000 + 1, so they stay in 1 to 65000 however many entries are made.
    for (size_t i = 0; i < n; ++i) v[i].number = static_cast<uint16_t>(i % 65000 + 1);
    return v;
  }
  std::vector<uint16_t> Numbers(const TitleListModel& m) {
    std::vector<uint16_t> v;
    for (size_t i = 0; i < m.Count(); ++i) v.push_back(m.At(i).number);
    return v;
  }
};

TEST_F(TitleListTest, LinesOfTheCurrentSetWithKindTags) {
  MakeFile({{"一", {"k"}, "a\r\n"}, {"二", {"k"}, "b\r\n"}, {"三", {"k"}, "c\r\n"}});
  // Record 2 deleted, record 4 binary.
  file_->GoTo(2);
  ASSERT_TRUE(file_->DeleteCurrent());
  const std::string source = dir_.File("b.bin");
  kibako::testing::WriteFileBytes(source, "xyz");
  file_->GoTo(0);
  storage::DataRecord bin;
  bin.title = Sj("四");
  bin.AddKeyword("k");
  ASSERT_TRUE(file_->SaveFileAsRecord(false, source, bin, false));

  TitleListModel m;
  ASSERT_TRUE(m.Load(*file_, prompt_));
  ASSERT_EQ(m.Count(), 4u);
  EXPECT_EQ(m.LineAt(0), "00001 " + Sj("文書　　  [一"));
  EXPECT_EQ(m.LineAt(1), "00002 " + Sj("削除　　  [二"));
  EXPECT_EQ(m.LineAt(3), "00004 " + Sj("バイ　　  [四"));

  SetFound({3, 1});
  ASSERT_TRUE(m.Load(*file_, prompt_));
  EXPECT_EQ(Numbers(m), (std::vector<uint16_t>{3, 1}));

  storage::DataRecord r;
  r.flags = storage::kTextRecordFlags;
  r.attachments = "x";
  EXPECT_EQ(KindTag(KindOf(r, false)), "文書(添付)[");
  r.flags = storage::kEncryptedRecordFlags;
  EXPECT_EQ(KindTag(KindOf(r, false)), "暗号　　  [");
}

// 6481 entries fill two pages. 64798 is the largest list accepted and 64799 is refused with a
// message.
TEST_F(TitleListTest, PagesAndTheSizeLimit) {
  TitleListModel m;
  ASSERT_TRUE(m.Load(Entries(6481), prompt_));
  EXPECT_EQ(m.PageCount(), 2u);
  EXPECT_FALSE(m.Load(Entries(64799), prompt_));
  EXPECT_EQ(prompt_.message_texts().back(), "処理できるデータ数の限界を越えています");
  EXPECT_TRUE(m.Load(Entries(64798), prompt_));
}

TEST_F(TitleListTest, RemoveRestoreAndOk) {
  TitleListModel m;
  ASSERT_TRUE(m.Load(Entries(6), prompt_));
  EXPECT_FALSE(m.Ok(2).foundSet);  // nothing removed: the found set stays
  // The record to show is the number at the given position: position 2 of 1 to 6 is record 3.
  EXPECT_EQ(m.Ok(2).recordToShow, 3);

  // Positions, not record numbers, are given, in any order: {4, 1} removes the numbers 5 and 2.
  ASSERT_TRUE(m.Remove({4, 1}, prompt_));
  EXPECT_EQ(Numbers(m), (std::vector<uint16_t>{1, 3, 4, 6}));
  ASSERT_TRUE(m.Remove({0}, prompt_));
  EXPECT_EQ(Numbers(m), (std::vector<uint16_t>{3, 4, 6}));
  ASSERT_TRUE(m.RestoreLast());
  EXPECT_EQ(Numbers(m), (std::vector<uint16_t>{1, 3, 4, 6}));
  ASSERT_TRUE(m.RestoreLast());
  EXPECT_EQ(Numbers(m), (std::vector<uint16_t>{1, 2, 3, 4, 6}));

  const TitleListModel::Closing c = m.Ok(4);
  ASSERT_TRUE(c.foundSet);
  EXPECT_EQ(*c.foundSet, (std::vector<uint16_t>{1, 2, 3, 4, 6}));
  EXPECT_EQ(c.recordToShow, 6);

  // Narrowing returns the numbers at the given positions in list order, so positions {3, 0} give
  // {1, 4}. An empty selection gives no result.
  EXPECT_EQ(m.Narrow({3, 0}, prompt_), (std::vector<uint16_t>{1, 4}));
  EXPECT_FALSE(m.Narrow({}, prompt_));

  storage::FoundSet found;
  SetFoundSet(found, *c.foundSet);
  EXPECT_EQ(found.count(), 5);
  EXPECT_EQ(found.At(5), 6);
}

TEST_F(TitleListTest, RemovalRefusedFrom32766Lines) {
  TitleListModel m;
  ASSERT_TRUE(m.Load(Entries(32766), prompt_));
  EXPECT_FALSE(m.Remove({0}, prompt_));
  EXPECT_EQ(prompt_.message_texts().back(), "31000件以上のデータを表題で絞りこむことはできません");
  EXPECT_EQ(m.Count(), 32766u);
  ASSERT_TRUE(m.Load(Entries(32765), prompt_));
  EXPECT_TRUE(m.Remove({0}, prompt_));
}

}  // namespace
}  // namespace kibako::search
