// kibako-cli config get|set over the program's profile store, in a settings folder of the test's
// own.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "cli/cli_fixture.h"
#include "cli/cli_messages.h"
#include "platform/profile_store.h"

namespace kibako::cli {
namespace {

using testing::CliResult;
using testing::RunCli;

class ConfigTest : public CliFixture {
 protected:
  std::string Get(const std::string& section, const std::string& name) {
    const CliResult r = RunCli({"config", "get", section, name});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  }
  void Set(const std::string& section, const std::string& name, const std::string& value) {
    const CliResult r = RunCli({"config", "set", section, name, value});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Builds a fresh store over the fixture's own ConfigHome on every call, so each check reads the
  // settings file as it is at that moment rather than anything the CLI process holds.
  platform::ProfileStore Store() const { return platform::ProfileStore(ConfigHome(), app::kSettingsKey); }
};

TEST_F(ConfigTest, GetAndSetRoundTrip) {
  // Known settings read as the program uses them: their defaults while absent.
  EXPECT_EQ(Get("OptSection", "Width"), "76\n");
  EXPECT_EQ(Get("FontSection", "Name"), "ＭＳ 明朝\n");
  // Reading the two defaults must not create anything: the store file still does not exist after
  // both gets.
  EXPECT_FALSE(Store().Exists());

  // This first set is what creates the store file, which the direct GetInt below then reads back
  // as an integer.
  Set("OptSection", "Width", "100");
  EXPECT_EQ(Get("OptSection", "Width"), "100\n");
  EXPECT_EQ(Get("optsection", "WIDTH"), "100\n");  // names as the registry matches them
  EXPECT_EQ(Store().GetInt("OptSection", "Width", 0), 100);

  Set("FontSection", "Size", "-20");  // a negative number is a value, not an option
  EXPECT_EQ(Get("FontSection", "Size"), "-20\n");
  Set("OptSection", "KinLeft", "、。");
  EXPECT_EQ(Get("OptSection", "KinLeft"), "、。\n");
  Set("OptSection", "UserName", "山田 太郎");
  EXPECT_EQ(Get("OptSection", "UserName"), "山田 太郎\n");

  // Other names keep what they are given, and the type they were stored with.
  const CliResult missing = RunCli({"config", "get", "Foo", "Bar"});
  // An unknown section and name with nothing stored is an error with exit code 1 and a message on
  // stderr, not an empty value.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "Foo/Bar の値はありません\n");
  Set("Foo", "Bar", "任意の値");
  EXPECT_EQ(Get("Foo", "Bar"), "任意の値\n");
  // Count is written directly as an integer first, so the CLI set below must keep the integer
  // type; it also reads "0x10" as hexadecimal, giving 16.
  ASSERT_TRUE(Store().SetInt("Foo", "Count", 5).ok());
  Set("Foo", "Count", "0x10");
  EXPECT_EQ(Store().Get("Foo", "Count"), platform::ProfileValue::Int(16));
}

TEST_F(ConfigTest, RefusedValuesChangeNothing) {
  Set("OptSection", "Width", "80");
  ASSERT_TRUE(Store().SetInt("Foo", "Count", 5).ok());
  // A byte snapshot taken after both writes; every refused case below must leave the file exactly
  // equal to it.
  const std::string before = testing::ReadFileBytes(Store().path());
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  // Exit 1 is a refused value or name, and its message is checked. Exit 2 is a usage error (a
  // missing value, or no subcommand at all), and only its code is checked.
  const std::vector<Case> cases = {
      {{"set", "OptSection", "Width", "3"}, 1, "OptSection/Width は 5 ～ 255 で指定してください\n"},
      {{"set", "OptSection", "Width", "abc"}, 1, "OptSection/Width は整数値で指定してください\n"},
      {{"set", "OptSection", "LineSpacing", "4"}, 1,
       "OptSection/LineSpacing には 2, 5, 8 のいずれかを指定してください\n"},
      {{"set", "OptSection", "KinLeft", "、한"}, 1,
       "OptSection/KinLeft に CP932 で表せない文字「한」(U+D55C) があります\n"},
      {{"set", "Foo", "Count", "many"}, 1, "Foo/Count は整数値で指定してください\n"},
      {{"set", "", "Width", "1"}, 1, std::string(msg::kEmptySettingName) + "\n"},
      {{"get", "OptSection", ""}, 1, std::string(msg::kEmptySettingName) + "\n"},
      {{"set", "OptSection", "Width"}, 2, ""},
      {{}, 2, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    // Each argument is wrapped in brackets in the trace, so an empty argument still shows up in a
    // failure message.
    for (const auto& a : c.args) joined += " [" + a + "]";
    SCOPED_TRACE(joined);
    std::vector<std::string> args{"config"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, c.code);
    if (c.code == 1) {
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(testing::ReadFileBytes(Store().path()), before);
  }
  // After all the refusals the value set at the start is still the one the CLI reads.
  EXPECT_EQ(Get("OptSection", "Width"), "80\n");
}

}  // namespace
}  // namespace kibako::cli
