// kibako-cli similar, like and dupes: the built executable on a data file with planted
// near-duplicates, its output lines, its refusals, and that it leaves the data file unchanged.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cli/cli_fixture.h"
#include "cli/cli_runner.h"
#include "platform/cp932.h"

namespace kibako::cli {
namespace {

using testing::CliResult;
using testing::RunCli;

// A UTF-8 text of `chars` random kana and kanji.
std::string JapaneseText(unsigned seed, int chars) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> kind(0, 1);
  std::uniform_int_distribution<int> kana(0xA0, 0xF1);
  std::uniform_int_distribution<int> lead(0x89, 0x8F);
  std::uniform_int_distribution<int> trail(0x9F, 0xFC);
  std::string cp932;
  for (int c = 0; c < chars; ++c) {
    if (kind(rng) == 0) {
      cp932 += '\x82';
      cp932 += static_cast<char>(kana(rng));
    } else {
      cp932 += static_cast<char>(lead(rng));
      cp932 += static_cast<char>(trail(rng));
    }
  }
  return platform::Cp932ToUtf8(cp932);
}

class SimilarityCliTest : public CliFixture {
 protected:
  // 1 and 3 differ in their last character, 2 and 4 likewise; 5 resembles nothing; 4 is deleted.
  void MakeFile() {
    Create();
    a_ = JapaneseText(1, 400);
    b_ = JapaneseText(2, 400);
    ASSERT_EQ(Add("甲", {"索引"}, a_ + "。"), 1);
    ASSERT_EQ(Add("乙", {"索引"}, b_ + "。"), 2);
    ASSERT_EQ(Add("甲", {"索引"}, a_ + "、"), 3);
    ASSERT_EQ(Add("乙", {"索引"}, b_ + "、"), 4);
    ASSERT_EQ(Add("丙", {"索引"}, JapaneseText(3, 400)), 5);
    ASSERT_EQ(RunCli({"delete", Data(), "4"}).exitCode, 0);
  }

  std::string a_;
  std::string b_;
};

TEST_F(SimilarityCliTest, DupesPrintsTheGroupsAtEveryLevel) {
  MakeFile();
  const std::string before = BothFiles();
  for (const char* level : {"loose", "medium", "strict"}) {
    const CliResult r = RunCli({"dupes", Data(), "--level", level});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "    1 甲\n    3 甲\n\n    2 乙\n    4 <削除> 乙\n") << level;
  }
  const CliResult byDefault = RunCli({"dupes", Data()});
  EXPECT_EQ(byDefault.out, "    1 甲\n    3 甲\n\n    2 乙\n    4 <削除> 乙\n");
  EXPECT_EQ(BothFiles(), before);
}

TEST_F(SimilarityCliTest, SimilarAndLikeRankBestFirst) {
  MakeFile();
  // A phrase from the common part of 1 and 3: both hold all its features; equal scores keep
  // record order.
  const CliResult similar = RunCli({"similar", Data(), a_.substr(30, 30), "--index", "90"});
  EXPECT_EQ(similar.exitCode, 0) << similar.err;
  EXPECT_EQ(similar.out, "    1 100 甲\n    3 100 甲\n");

  const CliResult like = RunCli({"like", Data(), "4", "--index", "90"});
  EXPECT_EQ(like.exitCode, 0) << like.err;
  ASSERT_EQ(like.out.substr(0, like.out.find('\n')), "    4 100 <削除> 乙");
  EXPECT_NE(like.out.find("    2  9"), std::string::npos) << like.out;  // 9x: close, not equal

  // The default index of 70 finds nothing for a text unlike every record.
  const CliResult none = RunCli({"similar", Data(), "zzzz"});
  EXPECT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.out, "");
  // An empty text ends the command, even at index 0.
  const CliResult empty = RunCli({"similar", Data(), "", "--index", "0"});
  EXPECT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(empty.out, "");
}

TEST_F(SimilarityCliTest, RefusesBadArguments) {
  MakeFile();
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const std::vector<Case> cases{
      {{"dupes", Data(), "--level", "sloppy"}, 2},
      {{"similar", Data(), "abc", "--index", "100"}, 2},
      {{"like", Data(), "1", "--index", "-1"}, 2},
      {{"like", Data(), "6"}, 1},
      {{"like", Data(), "0"}, 1},
      {{"similar", dir_.File("missing"), "abc"}, 1},
      {{"similar", Data(), "한국어"}, 1},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace kibako::cli
