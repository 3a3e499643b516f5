// The settings dialogs as models: the order and texts of their refusals, what they store, and
// what they hand back to the window.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/color_settings.h"
#include "app/dialog_number.h"
#include "app/line_width_dialog_model.h"
#include "app/option_dialog_model.h"
#include "app/other_settings_dialog_model.h"
#include "app/settings.h"
#include "app/view_settings.h"
#include "platform/cp932.h"
#include "support/faulty_file_system.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;
using platform::Cp932Literal;
using platform::ProfileStore;
using testing::ScriptedPrompt;
using testing::TempDir;

// The option dialog's refusal texts. The gap before each upper bound is a full-width space, and
// the comparison is exact, so it must stay.
constexpr char kInterval[] = "保存までの時間は 1 ～　360 で指定してください";
constexpr char kTab[] = "タブストップは 1 ～　16 で指定してください";
constexpr char kWidth[] = "１行の文字数は 5 ～　255 で指定してください";
constexpr char kMru[] = "ﾌｧｲﾙ履歴最大数は 1 ～　8 で指定してください";

class SettingsDialogTest : public ::testing::Test {
 protected:
  TempDir dir_;
  ProfileStore store_{dir_.path(), kSettingsKey};
};

// A field text and the number it should parse to, or nullopt when it is refused.
struct NumberCase {
  std::string text;
  std::optional<int> value;
};

// Leading and trailing half- and full-width spaces are dropped. Full-width digits, full-width
// minus, a leading plus and leading zeros are accepted. Empty text, stray characters, decimals,
// inner spaces and anything outside int are refused: 2147483647 passes and 2147483648 does not.
// The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
TEST(DialogNumberTest, FieldTextsReadAsTheUserMeantThem) {
  const std::vector<NumberCase> cases = {
      {"90", 90},          {" 90 ", 90},      {"+5", 5},           {"-1", -1},
      {"０９０", 90},      {"　３６０　", 360}, {"－２", -2},         {"007", 7},
      {"", std::nullopt},  {" ", std::nullopt}, {"9a", std::nullopt}, {"1.5", std::nullopt},
      {"-", std::nullopt}, {"1 2", std::nullopt}, {"2147483647", 2147483647},
      {"2147483648", std::nullopt}, {"-2147483648", -2147483647 - 1},
      {"99999999999999999999", std::nullopt},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(ParseFieldNumber(c.text), c.value) << c.text;
}

// The four numeric field texts of one attempt. message holds the refusal expected.
struct OptionCase {
  const char* interval;
  const char* tab;
  const char* width;
  const char* mru;
  const char* message;  // nullptr: accepted
};

// Validate checks interval, tab stop, width and then file history, and returns only the first
// refusal. The rows with several bad fields therefore each expect the earliest. Empty or
// non-numeric text gets the same message as an out-of-range number.
TEST(OptionDialogTest, NumericFieldsAreTestedInOrderWithTheirMessages) {
  const std::vector<OptionCase> cases = {
      {"90", "8", "76", "8", nullptr},
      {"1", "1", "5", "1", nullptr},
      {"360", "16", "255", "8", nullptr},
      {"0", "8", "76", "8", kInterval},
      {"361", "8", "76", "8", kInterval},
      {"", "8", "76", "8", kInterval},
      {"abc", "8", "76", "8", kInterval},
      {"90", "0", "76", "8", kTab},
      {"90", "17", "76", "8", kTab},
      {"90", "8", "4", "8", kWidth},
      {"90", "8", "256", "8", kWidth},
      {"90", "8", "76", "0", kMru},
      {"90", "8", "76", "9", kMru},
      // Several wrong: the first in the dialog's order is reported.
      {"0", "0", "0", "0", kInterval},
      {"90", "0", "0", "0", kTab},
      {"90", "8", "0", "0", kWidth},
  };
  for (const OptionCase& c : cases) {
    // A fresh model for each row, so no field text carries over from the row before.
    OptionDialogModel m{ViewSettings{}};
    m.autoIntervalText = c.interval;
    m.tabNumText = c.tab;
    m.widthText = c.width;
    m.mruText = c.mru;
    const auto got = m.Validate();
    SCOPED_TRACE(std::string(c.interval) + "/" + c.tab + "/" + c.width + "/" + c.mru);
    if (c.message == nullptr) {
      EXPECT_EQ(got, std::nullopt);
    } else {
      EXPECT_EQ(got, std::optional<std::string>(c.message));
    }
  }
}

// The model starts from the window's ViewSettings, not from the store. A width changed for this
// window alone therefore appears in the field.
TEST_F(SettingsDialogTest, OptionDialogOpensOverTheWindowAndStoresWhatItShows) {
  ViewSettings window;
  window.width = 60;  // changed for this window only ("一時")
  OptionDialogModel m(window);
  EXPECT_EQ(m.widthText, "60");
  EXPECT_EQ(m.autoIntervalText, "90");
  for (OptionField f : {OptionField::Kinsoku, OptionField::AutoInterval, OptionField::Mru}) {
    EXPECT_TRUE(m.IsEnabled(f));
  }

  m.settings.backup = false;
  m.settings.scrMode = ScreenMode::Standard;
  // Full-width ４ is accepted and becomes tabNum 4 in Result.
  m.tabNumText = "４";
  m.mruText = "3";
  ASSERT_EQ(m.Validate(), std::nullopt);
  // Result builds settings from the field texts and checked values without touching the store, and
  // the Exists check below confirms nothing was written.
  const ViewSettings once = m.Result();
  EXPECT_EQ(once.width, 60);
  EXPECT_EQ(once.tabNum, 4);
  EXPECT_EQ(once.mru, 3);
  EXPECT_FALSE(once.backup);
  EXPECT_FALSE(store_.Exists()) << "一時 writes nothing";

  // Store writes what the dialog holds, including the window-only width 60, so a reread equals
  // once. ScreenMode::Standard is stored as 1.
  ASSERT_TRUE(m.Store(store_));  // 記憶
  EXPECT_EQ(ReadViewSettings(store_, SystemColors{}), once);
  EXPECT_EQ(ReadInt(store_, kOptScrMode), 1);

  // Load replaces the default ViewSettings the model was built with by what the store now holds.
  OptionDialogModel reloaded{ViewSettings{}};
  reloaded.Load(store_, SystemColors{});
  EXPECT_EQ(reloaded.widthText, "60");
  EXPECT_EQ(reloaded.Result(), once);

  // A refused field never reaches the window, even when the caller skips the test.
  OptionDialogModel refused(window);
  refused.widthText = "999";
  ASSERT_NE(refused.Validate(), std::nullopt);
  // Result keeps the window's 60 rather than the refused 999, so a field that fails Validate
  // leaves the value it started with.
  EXPECT_EQ(refused.Result().width, 60);
}

// Prop has 16 choices from 50 to 200, and the sixth is 100%, so they step by 10. Line spacing
// offers 8, 5, 2 in that order. Each offered value passes the setting's Accepts, the same check
// under which other stored numbers read as the default.
TEST(OptionDialogTest, ListsOfferTheDocumentedChoices) {
  const auto prop = OptionDialogModel::PropChoices();
  ASSERT_EQ(prop.size(), 16u);
  EXPECT_EQ(prop.front().value, 50);
  EXPECT_EQ(prop.back().value, 200);
  EXPECT_EQ(prop[5].label, "100%");
  std::vector<int> spacing;
  for (const OptionChoice& c : OptionDialogModel::LineSpacingChoices()) spacing.push_back(c.value);
  EXPECT_EQ(spacing, (std::vector<int>{8, 5, 2}));
  for (const OptionChoice& c : OptionDialogModel::LineSpacingChoices()) {
    EXPECT_TRUE(kOptLineSpacing.Accepts(c.value));
  }
  // The second screen-mode choice, not the first, stores 0, the default.
  EXPECT_EQ(OptionDialogModel::ScrModeChoices()[1].label, "高速ﾓｰﾄﾞA(初期値)(&L)");
  EXPECT_EQ(OptionDialogModel::ScrModeChoices()[1].value, 0);
  EXPECT_EQ(OptionDialogModel::Label(OptionField::Mru), "ﾌｧｲﾙ履歴最大数");
}

struct WidthCase {
  const char* text;
  bool accepted;
};

// Every refused text, whether out of range, negative, empty or not a number, gets the same
// message. Full-width １００ is accepted.
TEST_F(SettingsDialogTest, LineWidthAcceptsFiveTo255AndCanStoreItAsTheDefault) {
  const std::vector<WidthCase> cases = {
      {"4", false}, {"5", true}, {"76", true}, {"255", true}, {"256", false},
      {"0", false}, {"-5", false}, {"", false}, {"x", false}, {"１００", true},
  };
  for (const WidthCase& c : cases) {
    LineWidthDialogModel m(76);
    m.widthText = c.text;
    const auto got = m.Validate();
    if (c.accepted) {
      EXPECT_EQ(got, std::nullopt) << c.text;
    } else {
      EXPECT_EQ(got, std::optional<std::string>("5から255までの整数値を指定してください")) << c.text;
    }
  }
  // Width parses the field without writing anything, so the store still reads the table default 76
  // until Store is called.
  LineWidthDialogModel m(76);
  EXPECT_EQ(m.widthText, "76");
  m.widthText = "100";
  EXPECT_EQ(m.Width(), 100);
  EXPECT_EQ(ReadInt(store_, kOptWidth), 76);  // OK alone stores nothing
  ASSERT_TRUE(m.Store(store_));               // 初期値として記憶
  EXPECT_EQ(ReadInt(store_, kOptWidth), 100);
}

// StoreAsDefault asks first. No stores nothing and shows no message; Yes stores the value and
// confirms it. A failed write still asks, returns false and shows one message that is not the
// confirmation.
TEST_F(SettingsDialogTest, TabStopAsksBeforeStoringAndReportsIt) {
  TabStopDialogModel m(40);
  EXPECT_EQ(m.Tab(), 16);  // brought into the list
  EXPECT_EQ(TabStopDialogModel::Choices().size(), 16u);
  m.tab = 4;
  {
    ScriptedPrompt prompt;
    prompt.ExpectAsk("初期値として記憶しますか？", Answer::No);
    EXPECT_FALSE(m.StoreAsDefault(store_, prompt));
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(ReadInt(store_, kOptTabNum), 8);
  }
  {
    ScriptedPrompt prompt;
    prompt.ExpectAsk("初期値として記憶しますか？", Answer::Yes);
    EXPECT_TRUE(m.StoreAsDefault(store_, prompt));
    EXPECT_EQ(prompt.message_texts(), std::vector<std::string>{"初期値として登録しました"});
    EXPECT_EQ(ReadInt(store_, kOptTabNum), 4);
  }
  {
    // This file system is set to fail writes, so the store built on it below cannot save the new
    // tab stop.
    testing::FaultyFileSystem fs;
    fs.FailWritesFrom(1);
    ProfileStore failing(dir_.path(), kSettingsKey, fs);
    m.tab = 2;
    ScriptedPrompt prompt;
    prompt.ExpectAsk("初期値として記憶しますか？", Answer::Yes);
    EXPECT_FALSE(m.StoreAsDefault(failing, prompt));
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_NE(prompt.messages()[0].text, "初期値として登録しました");
    // store_ reads the same directory, so the 4 still there shows that nothing of the failed
    // attempt reached the file.
    EXPECT_EQ(ReadInt(store_, kOptTabNum), 4);
  }
}

// The refusal names the list, the character and its code point. With bad characters in both lists,
// the one in stopNext is reported, so stopNext is checked before kinLeft. Once stopNext is fixed,
// the emoji in kinLeft is reported.
TEST_F(SettingsDialogTest, OtherSettingsRefuseTheFirstCharacterCp932Lacks) {
  OtherSettingsDialogModel m;
  m.Load(store_);
  EXPECT_EQ(m.stopAt, "@&#$");
  EXPECT_EQ(m.kinRight, "［｛（「￥＄〔『【({[｢");
  EXPECT_EQ(m.Validate(), std::nullopt);

  m.kinLeft = "。😀";
  m.stopNext = "、한";
  EXPECT_EQ(m.Validate(),
            std::optional<std::string>("次の文字でカーソル停止に CP932 で表せない文字「한」(U+D55C) があります"));
  m.stopNext = "、";
  EXPECT_EQ(m.Validate(),
            std::optional<std::string>("左禁則文字に CP932 で表せない文字「😀」(U+1F600) があります"));
  m.kinLeft = "。\uf780";  // a byte CP932 does not define, as the profile shows it
  EXPECT_EQ(m.Validate(), std::nullopt);
}

// A cancelled browse returns false and leaves asvPath unchanged. A chosen file keeps only its
// folder, and the next browse starts from that folder plus $$$.ASV. The requests are save dialogs
// titled 自動保存のパス名.
TEST_F(SettingsDialogTest, OtherSettingsStoreTheListsAsCp932AndBrowseForTheFolder) {
  OtherSettingsDialogModel m;
  m.Load(store_);
  ScriptedPrompt prompt;
  prompt.ExpectFilePath(std::nullopt).ExpectFilePath("/home/u/asv/$$$.ASV").ExpectFilePath(std::nullopt);
  EXPECT_FALSE(m.BrowseAsvPath(prompt));
  EXPECT_EQ(m.asvPath, "");
  EXPECT_TRUE(m.BrowseAsvPath(prompt));
  EXPECT_EQ(m.asvPath, "/home/u/asv");
  EXPECT_FALSE(m.BrowseAsvPath(prompt));
  EXPECT_EQ(m.asvPath, "/home/u/asv");
  ASSERT_EQ(prompt.file_requests().size(), 3u);
  EXPECT_TRUE(prompt.file_requests()[0].save);
  EXPECT_EQ(prompt.file_requests()[0].title, "自動保存のパス名");
  EXPECT_EQ(prompt.file_requests()[0].initialPath, "$$$.ASV");
  EXPECT_EQ(prompt.file_requests()[2].initialPath, "/home/u/asv/$$$.ASV");

  m.kinLeft = "。\uf780";
  m.filter = "*.md";
  ASSERT_EQ(m.Validate(), std::nullopt);
  ASSERT_TRUE(m.Store(store_));
  // U+F780 is stored as the single byte 0x80 after the CP932 text. Load below turns that byte back
  // into U+F780, so an undefined byte survives the round trip.
  EXPECT_EQ(ReadCp932(store_, kOptKinLeft), Cp932Literal("。") + "\x80");
  EXPECT_EQ(ReadString(store_, kOptAsvPath), "/home/u/asv");
  EXPECT_EQ(ReadString(store_, kOptFilter), "*.md");

  ViewSettings window;
  // ApplyTo copies the loaded lists and path into the window settings. stopAt, never edited here,
  // carries the default that Load read.
  m.ApplyTo(window);
  EXPECT_EQ(window.kinLeft, Cp932Literal("。") + "\x80");
  EXPECT_EQ(window.stopAt, "@&#$");
  EXPECT_EQ(window.asvPath, "/home/u/asv");

  OtherSettingsDialogModel again;
  again.Load(store_);
  EXPECT_EQ(again.kinLeft, "。\uf780");
}

// Set changes individual colours and leaves the rest, so cr keeps the blue it started with.
// ResetToSystem replaces every colour, cr included, with the system-derived set, e.g. blockBk
// becomes the highlight (0,120,215). Load then brings back what Store wrote.
TEST_F(SettingsDialogTest, ColourDialogChangesSixColoursAndResetsAllSeven) {
  SystemColors system;
  system.highlight = MakeColorRef(0, 120, 215);
  ColorSettings start = SystemColorSettings(system);
  start.cr = MakeColorRef(0, 0, 255);
  ColorDialogModel m(start, system);
  EXPECT_EQ(ColorDialogModel::Label(ColorTarget::BlockBk), "範囲テキスト背景色(&H)");

  m.Set(ColorTarget::Text, 0x111111);
  m.Set(ColorTarget::MarkBk, 0x222222);
  EXPECT_EQ(m.Get(ColorTarget::Text), 0x111111u);
  EXPECT_EQ(m.colors.markBk, 0x222222u);
  EXPECT_EQ(m.colors.cr, MakeColorRef(0, 0, 255));
  EXPECT_EQ(m.Validate(), std::nullopt);
  ASSERT_TRUE(m.Store(store_));
  EXPECT_EQ(ReadColorSettings(store_, system), m.colors);

  m.ResetToSystem();
  EXPECT_EQ(m.colors, SystemColorSettings(system));
  EXPECT_EQ(m.colors.blockBk, MakeColorRef(0, 120, 215));
  m.Load(store_);
  EXPECT_EQ(m.colors.text, 0x111111u);
}

}  // namespace
}  // namespace kibako::app
