// kibako-cli search: the executable run over a small data file with each method and key kind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_fixture.h"
#include "cli/cli_runner.h"

namespace kibako::cli {
namespace {

using testing::CliResult;
using testing::RunCli;

class SearchCommandTest : public CliFixture {
 protected:
  // Three records: two share the keyword 果物 and each carries a date keyword except みかん.
  void SetUp() override {
    Create();
    Add("りんご", {"果物", "@20240315"}, "Apple pie\n");
    Add("みかん", {"果物"}, "orange juice\n");
    Add("車", {"乗り物", "@20230101"}, "red car\n");
  }

  std::string Search(std::vector<std::string> args) {
    // Puts "search" and the data path before the given arguments, expects exit 0, and returns
    // stdout.
    args.insert(args.begin(), {"search", Data()});
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  }
};

TEST_F(SearchCommandTest, FindsByEachMethodAndKeyKind) {
  // "@20240300" excludes the record dated 20240315, and "@20230000" finds the one dated 20230101.
  // --case makes "apple" miss "Apple". Of the two full-text keys, no record holds both, so --min 2
  // finds nothing.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"果物"}, "    1 りんご\n    2 みかん\n"},
      {{"果物", "--not", "@202403"}, "    1 りんご\n    2 みかん\n"},  // seven digits: plain text
      {{"果物", "--not", "@20240300"}, "    2 みかん\n"},
      {{"@20230000"}, "    3 車\n"},
      {{"--priority", "果物", "--method", "normal", "か"}, "    2 みかん\n"},
      {{"apple", "--method", "full", "--strict"}, "    1 りんご\n"},
      {{"apple", "--method", "full", "--strict", "--case"}, ""},
      {{"juice", "car", "--method", "full", "--min", "0"}, "    2 みかん\n    3 車\n"},
      {{"juice", "car", "--method", "full", "--min", "2"}, ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(::testing::PrintToString(tc.args));
    EXPECT_EQ(Search(tc.args), tc.out);
  }
}

TEST_F(SearchCommandTest, JsonAndUsageErrors) {
  const nlohmann::json j = nlohmann::json::parse(Search({"果物", "--json"}));
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["number"], 1);
  EXPECT_EQ(j[0]["title"], "りんご");
  EXPECT_EQ(j[1]["deleted"], false);
  // No match still prints a JSON array, just an empty one.
  EXPECT_EQ(nlohmann::json::parse(Search({"zzz", "--json"})), nlohmann::json::array());

  // An unknown method, no keys, and fifteen keys are usage errors with exit 2; for fifteen keys
  // the message mentions 14. A missing data file is exit 1.
  EXPECT_EQ(RunCli({"search", Data(), "x", "--method", "slow"}).exitCode, 2);
  EXPECT_EQ(RunCli({"search", Data()}).exitCode, 2);
  std::vector<std::string> many{"search", Data()};
  for (int i = 0; i < 15; ++i) many.push_back("k" + std::to_string(i));
  const CliResult r = RunCli(many);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("14"), std::string::npos);
  EXPECT_EQ(RunCli({"search", dir_.File("missing"), "x"}).exitCode, 1);
}

}  // namespace
}  // namespace kibako::cli
