// kibako-cli as one user of a shared data file: registration for each writing command, exclusive
// operations refused while others use the file, maintenance held by another user, the write
// lock that another user keeps, and the users command. The other users are share sessions of the
// test process; the tool runs as a process of its own unless a fake clock is needed.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/settings.h"
#include "app/share.h"
#include "app/share_file_layout.h"
#include "app/share_session.h"
#include "cli/cli_fixture.h"
#include "cli/cli_messages.h"
#include "cli/commands.h"
#include "support/scripted_prompt.h"

namespace kibako::cli {
namespace {

using nlohmann::json;
using testing::CliResult;
using testing::RunCli;

// Time that passes only when the write lock pauses between its attempts.
class FakeShareClock final : public app::ShareClock {
 public:
  uint64_t NowMs() override { return now; }
  void Pause(uint32_t ms) override { now += ms; }
  uint64_t now = 0;
};

class SharedUseTest : public CliFixture {
 protected:
  void SetUp() override {
    Create();
    for (const char* t : {"一", "二", "三"}) Add(t, {"k"}, std::string(t) + "\n");
  }

  // Another user of the data file, registered as `name` for as long as the session lives.
  std::unique_ptr<app::ShareSession> OtherUser(const std::string& name) {
    auto s = std::make_unique<app::ShareSession>(Main(), name, otherPrompt_);
    EXPECT_TRUE(s->ok());
    return s;
  }

  platform::SilentPrompt otherPrompt_;
};

TEST_F(SharedUseTest, ExclusiveCommandsAreRefusedWhileAnotherUserIsRegistered) {
  ASSERT_EQ(RunCli({"delete", Data(), "3"}).exitCode, 0);
  const std::string before = BothFiles();
  {
    auto other = OtherUser("佐藤");
    auto third = OtherUser("suzuki");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"delete", Data(), "1"}, {"restore", Data(), "3"}, {"rebuild-index", Data()}, {"rebuild", Data()}}) {
      SCOPED_TRACE(args[0]);
      const CliResult r = RunCli(args);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(r.err, std::string(msg::kOthersUsingFile) + "\n  佐藤\n  suzuki\n");
      EXPECT_EQ(BothFiles(), before);
    }
    // Writing one record needs no file to itself.
    EXPECT_EQ(RunCli({"update", Data(), "1", "--title", "変更"}).exitCode, 0);
  }

  // Alone, the delete runs; the maintenance lock it took is left again.
  const CliResult r = RunCli({"delete", Data(), "1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ShowJson(1)["deleted"], true);
  app::CShare share;
  ASSERT_TRUE(share.Open(Share()));
  EXPECT_EQ(share.MaintenanceHolder(), std::nullopt);
  EXPECT_TRUE(share.UsersInUse().empty());
}

TEST_F(SharedUseTest, ExclusiveCommandLeavesMaintenanceWhenDone) {
  // In one process the guard must give the lock back, not the end of the process.
  std::ostringstream out, err;
  std::istringstream in;
  TerminalPrompt prompt(err);
  CommandContext ctx{prompt, out, in};
  ctx.defaultUser = "tester";
  ASSERT_EQ(DeleteCommand(ctx, Data(), 2), kExitOk) << err.str();
  ASSERT_EQ(RebuildIndexCommand(ctx, Data()), kExitOk) << err.str();
  app::CShare share;
  ASSERT_TRUE(share.Open(Share()));
  EXPECT_EQ(share.MaintenanceHolder(), std::nullopt);
  EXPECT_TRUE(share.EnterMaintenance("next"));
}

TEST_F(SharedUseTest, AFileUnderMaintenanceIsNotWritten) {
  app::CShare maintainer;
  ASSERT_TRUE(maintainer.Open(Share()));
  ASSERT_TRUE(maintainer.EnterMaintenance("管理者"));
  const std::string before = BothFiles();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"add", Data(), "--title", "x", "--key", "k"},
           {"update", Data(), "1", "--title", "x"},
           {"delete", Data(), "1"},
           {"append", Data(), Data()}}) {
    SCOPED_TRACE(args[0]);
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "管理者様によりメンテナンス中です。終了します。\n");
    EXPECT_EQ(BothFiles(), before);
  }
  // Reading goes on.
  EXPECT_EQ(RunCli({"show", Data(), "1"}).exitCode, 0);
}

TEST_F(SharedUseTest, EachWritingCommandRegistersUnderTheUsersName) {
  struct Case {
    std::vector<std::string> extraArgs;
    std::string setting;  // UserName in the settings; empty: none
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"--user", "山田"}, "設定の名前", "山田"},
      {{}, "設定の名前", "設定の名前"},
      {{}, "", "tester"},  // $USER, which RunCli sets
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    if (!c.setting.empty()) {
      ASSERT_EQ(RunCli({"config", "set", "OptSection", "UserName", c.setting}).exitCode, 0);
    } else {
      ASSERT_EQ(RunCli({"config", "set", "OptSection", "UserName", ""}).exitCode, 0);
    }
    std::vector<std::string> args{"update", Data(), "1", "--title", "t"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A slot keeps its name after its user has left.
    app::CShare share;
    ASSERT_TRUE(share.Open(Share()));
    const app::ShareSlot slot = share.ReadSlot(0);
    EXPECT_EQ(slot.name, c.expected);
    EXPECT_FALSE(slot.inUse);
  }
  // The registrant of a new record is the same name.
  ASSERT_EQ(RunCli({"config", "set", "OptSection", "UserName", "登録者名"}).exitCode, 0);
  const int n = Add("新", {"k"});
  EXPECT_EQ(ShowJson(n)["registrant"], "登録者名");
}

TEST_F(SharedUseTest, ASaveGivesUpWhenAnotherUserKeepsTheWriteLock) {
  app::CShare writer;
  ASSERT_TRUE(writer.Open(Share()));
  ASSERT_TRUE(writer.TryWriteLock("書込中"));
  const std::string before = BothFiles();
  struct Case {
    bool assumeYes;
    int questions;
  };
  for (const Case c : {Case{false, 1}, Case{true, 1 + kWriteLockExtraRounds}}) {
    SCOPED_TRACE(c.assumeYes);
    std::ostringstream out, err;
    std::istringstream in;
    TerminalPrompt prompt(err, c.assumeYes);
    FakeShareClock clock;
    CommandContext ctx{prompt, out, in};
    ctx.defaultUser = "tester";
    ctx.shareClock = &clock;
    AddOptions add;
    add.file = Data();
    add.title = "待つ";
    add.keys = {"k"};
    EXPECT_EQ(AddCommand(ctx, add), kExitFailure);
    ASSERT_EQ(prompt.asked().size(), static_cast<size_t>(c.questions));
    for (int i = 0; i < c.questions; ++i) {
      EXPECT_EQ(prompt.asked()[i].caption, "ファイル使用中");
      EXPECT_EQ(prompt.asked()[i].answer, i + 1 < c.questions ? platform::Answer::Ok : platform::Answer::Cancel);
    }
    // Every round tried for the full time before it asked.
    EXPECT_GE(clock.now, uint64_t{app::CShare::kWriteLockWaitMs} * c.questions);
    EXPECT_NE(err.str().find("ファイル使用中: "), std::string::npos);
    EXPECT_NE(err.str().find("[作業中止]\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(std::string(msg::kWriteLockGivenUp) + "\n"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(BothFiles(), before);
  }
  writer.ReleaseWriteLock();
  EXPECT_EQ(RunCli({"add", Data(), "--title", "後で", "--key", "k"}).out, "4\n");
}

TEST_F(SharedUseTest, UsersListsTheNamesInUse) {
  // Without a share file nobody is listed, and listing creates none.
  ASSERT_EQ(std::remove(Share().c_str()), 0);
  CliResult r = RunCli({"users", Data()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(platform::FileSystem::Default().Exists(Share()));

  auto first = OtherUser("佐藤");
  auto second = OtherUser("tanaka");
  first.reset();  // its slot is free again, though its name stays
  auto third = OtherUser("鈴木");
  r = RunCli({"users", Data()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "鈴木\ntanaka\n");
  r = RunCli({"users", Data(), "--json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(json::parse(r.out), json::parse(R"([{"slot": 0, "name": "鈴木"}, {"slot": 1, "name": "tanaka"}])"));

  r = RunCli({"users", dir_.File("missing")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, dir_.File("missing.KPM") + "\nファイルが見つかりません\n");
}

}  // namespace
}  // namespace kibako::cli
