// Tests of the result stack file: layout, push and pop with their limits, messages and damage.
#include <gtest/gtest.h>

#include "platform/file.h"
#include "search/result_stack.h"
#include "storage/main_file_format.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::search {
namespace {

using platform::Answer;

// Tests the result stack file that saves found sets next to a data file. PushSearchResult puts the
// found set and a current index on a new top level after a confirmation, and PopSearchResult
// restores the top level into the found set after another. The fixture holds one FoundSet and a
// ScriptedPrompt, so each test queues the expected answer before the call and then reads back
// messages and file bytes. The header is 58 bytes: a 16-bit top level, then seven 32-bit offsets,
// seven 16-bit byte sizes and seven 16-bit current indexes. Each list is written after the header
// as 16-bit numbers.
class ResultStackTest : public ::testing::Test {
 protected:
  // The stack path comes from a data file path that need not exist, with its extension replaced by
  // .STK.
  ResultStackTest() : path_(ResultStackPathOf(dir_.File("data.KPM"))) {}

  void SetFound(std::vector<uint16_t> numbers) {
    found_.SetFoundCount(0);
    for (uint16_t n : numbers) found_.Add(n);
  }
  std::vector<uint16_t> Found() const { return {found_.data(), found_.data() + found_.count()}; }
  // Push also takes the current index that Pop later returns.
  bool Push(uint16_t current) {
    return PushSearchResult(platform::FileSystem::Default(), prompt_, path_, found_, current);
  }
  std::optional<PoppedResult> Pop() {
    return PopSearchResult(platform::FileSystem::Default(), prompt_, path_, found_);
  }

  kibako::testing::TempDir dir_;
  kibako::testing::ScriptedPrompt prompt_;
  storage::FoundSet found_;
  std::string path_;
};

TEST_F(ResultStackTest, PathReplacesTheExtension) {
  EXPECT_EQ(ResultStackPathOf("/d/memo.KPM"), "/d/memo.STK");
  EXPECT_EQ(ResultStackPathOf("/d/memo"), "/d/memo.STK");
}

TEST_F(ResultStackTest, FirstPushWritesTheLayout) {
  // Three numbers make a 6-byte list at offset 58, so the file is 64 bytes and the top becomes 0
  // for the first level.
  SetFound({7, 3, 0x1234});
  prompt_.ExpectAsk("検索結果を保存してよろしいですか？", Answer::Ok);
  ASSERT_TRUE(Push(2));
  ASSERT_EQ(prompt_.questions().size(), 1u);
  EXPECT_EQ(prompt_.questions()[0].caption, "検索結果の保存");
  EXPECT_NE(prompt_.questions()[0].text.find("保存する階層: 1"), std::string::npos);
  EXPECT_NE(prompt_.questions()[0].text.find("保存データ数: 3"), std::string::npos);

  const std::string bytes = kibako::testing::ReadFileBytes(path_);
  ASSERT_EQ(bytes.size(), 58u + 6u);
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(storage::LoadU16(b), 0);        // top
  EXPECT_EQ(storage::LoadU32(b + 2), 58u);  // offset[0]
  EXPECT_EQ(storage::LoadU32(b + 6), 0u);   // offset[1]
  EXPECT_EQ(storage::LoadU16(b + 30), 6);   // size[0]
  EXPECT_EQ(storage::LoadU16(b + 44), 2);   // current[0]
  EXPECT_EQ(storage::LoadU16(b + 58), 7);
  EXPECT_EQ(storage::LoadU16(b + 60), 3);
  EXPECT_EQ(storage::LoadU16(b + 62), 0x1234);
}

TEST_F(ResultStackTest, SevenLevelsPushAndPopInReverseOrder) {
  // Level n holds n copies of n with current index n-1, so each pop can be matched to its push.
  for (uint16_t level = 1; level <= 7; ++level) {
    SetFound(std::vector<uint16_t>(level, level));
    prompt_.ExpectAsk("保存する階層: " + std::to_string(level), Answer::Ok);
    ASSERT_TRUE(Push(level - 1)) << level;
  }
  SetFound({1});
  // An eighth push is refused, because seven levels are the limit.
  EXPECT_FALSE(Push(0));
  EXPECT_EQ(prompt_.message_texts().back(), "７つ以上の検索結果は保存できません。");

  // Pops return the levels from 7 down, and each one restores its list into the found set.
  for (uint16_t level = 7; level >= 1; --level) {
    prompt_.ExpectAsk("保存されている階層: " + std::to_string(level), Answer::Ok);
    std::optional<PoppedResult> r = Pop();
    ASSERT_TRUE(r) << level;
    EXPECT_EQ(r->count, level);
    EXPECT_EQ(r->currentIndex, level - 1);
    EXPECT_EQ(Found(), std::vector<uint16_t>(level, level));
  }
  EXPECT_FALSE(Pop());
  EXPECT_EQ(prompt_.message_texts().back(), "検索結果は保存されていません。");
  // Popped bytes stay; a new push appends after the end of the file.
  const size_t size = kibako::testing::FileSizeOf(path_);
  SetFound({9});
  prompt_.ExpectAsk("", Answer::Ok);
  ASSERT_TRUE(Push(0));
  const std::string bytes = kibako::testing::ReadFileBytes(path_);
  EXPECT_EQ(storage::LoadU32(reinterpret_cast<const uint8_t*>(bytes.data()) + 2), size);
}

TEST_F(ResultStackTest, MessagesAndCancelChangeNothing) {
  SetFound({});
  // An empty found set is refused before any file is created.
  EXPECT_FALSE(Push(0));
  EXPECT_EQ(prompt_.message_texts().back(), "データが絞りこまれていません");
  EXPECT_FALSE(platform::FileSystem::Default().Exists(path_));

  EXPECT_FALSE(Pop());  // creates the empty stack
  EXPECT_EQ(prompt_.message_texts().back(), "検索結果は保存されていません。");
  EXPECT_EQ(kibako::testing::FileSizeOf(path_), 58u);
  const std::string empty = kibako::testing::ReadFileBytes(path_);
  // An empty stack has top 0xFFFF, and all its offsets, sizes and indexes are zero.
  EXPECT_EQ(empty.substr(0, 2), "\xFF\xFF");
  EXPECT_EQ(empty.substr(2), std::string(56, '\0'));

  SetFound({1, 2});
  prompt_.ExpectAsk("", Answer::Cancel);
  // Cancelling the push leaves the file byte for byte as it was.
  EXPECT_FALSE(Push(0));
  EXPECT_EQ(kibako::testing::ReadFileBytes(path_), empty);

  prompt_.ExpectAsk("", Answer::Ok);
  ASSERT_TRUE(Push(0));
  const std::string pushed = kibako::testing::ReadFileBytes(path_);
  SetFound({5});
  prompt_.ExpectAsk("保存結果を呼び出しますか？", Answer::Cancel);
  // Cancelling the pop keeps both the found set and the file as they were.
  EXPECT_FALSE(Pop());
  EXPECT_EQ(Found(), std::vector<uint16_t>{5});
  EXPECT_EQ(kibako::testing::ReadFileBytes(path_), pushed);
}

TEST_F(ResultStackTest, DamagedFilesAreRefusedAndLeftAlone) {
  // Each header must be refused. 10 bytes is shorter than 58, top 7 is past the last level, 6, and
  // a 200-byte list at offset 58 runs past the end of a 58-byte file.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"short header", std::string(10, '\0')},
      {"top out of range", std::string("\x07\x00", 2) + std::string(56, '\0')},
      {"list past the end", [] {
         std::string h(58, '\0');
         auto* b = reinterpret_cast<uint8_t*>(h.data());
         storage::StoreU32(b + 2, 58);
         storage::StoreU16(b + 30, 200);
         return h;
       }()},
  };
  SetFound({4});
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    kibako::testing::WriteFileBytes(path_, bytes);
    // Push and pop both refuse a damaged file without rewriting it or touching the found set.
    EXPECT_FALSE(Pop());
    EXPECT_EQ(prompt_.message_texts().back(), "検索結果ファイルが壊れています");
    EXPECT_FALSE(Push(0));
    EXPECT_EQ(kibako::testing::ReadFileBytes(path_), bytes);
    EXPECT_EQ(Found(), std::vector<uint16_t>{4});
  }
}

}  // namespace
}  // namespace kibako::search
