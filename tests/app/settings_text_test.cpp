// Settings as text for the command-line tool: typed reads and checked writes.
#include "app/settings_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::ProfileStore;
using platform::ProfileValue;
using testing::TempDir;

class SettingsTextTest : public ::testing::Test {
 protected:
  TempDir dir_;
  ProfileStore store_{dir_.path(), kSettingsKey};
};

struct SetCase {
  const char* section;
  const char* name;
  std::string text;
  std::string refusal;       // empty: accepted
  std::string shownAfter;    // what get shows afterwards (when accepted)
};

// Section and name match without regard to case, and a known setting is written under its own
// spelling. Colours take hex and show unsigned decimal, so -1 shows as 4294967295. List text must
// be UTF-8 that CP932 can hold, with U+F780 let through. A path takes any bytes.
TEST_F(SettingsTextTest, KnownSettingsAreCheckedAgainstTheirTypeAndRange) {
  const std::vector<SetCase> cases = {
      {"OptSection", "Width", "80", "", "80"},
      {"optsection", "width", "100", "", "100"},
      {"OptSection", "Width", "4", "OptSection/Width は 5 ～ 255 で指定してください", ""},
      {"OptSection", "Width", "wide", "OptSection/Width は整数値で指定してください", ""},
      {"OptSection", "Width", "", "OptSection/Width は整数値で指定してください", ""},
      {"OptSection", "AutoInterval", "361", "OptSection/AutoInterval は 1 ～ 360 で指定してください", ""},
      {"OptSection", "LineSpacing", "3", "OptSection/LineSpacing には 2, 5, 8 のいずれかを指定してください", ""},
      {"OptSection", "LineSpacing", "2", "", "2"},
      {"OptSection", "Prop", "150", "", "150"},
      {"OptSection", "Kinsoku", "0", "", "0"},
      {"OptSection", "ResumeFile#", "-1", "", "-1"},
      {"ColorSection", "TextColor", "0xff0000", "", "16711680"},
      {"ColorSection", "TextColor", "-1", "", "4294967295"},
      {"OptSection", "KinLeft", "、。", "", "、。"},
      {"OptSection", "KinLeft", "、😀", "OptSection/KinLeft に CP932 で表せない文字「😀」(U+1F600) があります", ""},
      {"OptSection", "KinLeft", "\xff", "OptSection/KinLeft が UTF-8 のテキストではありません", ""},
      {"OptSection", "KinLeft", "\uf780、", "", "\uf780、"},
      {"OptSection", "AsvPath", "/tmp/\xff", "", "/tmp/\xff"},  // a path may be any bytes
      {"FontSection", "Name", "IPAゴシック", "", "IPAゴシック"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.name + " = " + c.text);
    const SetSettingResult r = SetSettingText(store_, c.section, c.name, c.text);
    EXPECT_EQ(r.refusal, c.refusal);
    if (c.refusal.empty()) {
      EXPECT_TRUE(r.ok());
      EXPECT_EQ(GetSettingText(store_, c.section, c.name), c.shownAfter);
    }
  }
  // Known settings are written with their own spelling and type.
  EXPECT_EQ(store_.Values("OptSection").front(), "Width");
  EXPECT_EQ(store_.Get("OptSection", "Width"), ProfileValue::Int(100));
  EXPECT_EQ(store_.Get("OptSection", "KinLeft"), ProfileValue::String("\uf780、"));
}

// With no table entry and nothing stored, get returns nullopt, and set stores the text as a
// string. Where an Int is already stored, the text must be an integer and stays an Int.
TEST_F(SettingsTextTest, OtherNamesAreStringsUnlessAnIntIsStoredThere) {
  EXPECT_EQ(GetSettingText(store_, "WindowPos", "A.KPM"), std::nullopt);
  EXPECT_TRUE(SetSettingText(store_, "WindowPos", "A.KPM", "0010 0200 0020 0300").ok());
  EXPECT_EQ(GetSettingText(store_, "WindowPos", "A.KPM"), "0010 0200 0020 0300");
  EXPECT_EQ(store_.Get("WindowPos", "A.KPM")->type, ProfileValue::Type::String);

  ASSERT_TRUE(store_.SetInt("MyMenu", "Cmd#3", 1));
  EXPECT_EQ(GetSettingText(store_, "MyMenu", "Cmd#3"), "1");
  EXPECT_EQ(SetSettingText(store_, "MyMenu", "Cmd#3", "yes").refusal,
            "MyMenu/Cmd#3 は整数値で指定してください");
  EXPECT_TRUE(SetSettingText(store_, "MyMenu", "Cmd#3", "0").ok());
  EXPECT_EQ(store_.Get("MyMenu", "Cmd#3"), ProfileValue::Int(0));
}

// A stored 0 for Width shows as 76, the value the program reads, not as what the file holds.
TEST_F(SettingsTextTest, AValueNoDialogCanProduceShowsWhatTheProgramUses) {
  ASSERT_TRUE(store_.SetInt("OptSection", "Width", 0));
  EXPECT_EQ(GetSettingText(store_, "OptSection", "Width"), "76");
  ASSERT_TRUE(store_.SetString("OptSection", "KinRight", std::string("\x81", 1)));
  // A raw byte left in the file reads as that byte, shown in its kept form.
  EXPECT_EQ(GetSettingText(store_, "OptSection", "KinRight"), "\x81");
  EXPECT_EQ(ReadCp932(store_, kOptKinRight), "\x81");
}

}  // namespace
}  // namespace kibako::app
