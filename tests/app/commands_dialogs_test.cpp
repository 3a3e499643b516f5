// The command list and favourite commands, the texts of commands in lists and menus, the key
// customisation and key entry dialogs, and the key listing file.
#include "app/command_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_messages.h"
#include "app/favorites.h"
#include "app/key_cust_dialog_model.h"
#include "app/key_listing.h"
#include "app/settings.h"
#include "platform/cp932.h"
#include "support/faulty_file_system.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;

// Members are built in declaration order, so dir_ exists before store_ takes a path inside it, and
// prompt_ exists before executor_ is handed it; the executor's state callback always reports an
// empty DocumentState, so no data file is ever open here.
class CommandDialogsTest : public ::testing::Test {
 protected:
  CommandDialogsTest()
      : store_(dir_.File("config"), kSettingsKey), executor_(prompt_, [] { return DocumentState{}; }) {}

  testing::TempDir dir_;
  platform::ProfileStore store_;
  testing::ScriptedPrompt prompt_;
  CUmeCmd bindings_;
  CommandExecutor executor_;
};

TEST_F(CommandDialogsTest, ItemAndMenuTextsCarryTheKeyNames) {
  // Dereferenced unchecked: these three ids must be in the command table.
  const CommandInfo& copy = *FindCommand(601);
  const CommandInfo& top = *FindCommand(7);
  const CommandInfo& open = *FindCommand(411);
  // A list item adds every binding in parentheses after two spaces, with the first and second
  // bindings joined by a comma; a command without keys, such as 411, keeps its bare name.
  EXPECT_EQ(CommandItemText(copy, bindings_), "コピー  (Ctrl+Insert,Ctrl+K Ctrl+K)");
  EXPECT_EQ(CommandItemText(top, bindings_), "先頭へジャンプ  (Ctrl+Q Ctrl+R)");
  EXPECT_EQ(CommandItemText(open, bindings_), "木箱ﾌｧｲﾙを開く");
  EXPECT_EQ(MenuItemText("コピー(&C)", copy, bindings_), "コピー(&C)\tCtrl+Insert,Ctrl+K Ctrl+K");
  // A menu id is resolved as well: 32832 gets Ctrl+Q Ctrl+R. An id with no command, 12345, leaves
  // the label as given, and so does a label that already holds a tab.
  EXPECT_EQ(MenuItemText("先頭へ(&T)", 32832, bindings_), "先頭へ(&T)\tCtrl+Q Ctrl+R");
  EXPECT_EQ(MenuItemText("コピー(&C)\tCtrl+C", copy, bindings_), "コピー(&C)\tCtrl+C");  // has a tab
  EXPECT_EQ(MenuItemText("開く", open, bindings_), "開く");
  EXPECT_EQ(MenuItemText("ヘルプ", 12345, bindings_), "ヘルプ");
  // Only a second binding: menus show no keys, lists show it.
  bindings_.SetBinding(RowOf(copy.listNumber, 0), {});
  EXPECT_EQ(MenuItemText("コピー", copy, bindings_), "コピー");
  EXPECT_EQ(CommandItemText(copy, bindings_), "コピー  (Ctrl+K Ctrl+K)");
}

TEST_F(CommandDialogsTest, CommandListShowsOneCategoryInTableOrder) {
  std::vector<std::string_view> labels;
  for (const CommandCategory& c : CommandCategories()) labels.push_back(c.label);
  EXPECT_EQ(labels, (std::vector<std::string_view>{"1)ファイル", "2)編集", "3)ジャンプ", "4)データ", "5)検索",
                                                   "6)ツール", "7)オプション", "8)ウィンドウ", "9)？",
                                                   "0)その他機能"}));
  // The model starts on category 1, and ItemTexts follows table order within the selected
  // category.
  CmdListDialogModel model(bindings_);
  EXPECT_EQ(model.category(), 1);
  model.SelectCategory(7);
  EXPECT_EQ(model.ItemTexts(), (std::vector<std::string>{"検索語行のマーク表示切替",
                                                         "編集中文書の1行文字数変更  (Ctrl+O Ctrl+Q)",
                                                         "編集中文書のタブ変更  (Ctrl+O Ctrl+B)"}));
  model.SelectCategory(kCategoryNotListed);
  EXPECT_TRUE(model.items().empty());
  // Every listed command is in exactly one category of the drop-down.
  size_t listed = 0;
  for (const CommandCategory& c : CommandCategories()) {
    model.SelectCategory(c.category);
    listed += model.items().size();
  }
  size_t notListed = 0;
  for (const CommandInfo& c : CommandTable()) notListed += c.category == kCategoryNotListed;
  EXPECT_EQ(listed + notListed, static_cast<size_t>(kCommandCount));
}

TEST_F(CommandDialogsTest, CommandListRunsTheChosenCommandThroughTheStateCheck) {
  CmdListDialogModel model(bindings_);
  model.SelectCategory(4);
  // CanRun stays false until chosen names an item of the shown category.
  EXPECT_FALSE(model.CanRun());
  model.chosen = 0;
  ASSERT_NE(model.ChosenCommand(), nullptr);
  EXPECT_EQ(model.ChosenCommand()->id, 701);
  // Entry 0 of category 4 is 701. Under the fixture's empty state the state check refuses it
  // before any handler is looked up. Command 411 passes the check, but no handler is registered,
  // so it gives NotAvailable.
  EXPECT_EQ(model.Run(executor_), ExecuteResult::Refused);  // no data file open
  model.SelectCategory(1);
  model.chosen = 0;
  EXPECT_EQ(model.ChosenCommand()->id, 411);
  EXPECT_EQ(model.Run(executor_), ExecuteResult::NotAvailable);
}

TEST_F(CommandDialogsTest, FavouritesAreStoredByRowAndListedInTableOrder) {
  CmdListDialogModel list(bindings_);
  list.SelectCategory(4);  // 前のデータへ (080), 次のデータへ (081), ...
  bool now = false;
  // ToggleFavorite takes an index into the shown category and reports the new state through now.
  // Index 1 is 次のデータへ (081), stored as 1 under Cmd#162.
  ASSERT_TRUE(list.ToggleFavorite(store_, 1, &now));
  EXPECT_TRUE(now);
  EXPECT_EQ(store_.GetInt(kMyMenuSection, "Cmd#162", -1), 1);
  // SetFavorite takes a list number rather than an index: 0 is カーソルを左へ. This is why Load later
  // lists 0 before 80 and 81.
  ASSERT_TRUE(SetFavorite(store_, 0, true));
  ASSERT_TRUE(list.ToggleFavorite(store_, 0, &now));
  EXPECT_TRUE(now);
  EXPECT_EQ(store_.GetInt(kMyMenuSection, "Cmd#160", -1), 1);

  MyCmdDialogModel favorites(bindings_);
  favorites.Load(store_);
  // Load returns list numbers in table order, not in the order they were added.
  EXPECT_EQ(favorites.items(), (std::vector<int>{0, 80, 81}));
  EXPECT_EQ(favorites.ItemTexts()[1], "前のデータへ  (Ctrl+↑)");

  // Removing stores 0 instead of deleting the value, as the GetInt below returns 0 rather than its
  // -1 default.
  ASSERT_TRUE(list.ToggleFavorite(store_, 0, &now));  // removing writes 0
  EXPECT_FALSE(now);
  EXPECT_EQ(store_.GetInt(kMyMenuSection, "Cmd#160", -1), 0);
  favorites.Load(store_);
  EXPECT_EQ(favorites.items(), (std::vector<int>{0, 81}));
  favorites.chosen = 0;
  EXPECT_EQ(favorites.Run(executor_), ExecuteResult::NotAvailable);  // カーソルを左へ, no view yet
  // An out-of-range list number still reports success, yet stores nothing that IsFavorite finds.
  EXPECT_EQ(SetFavorite(store_, 500, true).ok(), true);
  EXPECT_FALSE(IsFavorite(store_, 500));
}

TEST_F(CommandDialogsTest, KeyCustomisationSetsChecksAndStores) {
  KeyCustDialogModel model(bindings_);
  EXPECT_EQ(model.ListLines()[70], "070\t貼り付け");
  std::vector<int> sectionStarts;
  for (const KeyCustSection& s : KeyCustDialogModel::Sections()) {
    sectionStarts.push_back(KeyCustDialogModel::SectionListNumber(s));
  }
  EXPECT_EQ(sectionStarts, (std::vector<int>{0, 20, 30, 35, 48, 60, 67, 80, 118}));

  // Select picks a list number; the binding index 0 or 1 then chooses its first or second binding.
  model.Select(85);  // 新規追加
  EXPECT_EQ(model.BindingText(0), "Ctrl+J Ctrl+K");
  model.SetBinding(1, {Ctrl('J')});
  // resultText names the edited row first. Ok scans the whole table from its start, so the prompt
  // names row 18 first; it then refuses, and nothing is stored.
  EXPECT_EQ(model.resultText(), "85番の第2定義と18番の第1定義に矛盾");
  EXPECT_FALSE(model.Ok(prompt_, store_));
  EXPECT_EQ(prompt_.message_texts(), (std::vector<std::string>{"18番の第1定義と85番の第2定義に矛盾"}));
  EXPECT_TRUE(store_.Values(kKeyCustSection).empty());

  // Two strokes conflict only when both match, or when a single stroke equals another binding's
  // first. Ctrl+J Ctrl+J differs at the second stroke from every Ctrl+J binding, including 85's
  // own Ctrl+J Ctrl+K.
  model.SetBinding(1, {Ctrl('J'), Ctrl('J')});
  EXPECT_EQ(model.resultText(), "キー設定に矛盾はありません");
  EXPECT_EQ(model.BindingText(1), "Ctrl+J Ctrl+J");
  EXPECT_TRUE(model.Ok(prompt_, store_));
  // Stored under the name for 新規追加's command id 706: the first binding's two strokes, then the
  // second binding's two.
  EXPECT_EQ(store_.GetString(kKeyCustSection, "Job0706", ""), "204a 204b 204a 204a");

  // Cancel returns to the state at the last OK (or at opening).
  KeyCustDialogModel again(bindings_);
  again.Select(0);
  again.SetBinding(0, {});
  again.Cancel();
  EXPECT_EQ(bindings_.Binding(0, 0), KeyBinding{kVkLeft});
  EXPECT_EQ(bindings_.Binding(85, 1), (KeyBinding{Ctrl('J'), Ctrl('J')}));
}

TEST_F(CommandDialogsTest, DefaultLayoutsAfterConfirmation) {
  KeyCustDialogModel model(bindings_);
  prompt_.ExpectAsk("キーの割り当てを変更します。よろしいですか？", Answer::Cancel);
  // RestoreLayout asks first. Cancel returns false and leaves the table untouched; Ok installs the
  // Windows layout.
  EXPECT_FALSE(model.RestoreLayout(KeyLayout::Windows, prompt_));
  EXPECT_EQ(bindings_.Binding(8, 0), (KeyBinding{Ctrl('Q'), Ctrl('R')}));
  prompt_.ExpectAsk("キーの割り当てを変更します。よろしいですか？", Answer::Ok);
  EXPECT_TRUE(model.RestoreLayout(KeyLayout::Windows, prompt_));
  EXPECT_EQ(bindings_.Binding(8, 0), KeyBinding{Ctrl(kVkHome)});
  EXPECT_TRUE(model.Ok(prompt_, store_));
  // Only bindings that differ from layout 1 are saved, so row 8's new Ctrl+Home is written under
  // Job0007.
  EXPECT_EQ(store_.GetString(kKeyCustSection, "Job0007", ""), "2024 0000 0000 0000");
  EXPECT_TRUE(prompt_.Done());
}

TEST_F(CommandDialogsTest, AFailedSaveIsReportedAndTheBindingsStillApply) {
  KeyCustDialogModel model(bindings_);
  model.Select(0);
  model.SetBinding(1, {Ctrl('B'), kVkLeft});
  // The profile's folder is a file: nothing can be written below it.
  testing::WriteFileBytes(dir_.File("blocked"), "x");
  platform::ProfileStore blocked(dir_.File("blocked"), kSettingsKey);
  // Ok still returns true when storing fails: a single message reports it, and the edited binding
  // stays in the table.
  EXPECT_TRUE(model.Ok(prompt_, blocked));
  EXPECT_EQ(prompt_.messages().size(), 1u);
  EXPECT_EQ(bindings_.Binding(0, 1), (KeyBinding{Ctrl('B'), kVkLeft}));
}

TEST(KeyEntryTest, CapturesOneOrTwoStrokes) {
  // The model starts out showing the binding it was given.
  KeyCKeyDialogModel model({Ctrl('Q')});
  EXPECT_EQ(model.Text(), "Ctrl+Q");
  model.Press(kVkControl);  // modifiers alone do nothing
  model.Press(Ctrl('K'));   // the first key replaces what was shown
  EXPECT_EQ(model.binding(), KeyBinding{Ctrl('K')});
  model.Press(Ctrl('S'));
  EXPECT_EQ(model.binding(), (KeyBinding{Ctrl('K'), Ctrl('S')}));
  EXPECT_EQ(model.Text(), "Ctrl+K Ctrl+S");
  model.PressTab();         // a third key starts again
  EXPECT_EQ(model.binding(), KeyBinding{kVkTab});
  // Tab and Return are captured as strokes like any other key, so Return completes a two-stroke
  // binding here.
  model.PressReturn();
  EXPECT_EQ(model.Text(), "Tab Enter");
  // Clear empties the binding, so the next key, Esc, becomes a fresh first stroke.
  model.Clear();
  EXPECT_EQ(model.Text(), "");
  model.PressEsc();
  EXPECT_EQ(model.binding(), KeyBinding{kVkEscape});
}

TEST_F(CommandDialogsTest, KeyListingFileHasOneTaggedLinePerCommand) {
  bindings_.SetBinding(RowOf(0, 1), {});
  const std::string text = KeyListingText(bindings_);
  // The listing is CP932 text; it is converted to UTF-8 so it can be compared with these literals,
  // then split on CRLF.
  const std::string utf8 = platform::Cp932ToUtf8(text);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = utf8.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(utf8.substr(start, end - start));
  }
  // The loop stops after the last CRLF. start equal to the size proves the text ends with CRLF and
  // has no trailing partial line.
  EXPECT_EQ(start, utf8.size());
  ASSERT_EQ(lines.size(), static_cast<size_t>(kCommandCount));
  // Fields: list number, name, first binding, second binding, then the command id in [#nnnn]. Row
  // 0's second binding was cleared above, hence the empty field.
  EXPECT_EQ(lines[0], "000\tカーソルを左へ\t←\t\t[#0001]");
  EXPECT_EQ(lines[8], "008\t先頭へジャンプ\tCtrl+Q Ctrl+R\t\t[#0007]");
  EXPECT_EQ(lines[122], "122\t大小、カナひらがな変換\tCtrl+＼\t\t[#1203]");
  EXPECT_EQ(lines[171], "171\tマクロの実行9\t\t\t[#4509]");

  // Written through the save dialog, in the remembered folder, which is remembered again.
  ASSERT_TRUE(WriteString(store_, kWriteTextFilePath, dir_.path()));
  const std::string target = dir_.File("keys.txt");
  prompt_.ExpectFilePath(target);
  KeyCustDialogModel model(bindings_);
  EXPECT_TRUE(model.WriteListing(prompt_, store_));
  EXPECT_EQ(testing::ReadFileBytes(target), text);
  ASSERT_EQ(prompt_.file_requests().size(), 1u);
  EXPECT_EQ(prompt_.file_requests()[0].title, "キー設定一覧ファイル作成");
  EXPECT_EQ(prompt_.file_requests()[0].filter, "全ﾌｧｲﾙ(*.*)|*.*||");
  EXPECT_EQ(prompt_.file_requests()[0].initialPath, dir_.path());
  // A cancelled dialog, given as nullopt, writes nothing and makes WriteListing return false.
  prompt_.ExpectFilePath(std::nullopt);
  EXPECT_FALSE(model.WriteListing(prompt_, store_));
}

// With the faulty file system failing writes, the existing file keeps its old bytes and one
// message is shown, yet the chosen file's folder is still remembered.
TEST_F(CommandDialogsTest, AFailedListingWriteLeavesTheOldFileAndIsReported) {
  const std::string target = dir_.File("keys.txt");
  testing::WriteFileBytes(target, "old");
  testing::FaultyFileSystem faulty;
  faulty.FailWritesFrom(1);
  prompt_.ExpectFilePath(target);
  EXPECT_FALSE(WriteKeyListing(bindings_, prompt_, store_, faulty));
  EXPECT_EQ(testing::ReadFileBytes(target), "old");
  EXPECT_EQ(prompt_.messages().size(), 1u);
  EXPECT_EQ(ReadString(store_, kWriteTextFilePath), dir_.path());
}

}  // namespace
}  // namespace kibako::app
