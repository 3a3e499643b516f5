// What happens once per user: the first-run values written with their defaults, the menu-kind
// choice, and the import of the older versions' colours and key bindings.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/menu_kind.h"
#include "app/settings.h"
#include "app/settings_import.h"
#include "support/faulty_file_system.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::ProfileStore;
using platform::ProfileValue;
using testing::ScriptedPrompt;
using testing::TempDir;

// The confirmation shown after a Ver.8 import and after a 95 import respectively.
constexpr char kFromVer8[] = "木箱の情報 Ver.8 の画面色、キーカスタマイズ情報を読み込みました。";
constexpr char kFrom95[] = "木箱の情報 95 の画面色、キーカスタマイズ情報を読み込みました。";

// Older opens a store on another key in the same directory, standing for an earlier version's
// settings.
class FirstRunTest : public ::testing::Test {
 protected:
  ProfileStore Older(std::string_view key) { return ProfileStore(dir_.path(), key); }
  TempDir dir_;
  ProfileStore store_{dir_.path(), kSettingsKey};
};

// A missing first-run value is written with its default when read, so the Get that follows finds
// it stored as an Int. After that, the stored value is returned unchanged.
TEST_F(FirstRunTest, FirstRunValuesAreWrittenWithTheirDefaultsOnce) {
  EXPECT_EQ(ReadFirstRunInt(store_, kCtrlBarSdBar), 1);
  EXPECT_EQ(store_.Get("CtrlBar", "SDBar"), ProfileValue::Int(1));
  EXPECT_EQ(ReadFirstRunInt(store_, kOptBinSearch), 0);
  EXPECT_EQ(store_.Get("OptSection", "BinSearch"), ProfileValue::Int(0));

  // A stored value is left alone.
  ASSERT_TRUE(WriteInt(store_, kCtrlBarSdBar, 0));
  EXPECT_EQ(ReadFirstRunInt(store_, kCtrlBarSdBar), 0);
  ASSERT_TRUE(WriteInt(store_, kOptBinSearch, 1));
  EXPECT_EQ(ReadFirstRunInt(store_, kOptBinSearch), 1);

  // A failed write still gives the default.
  testing::FaultyFileSystem fs;
  // The store built on this file system cannot write. ReadFirstRunInt still returns the default 1,
  // and no file comes into existence.
  fs.FailWritesFrom(1);
  // A separate key, so values stored through store_ above do not stand in for the missing ones.
  ProfileStore failing(dir_.path(), "Software/VORNIK/Other", fs);
  EXPECT_EQ(ReadFirstRunInt(failing, kCtrlBarSdBar), 1);
  EXPECT_FALSE(failing.Exists());
}

// The choice is needed until Store writes it. Until then, CurrentMenuKind reports Standard.
// Choosing Extended writes InitMenu 1 and both StdMenu and StdDlg 0. SwitchMenuKind then flips
// StdMenu and StdDlg together and leaves the choice recorded.
TEST_F(FirstRunTest, TheMenuKindIsAskedUntilChosenAndThenStoredWithBothValues) {
  EXPECT_TRUE(MenuKindChoiceNeeded(store_));
  EXPECT_EQ(CurrentMenuKind(store_), MenuKind::Standard);
  MenuSelDialogModel m;
  m.Load(store_);
  EXPECT_EQ(m.choice, MenuKind::Standard);
  EXPECT_EQ(MenuSelDialogModel::Caption(), "メニュー形式の選択");
  EXPECT_EQ(MenuSelDialogModel::Label(MenuKind::Standard), "標準メニュー/標準ダイアログボタン(&1)");
  EXPECT_EQ(MenuSelDialogModel::Label(MenuKind::Extended), "拡張メニュー/拡張ダイアログボタン(&2)");

  // Cancel stores nothing: the next window asks again.
  EXPECT_TRUE(MenuKindChoiceNeeded(store_));

  m.choice = MenuKind::Extended;
  ASSERT_TRUE(m.Store(store_));
  EXPECT_FALSE(MenuKindChoiceNeeded(store_));
  EXPECT_EQ(ReadInt(store_, kOptInitMenu), 1);
  EXPECT_EQ(ReadInt(store_, kOptStdMenu), 0);
  EXPECT_EQ(ReadInt(store_, kOptStdDlg), 0);
  EXPECT_EQ(CurrentMenuKind(store_), MenuKind::Extended);
  EXPECT_FALSE(StandardDialogButtons(store_));

  // The command switches menus and dialog buttons together, back and forth.
  EXPECT_EQ(SwitchMenuKind(store_), MenuKind::Standard);
  EXPECT_EQ(ReadInt(store_, kOptStdMenu), 1);
  EXPECT_EQ(ReadInt(store_, kOptStdDlg), 1);
  EXPECT_EQ(SwitchMenuKind(store_), MenuKind::Extended);
  EXPECT_EQ(ReadInt(store_, kOptStdDlg), 0);
  EXPECT_FALSE(MenuKindChoiceNeeded(store_));
}

// An older key with its recent-file list, colours and key bindings.
void FillOlder(ProfileStore& old, bool withFile1, const std::string& tag) {
  // File1 is written only on request, because the import takes Ver.8 only when its recent-file
  // list has one.
  if (withFile1) {
    ASSERT_TRUE(old.SetString("Recent File List", "File1", "C:\\DATA\\A.KPM"));
  }
  // JobX and Job12345 do not have the four-digit Job form, and Width is outside the imported
  // sections. All three must stay behind.
  ASSERT_TRUE(old.Update([&](platform::Profile& p) {
    p.SetInt("ColorSection", "TextColor", 0x0000FF);
    p.SetInt("ColorSection", "MarkBkColor", 0x00FF00);
    p.SetString("KeyCust", "Job0001", "0025 0000 2053 " + tag);
    p.SetString("KeyCust", "Job1204", "0000 0000 0000 0000");
    p.SetString("KeyCust", "JobX", "not a binding");
    p.SetString("KeyCust", "Job12345", "five digits");
    p.SetInt("OptSection", "Width", 40);  // not imported
    return true;
  }));
}

// The colours and four-digit bindings present are copied, BlockBkColor stays absent since the
// older key lacked it, and the other three names are not copied.
void ExpectImported(const ProfileStore& s, const std::string& tag) {
  EXPECT_EQ(s.Get("ColorSection", "TextColor"), ProfileValue::Int(0x0000FF));
  EXPECT_EQ(s.Get("ColorSection", "MarkBkColor"), ProfileValue::Int(0x00FF00));
  EXPECT_FALSE(s.Get("ColorSection", "BlockBkColor")) << "only values present are copied";
  EXPECT_EQ(s.GetString("KeyCust", "Job0001", ""), "0025 0000 2053 " + tag);
  EXPECT_EQ(s.GetString("KeyCust", "Job1204", ""), "0000 0000 0000 0000");
  EXPECT_FALSE(s.Get("KeyCust", "JobX"));
  EXPECT_FALSE(s.Get("KeyCust", "Job12345"));
  EXPECT_FALSE(s.Get("OptSection", "Width"));
}

// One arrangement of older keys, with the outcome, the tag of the key expected to be imported and
// the messages expected.
struct ImportCase {
  const char* what;
  // Which older keys exist: Ver.8 plain, Ver.8 with blank, 95 plain, 95 with blank; each with
  // or without File1.
  int ver8;       // 0 none, 1 plain key, 2 key with the blank
  bool ver8File1;
  int v95;        // 0 none, 1 plain key, 2 key with the blank
  ImportOutcome outcome;
  std::string tag;  // of the key imported
  std::vector<std::string> messages;
};

// Ver.8 is used only when its recent-file list has File1; otherwise 95 is tried, then nothing.
// Each key is also looked for with a trailing blank. GotOld becomes 1 in every row, even when
// nothing was found. The second start keeps the 7 written over the imported colour.
TEST_F(FirstRunTest, TheImportTakesVer8WithARecentFileElse95) {
  const std::vector<ImportCase> cases = {
      {"nothing older", 0, false, 0, ImportOutcome::NothingFound, "", {}},
      {"Ver.8", 1, true, 1, ImportOutcome::FromVer8, "v8", {kFromVer8}},
      {"Ver.8 with the blank", 2, true, 0, ImportOutcome::FromVer8, "v8", {kFromVer8}},
      {"Ver.8 without File1 falls to 95", 1, false, 1, ImportOutcome::From95, "95", {kFrom95}},
      {"95 with the blank", 0, false, 2, ImportOutcome::From95, "95", {kFrom95}},
      {"Ver.8 without File1 and no 95", 1, false, 0, ImportOutcome::NothingFound, "", {}},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh TempDir for each row, so keys made for one row do not exist in the next.
    TempDir root;
    ProfileStore settings(root.path(), kSettingsKey);
    if (c.ver8 != 0) {
      ProfileStore old(root.path(), std::string(kVer8SettingsKey) + (c.ver8 == 2 ? " " : ""));
      FillOlder(old, c.ver8File1, "v8");
    }
    if (c.v95 != 0) {
      ProfileStore old(root.path(), std::string(k95SettingsKey) + (c.v95 == 2 ? " " : ""));
      FillOlder(old, false, "95");
    }
    ScriptedPrompt prompt;
    EXPECT_EQ(ImportOlderSettings(settings, prompt), c.outcome);
    EXPECT_EQ(prompt.message_texts(), c.messages);
    EXPECT_EQ(ReadInt(settings, kOptGotOld), 1);
    if (!c.tag.empty()) {
      ExpectImported(settings, c.tag);
    } else {
      EXPECT_FALSE(settings.Get("ColorSection", "TextColor"));
    }

    // A second start neither imports again nor shows anything.
    ASSERT_TRUE(settings.SetInt("ColorSection", "TextColor", 7));
    ScriptedPrompt second;
    EXPECT_EQ(ImportOlderSettings(settings, second), ImportOutcome::AlreadyDone);
    EXPECT_TRUE(second.messages().empty());
    EXPECT_EQ(settings.GetInt("ColorSection", "TextColor", 0), 7);
  }
}

// The plain 95 key exists but holds only Width, so it yields no message. The import goes on to the
// spelling with the blank and takes its values.
TEST_F(FirstRunTest, AnEmpty95KeyShowsNoMessageButTheBlankSpellingIsStillTried) {
  ASSERT_TRUE(Older(k95SettingsKey).SetInt("OptSection", "Width", 40));  // exists, nothing to copy
  ProfileStore blank = Older(std::string(k95SettingsKey) + " ");
  FillOlder(blank, false, "95b");
  ScriptedPrompt prompt;
  EXPECT_EQ(ImportOlderSettings(store_, prompt), ImportOutcome::From95);
  EXPECT_EQ(prompt.message_texts(), std::vector<std::string>{kFrom95});
  ExpectImported(store_, "95b");
}

// A failed write gives WriteFailed with one warning and leaves GotOld 0 in the file, so the next
// start, with writes working, imports again.
TEST_F(FirstRunTest, AFailedImportIsReportedAndTriedAgainNextTime) {
  ProfileStore v8 = Older(kVer8SettingsKey);
  FillOlder(v8, true, "v8");
  {
    testing::FaultyFileSystem fs;
    fs.FailWritesFrom(1);
    ProfileStore failing(dir_.path(), kSettingsKey, fs);
    ScriptedPrompt prompt;
    EXPECT_EQ(ImportOlderSettings(failing, prompt), ImportOutcome::WriteFailed);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(ReadInt(store_, kOptGotOld), 0);
  }
  ScriptedPrompt prompt;
  EXPECT_EQ(ImportOlderSettings(store_, prompt), ImportOutcome::FromVer8);
  EXPECT_EQ(prompt.message_texts(), std::vector<std::string>{kFromVer8});
}

// Four processes import at the same time. Each reports by exit code, so the codes summed count the
// imports, and that sum must be exactly one.
TEST_F(FirstRunTest, OfSeveralProcessesStartingTogetherOnlyOneImports) {
  ProfileStore v8 = Older(kVer8SettingsKey);
  FillOlder(v8, true, "v8");
  constexpr int kProcesses = 4;
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ProfileStore s(dir_.path(), kSettingsKey);
      platform::SilentPrompt prompt;
      const ImportOutcome o = ImportOlderSettings(s, prompt);
      // Exit code: 1 imported, 0 found it done, 2 anything else.
      ::_exit(o == ImportOutcome::FromVer8 ? 1 : o == ImportOutcome::AlreadyDone ? 0 : 2);
    }
    children.push_back(pid);
  }
  int imported = 0;
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 2 means some outcome other than importing or finding the import done, and it stops
    // the test.
    ASSERT_NE(WEXITSTATUS(status), 2);
    imported += WEXITSTATUS(status);
  }
  EXPECT_EQ(imported, 1);
  ExpectImported(store_, "v8");
}

}  // namespace
}  // namespace kibako::app
