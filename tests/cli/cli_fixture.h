// The fixture of the kibako-cli tests: a data file in a folder of its own, a settings folder of
// its own for every test, and helpers that run the tool and read back what it stored.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.h"
#include "platform/file.h"
#include "storage/index_entry_layout.h"
#include "storage/kib_file.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::cli {

class CliFixture : public ::testing::Test {
 protected:
  std::string Data() const { return dir_.File("memo"); }
  std::string Main() const { return dir_.File("memo.KPM"); }
  std::string Index() const { return dir_.File("memo.KPS"); }
  std::string Share() const { return dir_.File("memo.SHP"); }
  const std::string& ConfigHome() const { return configDir_.path(); }

  // Writes a file in the fixture folder and returns its path.
  std::string Text(const std::string& name, const std::string& content) const {
    testing::WriteFileBytes(dir_.File(name), content);
    return dir_.File(name);
  }

  void Create() { ASSERT_EQ(testing::RunCli({"create", Data()}).exitCode, 0); }

  // Adds a text record through the executable and returns its number.
  int Add(const std::string& title, const std::vector<std::string>& keys, const std::string& body = {}) {
    std::vector<std::string> args{"add", Data(), "--title", title, "--body", "-"};
    for (const auto& k : keys) args.insert(args.end(), {"--key", k});
    const testing::CliResult r = testing::RunCli(args, body);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? std::stoi(r.out) : 0;
  }

  nlohmann::json ShowJson(int number) {
    const testing::CliResult r = testing::RunCli({"show", Data(), std::to_string(number), "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
  }

  // The data file opened through the engine, for checking what the tool stored.
  std::unique_ptr<storage::CKibFile> Engine() {
    auto f = std::make_unique<storage::CKibFile>(Main(), platform::OpenMode::Read, true, enginePrompt_);
    EXPECT_TRUE(f->Open());
    return f;
  }

  storage::IndexEntry EntryOf(uint16_t number) {
    storage::IndexEntry e;
    EXPECT_TRUE(Engine()->ReadEntry(number, &e));
    return e;
  }

  std::string BothFiles() const { return testing::ReadFileBytes(Main()) + testing::ReadFileBytes(Index()); }

  testing::TempDir dir_;
  testing::TempDir configDir_;
  // No test sees the settings of another, nor the user's own.
  testing::ScopedEnv configHome_{"KIBAKO_CONFIG_HOME", configDir_.path()};
  testing::ScriptedPrompt enginePrompt_;
};

}  // namespace kibako::cli
