// Every setting's default, the reads that guard against stored values no dialog produces, the
// window's settings as one set, and their visibility to other processes.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "app/settings_text.h"
#include "app/view_settings.h"
#include "platform/cp932.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Cp932Literal;
using platform::ProfileStore;
using testing::TempDir;

// dir_ is declared before store_, so the temporary directory exists before store_ is built on its
// path, since members are initialised in declaration order.
class SettingsTest : public ::testing::Test {
 protected:
  TempDir dir_;
  ProfileStore store_{dir_.path(), kSettingsKey};
};

// One row of the defaults list: the section and value name as the profile stores them, and the
// text expected back for a profile that holds nothing.
struct DefaultCase {
  const char* section;
  const char* name;
  std::string text;  // as GetSettingText shows it with the classic system colours
};

// Written out from the list of settings, independently of the table in the code.
const std::vector<DefaultCase>& ExpectedDefaults() {
  // A function-local static, built on first use, so both tests below compare against the same
  // list. Colour rows are decimal forms of packed colour values, e.g. 16777215 is 0xFFFFFF and
  // 8388608 is 0x800000.
  static const std::vector<DefaultCase> cases = {
      {"OptSection", "Kinsoku", "1"},          {"OptSection", "AutoIndent", "0"},
      {"OptSection", "AutoSave", "1"},         {"OptSection", "AutoInterval", "90"},
      {"OptSection", "Backup", "1"},           {"OptSection", "FreeCur", "0"},
      {"OptSection", "UseTabCode", "1"},       {"OptSection", "TabNum", "8"},
      {"OptSection", "Width", "76"},           {"OptSection", "RegExp", "0"},
      {"OptSection", "EmptyWin", "0"},         {"OptSection", "ScrMode", "0"},
      {"OptSection", "MarkKeys", "0"},
      {"OptSection", "KinLeft", "、。．，？！々ヽヾゝゞー－）〕｝」』】)}]｣ﾞﾟ"},
      {"OptSection", "KinRight", "［｛（「￥＄〔『【({[｢"},
      {"OptSection", "WordWrap", "0"},         {"OptSection", "WordComp", "0"},
      {"OptSection", "Justification", "0"},    {"OptSection", "StdBlkDel", "1"},
      {"OptSection", "FastScr", "1"},          {"OptSection", "ListAfterSearch", "0"},
      {"OptSection", "AsvPath", ""},           {"OptSection", "InitDialog", "1"},
      {"OptSection", "Prop", "100"},           {"OptSection", "LineSpacing", "5"},
      {"OptSection", "IME", "1"},              {"OptSection", "BinSearch", "0"},
      {"OptSection", "MRU", "8"},              {"OptSection", "Ruler", "0"},
      {"OptSection", "UseScrBar", "1"},        {"OptSection", "ShowCr", "1"},
      {"OptSection", "Resume", "1"},           {"OptSection", "Hoshie", "0"},
      {"OptSection", "Filter", ""},            {"OptSection", "DontShowOpening", "0"},
      {"OptSection", "DontShowUserInput", "0"}, {"OptSection", "UserName", ""},
      {"OptSection", "StdMenu", "1"},          {"OptSection", "StdDlg", "1"},
      {"OptSection", "InitMenu", "0"},         {"OptSection", "ToolBarType", "0"},
      {"OptSection", "GrepString", ""},        {"OptSection", "ResumeFile", ""},
      {"OptSection", "ResumeFile#", "-1"},     {"OptSection", "Mudai", "0"},
      {"OptSection", "GotOld", "0"},
      {"FontSection", "Size", "-15"},          {"FontSection", "Escapement", "0"},
      {"FontSection", "Orientation", "0"},     {"FontSection", "Weight", "400"},
      {"FontSection", "Italic", "0"},          {"FontSection", "Name", "ＭＳ 明朝"},
      {"ColorSection", "TextColor", "0"},      {"ColorSection", "TextBkColor", "16777215"},
      {"ColorSection", "CrColor", "0"},        {"ColorSection", "BlockTextColor", "16777215"},
      {"ColorSection", "BlockBkColor", "8388608"},
      {"ColorSection", "MarkTextColor", "16777215"},
      {"ColorSection", "MarkBkColor", "8388608"},
      {"Cursor", "StopAt", "@&#$"},
      {"Cursor", "StopNext", "、。．？！（）〔〕［］｛｝「」『』【】，てにをは({[｢,.'\""},
      {"KibOpt", "AutoDate", "1"},             {"KibOpt", "AutoDateType", "0"},
      {"KibOpt", "TextTitle", "1"},
      {"Print", "Right", "15"},                {"Print", "Left", "15"},
      {"Print", "Top", "22"},                  {"Print", "Bottom", "20"},
      {"Print", "Page", "1"},                  {"Print", "Title", "0"},
      {"Print", "DataNum", "0"},               {"Print", "FName", "0"},
      {"CtrlBar", "ToolBar", "1"},             {"CtrlBar", "ToolBarTip", "1"},
      {"CtrlBar", "StatusBar", "1"},           {"CtrlBar", "SDBar", "1"},
      {"Myself", "Exe", ""},                   {"Kibako", "FilePath", ""},
      {"ReadText", "FilePath", ""},            {"WriteText", "FilePath", ""},
      {"BSK", "WordToSearch", ""},
  };
  return cases;
}

// The store's file has never been written, so every value read here has to come from the default
// table. The streamed section/name tells which row failed, and the loop goes on to check the rest.
TEST_F(SettingsTest, AnEmptyProfileGivesEveryDefault) {
  for (const DefaultCase& c : ExpectedDefaults()) {
    EXPECT_EQ(GetSettingText(store_, c.section, c.name), c.text) << c.section << "/" << c.name;
  }
  // Plain reads must fall back to the default without writing it. ReadFirstRunInt in the first-run
  // tests does write the default, so this is a real difference between the two kinds of read.
  EXPECT_FALSE(store_.Exists()) << "reading defaults must not create the file";
}

// Compares (section, name) pairs as sets, so the order of entries does not matter. A false second
// from emplace means AllSettings yielded a pair already seen, which the set comparison alone would
// hide.
TEST_F(SettingsTest, TheTableHoldsExactlyTheListedSettings) {
  std::set<std::pair<std::string, std::string>> expected, table;
  for (const DefaultCase& c : ExpectedDefaults()) expected.emplace(c.section, c.name);
  for (const SettingRef& s : AllSettings()) {
    EXPECT_TRUE(table.emplace(std::string(SectionOf(s)), std::string(NameOf(s))).second)
        << "listed twice: " << SectionOf(s) << "/" << NameOf(s);
  }
  // A setting present in the code's table but missing from the list, or the reverse, shows up as a
  // difference between these two sets.
  EXPECT_EQ(table, expected);
}

// The KinRight default is compared with Cp932Literal of its text, while the all-ASCII StopAt
// default compares as plain text.
TEST_F(SettingsTest, DataDefaultsAreCp932AndFamiliesAreNamedAsStored) {
  EXPECT_EQ(ReadCp932(store_, kOptKinRight), Cp932Literal("［｛（「￥＄〔『【({[｢"));
  EXPECT_EQ(ReadCp932(store_, kCursorStopAt), "@&#$");
  // Key-binding names are padded to four digits: 7 gives Job0007, while 1204 already has four.
  // MyMenu and recent-file names carry the number unpadded.
  EXPECT_EQ(KeyCustValueName(7), "Job0007");
  EXPECT_EQ(KeyCustValueName(1204), "Job1204");
  EXPECT_EQ(MyMenuValueName(12), "Cmd#12");
  EXPECT_EQ(RecentFileValueName(1), "File1");
  // For a folder family the value name is FilePath. This matches the Kibako, ReadText and
  // WriteText rows of the defaults list.
  EXPECT_EQ(FolderSetting("HinaFile").name, "FilePath");
}

// The colour defaults depend on the SystemColors argument. The expected colours are therefore
// SystemColorSettings of that same default-constructed value.
TEST_F(SettingsTest, AnEmptyProfileGivesTheDefaultWindow) {
  const ViewSettings v = ReadViewSettings(store_, SystemColors{});
  EXPECT_EQ(v.width, 76);
  EXPECT_EQ(v.tabNum, 8);
  EXPECT_TRUE(v.autoSave);
  EXPECT_EQ(v.autoInterval, 90);
  EXPECT_TRUE(v.backup);
  EXPECT_TRUE(v.kinsoku);
  // A missing ScrMode reads as 0, which is ScreenMode::FastA. The option dialog labels that choice
  // 初期値.
  EXPECT_EQ(v.scrMode, ScreenMode::FastA);
  EXPECT_EQ(v.kinLeft, Cp932Literal("、。．，？！々ヽヾゝゞー－）〕｝」』】)}]｣ﾞﾟ"));
  EXPECT_EQ(v.font, FontSettings{});
  EXPECT_EQ(v.colors, SystemColorSettings(SystemColors{}));
  ViewSettings expected;  // the struct's own defaults, with the lists and colours filled in
  expected.kinLeft = v.kinLeft;
  expected.kinRight = v.kinRight;
  expected.stopAt = v.stopAt;
  expected.stopNext = v.stopNext;
  expected.colors = v.colors;
  // With the lists and colours copied from v, comparing the whole struct checks that every other
  // field equals ViewSettings' own member defaults. The struct's defaults and the default table
  // must therefore agree.
  EXPECT_EQ(v, expected);
}

// MakeColorRef puts red in the low byte, so (1,2,3) becomes 0x030201. With nothing stored, TextBk
// follows system.window and MarkBk follows system.highlight. Once a value is written, it is
// returned instead of the system colour.
TEST_F(SettingsTest, ColourDefaultsFollowTheSystemColoursGiven) {
  SystemColors system;
  system.window = MakeColorRef(1, 2, 3);
  system.highlight = MakeColorRef(4, 5, 6);
  EXPECT_EQ(ReadColor(store_, kColorTextBk, system), 0x030201u);
  EXPECT_EQ(ReadColor(store_, kColorMarkBk, system), 0x060504u);
  ASSERT_TRUE(WriteColor(store_, kColorMarkBk, 0x00FF00u));
  EXPECT_EQ(ReadColor(store_, kColorMarkBk, system), 0x00FF00u);
}

// A number written directly to the profile and what ReadInt must give back for it.
struct StoredCase {
  const IntSetting* setting;
  int stored;
  int read;
};

// The rows bracket each range edge. A value a dialog can produce reads back unchanged, and one
// just outside reads as the default: AutoInterval 0 and 361 give 90, while 1 and 360 pass. Prop
// refuses 105 as well as 40 and 210, so it takes only its listed steps. LineSpacing turns 3 into 5
// and ScrMode turns 3 into 0. Kinsoku 7, ResumeFile# -1 and FontSize -40 read back as stored.
TEST_F(SettingsTest, StoredNumbersNoDialogCanProduceReadAsTheDefault) {
  const std::vector<StoredCase> cases = {
      {&kOptAutoInterval, 0, 90},   {&kOptAutoInterval, 1, 1},    {&kOptAutoInterval, 360, 360},
      {&kOptAutoInterval, 361, 90}, {&kOptTabNum, 0, 8},          {&kOptTabNum, 16, 16},
      {&kOptTabNum, 17, 8},         {&kOptWidth, 4, 76},          {&kOptWidth, 5, 5},
      {&kOptWidth, 255, 255},       {&kOptWidth, 256, 76},        {&kOptWidth, -1, 76},
      {&kOptMru, 0, 8},             {&kOptMru, 1, 1},             {&kOptMru, 9, 8},
      {&kOptProp, 40, 100},         {&kOptProp, 50, 50},          {&kOptProp, 105, 100},
      {&kOptProp, 200, 200},        {&kOptProp, 210, 100},        {&kOptLineSpacing, 0, 5},
      {&kOptLineSpacing, 2, 2},     {&kOptLineSpacing, 3, 5},     {&kOptLineSpacing, 8, 8},
      {&kOptScrMode, 2, 2},         {&kOptScrMode, 3, 0},         {&kOptKinsoku, 7, 7},
      {&kOptResumeFileRecord, -1, -1}, {&kFontSize, -40, -40},
  };
  // Several rows reuse the same setting. Each SetInt replaces the stored number, so each read sees
  // the current row's value.
  for (const StoredCase& c : cases) {
    ASSERT_TRUE(store_.SetInt(c.setting->section, c.setting->name, c.stored));
    EXPECT_EQ(ReadInt(store_, *c.setting), c.read) << c.setting->name << " " << c.stored;
  }
  // Any non-zero flag is on.
  EXPECT_TRUE(ReadFlag(store_, kOptKinsoku));
}

// Every field is moved off its default, including bytes CP932 lacks, a non-ASCII path and a font
// name. A field that is lost or stored under the wrong type then breaks the equality after the
// round trip.
TEST_F(SettingsTest, TheWindowSettingsSurviveAWriteAndRead) {
  ViewSettings v;
  v.kinsoku = false;
  v.autoInterval = 360;
  v.tabNum = 4;
  v.width = 120;
  v.scrMode = ScreenMode::FastB;
  v.prop = 150;
  v.lineSpacing = 8;
  v.mru = 3;
  v.markKeys = true;
  v.asvPath = "/tmp/自動保存";
  v.filter = "*.txt";
  v.kinLeft = std::string("\x81\x41\x80\xff", 4);  // a CP932 comma and two bytes it does not define
  v.kinRight = Cp932Literal("「");
  v.stopAt = "@";
  v.stopNext = Cp932Literal("てにをは");
  v.font = FontSettings{"IPAゴシック", -20, 0, 0, 700, 1};
  v.colors.cr = 0x123456;
  ASSERT_TRUE(WriteViewSettings(store_, v));
  EXPECT_EQ(ReadViewSettings(store_, SystemColors{}), v);
  // The character lists are kept as readable text.
  EXPECT_EQ(store_.GetString("Cursor", "StopNext", ""), "てにをは");

  // WriteMarkKeys changes that one value. Updating v to match and rereading the whole struct
  // checks that nothing else was altered.
  ASSERT_TRUE(WriteMarkKeys(store_, false));
  v.markKeys = false;
  EXPECT_EQ(ReadViewSettings(store_, SystemColors{}), v);
}

// The parent reads once, then a child writes through its own ProfileStore on the same directory.
// The parent then reads again through the unchanged store_ object, so the new width and list must
// come from the file as it now is.
TEST_F(SettingsTest, AWindowCreatedLaterSeesWhatAnotherProcessStored) {
  const ViewSettings before = ReadViewSettings(store_, SystemColors{});
  // The child ends with _exit, so it does not run gtest's teardown or the parent's exit handlers a
  // second time.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ProfileStore other(dir_.path(), kSettingsKey);
    ViewSettings v;
    v.width = 100;
    v.kinRight = Cp932Literal("（");
    ::_exit(WriteViewSettings(other, v) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The child reports a successful WriteViewSettings as exit status 0. A crash or a failed write
  // stops the test here, before the parent reads.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The same store object, read again at the point of use.
  EXPECT_EQ(ReadInt(store_, kOptWidth), 100);
  const ViewSettings after = ReadViewSettings(store_, SystemColors{});
  EXPECT_EQ(after.width, 100);
  EXPECT_EQ(after.kinRight, Cp932Literal("（"));
  // before was copied out ahead of the child's write, so it keeps the default 76.
  EXPECT_EQ(before.width, 76);
}

}  // namespace
}  // namespace kibako::app
