// The ruler switch, the zoom dialog model and the placeholder's binary-data menu: what they
// offer, what they store and what a failed write leaves behind.
#include "app/view_display_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "app/command_executor.h"
#include "app/command_state.h"
#include "app/placeholder_menu.h"
#include "app/settings.h"
#include "support/faulty_file_system.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::ProfileStore;
using testing::ScriptedPrompt;
using testing::TempDir;

class ViewDisplayCommandsTest : public ::testing::Test {
 protected:
  TempDir dir_;
  // The store lives in the test's temporary directory, so each test starts with no stored
  // settings.
  ProfileStore store_{dir_.path(), kSettingsKey};
};

TEST(ZoomDialogModelTest, OffersExactlyTheRatesThePropSettingAccepts) {
  // The loop checks that every offered rate is accepted by kOptProp and that the rates rise
  // strictly, so the list has no repeats. The checks around it pin its bounds at 50 and 200 and
  // require 100 to be among them.
  const std::vector<int>& values = ZoomDialogModel::Values();
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.front(), 50);
  EXPECT_EQ(values.back(), 200);
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_TRUE(kOptProp.Accepts(values[i])) << values[i];
    if (i > 0) EXPECT_LT(values[i - 1], values[i]);
  }
  EXPECT_NE(std::find(values.begin(), values.end(), 100), values.end());
  EXPECT_EQ(ZoomDialogModel::ValueLabel(120), "120%");
}

TEST(ZoomDialogModelTest, PreselectsTheCurrentOrNearestRate) {
  struct Case {
    int current;
    int preselected;
  };
  // Worked: 104 is 4 from 100 and 6 from 110, so 100 is chosen, and 106 picks 110 the same way.
  // Values below the range (10, 0) go to 50 and 999 goes to 200; 130 is offered as it is and is
  // kept.
  const std::vector<Case> cases = {
      {100, 100}, {50, 50}, {200, 200}, {130, 130},
      {104, 100}, {106, 110}, {105, 100},  // a tie goes to the smaller rate
      {10, 50},   {999, 200}, {0, 50},
  };
  for (const Case& c : cases) {
    const ZoomDialogModel m(c.current);
    EXPECT_EQ(m.Prop(), c.preselected) << c.current;
    EXPECT_EQ(ZoomDialogModel::Values()[m.choice()], c.preselected) << c.current;
  }
  ZoomDialogModel m(100);
  // An index equal to the list's size is one past the end.
  m.Choose(ZoomDialogModel::Values().size());  // out of range: ignored
  EXPECT_EQ(m.Prop(), 100);
  m.Choose(0);
  EXPECT_EQ(m.Prop(), 50);
}

TEST_F(ViewDisplayCommandsTest, ZoomCommandStoresPropOnOkOnly) {
  ViewSettings window;
  ScriptedPrompt prompt;
  // A dialog that returns false leaves the window at its default 100 and writes nothing, so no
  // Prop entry exists.
  EXPECT_FALSE(ZoomCommand(window, [](ZoomDialogModel&) { return false; }, store_, prompt));
  EXPECT_EQ(window.prop, 100);
  EXPECT_FALSE(store_.Get(kOptSection, "Prop").has_value());

  int shown = 0;
  // The dialog records the rate it was preset with and then picks the index whose value is 150.
  const ZoomDialog pick150 = [&shown](ZoomDialogModel& m) {
    shown = m.Prop();
    for (size_t i = 0; i < ZoomDialogModel::Values().size(); ++i) {
      if (ZoomDialogModel::Values()[i] == 150) m.Choose(i);
    }
    return true;
  };
  EXPECT_TRUE(ZoomCommand(window, pick150, store_, prompt));
  EXPECT_EQ(shown, 100);
  EXPECT_EQ(window.prop, 150);
  EXPECT_EQ(ReadInt(store_, kOptProp), 150);
  // The same rate again: stored, but nothing for the window to redo.
  EXPECT_FALSE(ZoomCommand(window, pick150, store_, prompt));
  EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(ViewDisplayCommandsTest, RulerCommandTurnsOverAndStores) {
  ViewSettings window;
  ScriptedPrompt prompt;
  // In both calls the return value matches the new ruler state, and 1 or 0 is stored to match it.
  EXPECT_TRUE(RulerCommand(window, store_, prompt));
  EXPECT_TRUE(window.ruler);
  EXPECT_EQ(ReadInt(store_, kOptRuler), 1);
  EXPECT_FALSE(RulerCommand(window, store_, prompt));
  EXPECT_FALSE(window.ruler);
  EXPECT_EQ(ReadInt(store_, kOptRuler), 0);
  EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(ViewDisplayCommandsTest, FailedWritesAreReportedOnceAndTheWindowStillChanges) {
  testing::FaultyFileSystem fs;
  fs.FailWritesFrom(1);
  // The failing store points at the same directory as store_, so reading through store_ afterwards
  // shows what reached the disk.
  ProfileStore failing(dir_.path(), kSettingsKey, fs);
  ViewSettings window;
  {
    ScriptedPrompt prompt;
    EXPECT_TRUE(RulerCommand(window, failing, prompt));
    EXPECT_TRUE(window.ruler);
    // Each command shows exactly one message for its failed write, yet the window takes the new
    // value anyway.
    EXPECT_EQ(prompt.messages().size(), 1u);
  }
  {
    ScriptedPrompt prompt;
    EXPECT_TRUE(ZoomCommand(window, [](ZoomDialogModel& m) { m.Choose(0); return true; }, failing, prompt));
    EXPECT_EQ(window.prop, 50);
    EXPECT_EQ(prompt.messages().size(), 1u);
  }
  EXPECT_EQ(ReadInt(store_, kOptRuler), 0);
  // Nothing was persisted: the ruler reads back 0 and the rate 100, the values read when nothing
  // is stored.
  EXPECT_EQ(ReadInt(store_, kOptProp), 100);
}

TEST(PlaceholderMenuTest, BinaryCommandsAreEnabledOnlyWithAHandlerAndTheState) {
  ScriptedPrompt prompt;
  // Only the two named fields are set; every other field keeps its default.
  DocumentState state{.dataFileOpen = true, .placeholder = true};
  CommandExecutor executor(prompt, [&state] { return state; });
  // enabled rebuilds the menu on each call, so every check sees the handlers and state as they are
  // at that moment.
  auto enabled = [&executor] {
    std::vector<std::pair<int, bool>> out;
    for (const PlaceholderMenuItem& item : BinaryDataMenu(executor)) out.emplace_back(item.commandId, item.enabled);
    return out;
  };
  using Items = std::vector<std::pair<int, bool>>;
  const std::vector<PlaceholderMenuItem> items = BinaryDataMenu(executor);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].label, "ﾊﾞｲﾅﾘﾃﾞｰﾀの読み込み");
  EXPECT_EQ(items[1].label, "ﾊﾞｲﾅﾘﾃﾞｰﾀ書き出し");
  EXPECT_EQ(enabled(), (Items{{709, false}, {710, false}}));

  // A handler for one id enables only that item.
  executor.handlers().Register(710, [](const CommandCall&) { return CommandOutcome::Done; });
  EXPECT_EQ(enabled(), (Items{{709, false}, {710, true}}));
  // A handler for the whole group counts as one for each command.
  executor.handlers().RegisterGroup(CommandGroup::Exchange, [](const CommandCall&) { return CommandOutcome::Done; });
  EXPECT_EQ(enabled(), (Items{{709, true}, {710, true}}));
  // The state check still decides: reference-only refuses the command that writes the record.
  state.referenceOnly = true;
  // With reference-only set, the item for command 709 turns off again even though its group
  // handler is registered, while 710 stays on.
  EXPECT_EQ(enabled(), (Items{{709, false}, {710, true}}));
  // Resetting the state clears dataFileOpen and placeholder, and both items turn off even though
  // handlers are still registered.
  state = DocumentState{};
  EXPECT_EQ(enabled(), (Items{{709, false}, {710, false}}));
}

}  // namespace
}  // namespace kibako::app
