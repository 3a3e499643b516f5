// kibako-cli sort: the order printed in both directions, renumbering with --write, and refusals.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_fixture.h"
#include "cli/cli_runner.h"

namespace kibako::cli {
namespace {

using testing::RunCli;

// Records are numbered in the order added, so the keyed order a, b, c differs from the numbering;
// record 3 carries no ＠順 key at all.
class SortCliTest : public CliFixture {
 protected:
  void MakeFile() {
    Create();
    ASSERT_EQ(Add("c", {"3＠順"}), 1);
    ASSERT_EQ(Add("a", {"1＠順"}), 2);
    ASSERT_EQ(Add("none", {"k"}), 3);
    ASSERT_EQ(Add("b", {"2＠順"}), 4);
  }
};

TEST_F(SortCliTest, PrintsTheOrderWithoutChangingTheFile) {
  MakeFile();
  const std::string before = BothFiles();
  auto r = RunCli({"sort", Data(), "--mark", "順"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Records are ordered by the value before ＠順, and record 3, which lacks that mark, comes after
  // the marked ones.
  EXPECT_EQ(r.out, "    2 a\n    4 b\n    1 c\n    3 none\n");
  r = RunCli({"sort", Data(), "--mark", "順", "--desc"});
  // --desc reverses only the marked records; the unmarked one stays last.
  EXPECT_EQ(r.out, "    1 c\n    4 b\n    2 a\n    3 none\n");
  // No key carries ％, yet the printed order is the same.
  r = RunCli({"sort", Data(), "--mark", "％"});
  EXPECT_EQ(r.out, "    2 a\n    4 b\n    1 c\n    3 none\n");
  EXPECT_EQ(BothFiles(), before);
}

TEST_F(SortCliTest, WriteRenumbersTheRecords) {
  MakeFile();
  auto r = RunCli({"sort", Data(), "--mark", "順", "--write"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With --write the records take new numbers in sorted order, and the output shows the new
  // numbers.
  EXPECT_EQ(r.out, "    1 a\n    2 b\n    3 c\n    4 none\n");
  r = RunCli({"list", Data()});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_LT(r.out.find(" a"), r.out.find(" b"));
  EXPECT_LT(r.out.find(" b"), r.out.find(" c"));
}

TEST_F(SortCliTest, RefusesTooManyOrUnrepresentableMarks) {
  MakeFile();
  // Six marks are more than the command accepts, an unrepresentable mark is refused the same way,
  // and so is a call with no mark; all three are usage errors with exit code 2.
  EXPECT_EQ(RunCli({"sort", Data(), "--mark", "a", "--mark", "b", "--mark", "c", "--mark", "d",
                    "--mark", "e", "--mark", "f"}).exitCode, 2);
  EXPECT_EQ(RunCli({"sort", Data(), "--mark", "한"}).exitCode, 2);
  EXPECT_EQ(RunCli({"sort", Data()}).exitCode, 2);
}

}  // namespace
}  // namespace kibako::cli
