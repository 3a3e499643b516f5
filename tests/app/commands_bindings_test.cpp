// Key bindings: conflicts and their messages, the two default layouts, the working copy, and
// the store in `KeyCust`.
#include "app/key_bindings.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

TEST(KeyBindingsTest, WhichBindingsConflict) {
  struct Case {
    KeyBinding a, b;
    bool conflict;
  };
  const Case cases[] = {
      {{Ctrl('Q')}, {Ctrl('Q')}, true},                          // same one-stroke key
      {{Ctrl('Q')}, {Ctrl('Q'), Ctrl('R')}, true},               // a first stroke of another
      {{Ctrl('Q'), Ctrl('R')}, {Ctrl('Q')}, true},
      {{Ctrl('Q'), Ctrl('R')}, {Ctrl('Q'), Ctrl('R')}, true},    // same two strokes
      {{Ctrl('Q'), Ctrl('R')}, {Ctrl('Q'), Ctrl('C')}, false},   // part at the second stroke
      {{Ctrl('Q')}, {Ctrl('K')}, false},
      {{}, {}, false},                                           // no binding never conflicts
      {{0, Ctrl('R')}, {0, Ctrl('R')}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BindingsConflict(c.a, c.b), c.conflict) << std::hex << c.a.first << " " << c.b.first;
  }
}

TEST(KeyBindingsTest, ConflictOfOneRowNamesBothBindings) {
  CUmeCmd table;
  // 新規追加 (085) gets Ctrl+Q alone as its second binding: the first stroke of many commands.
  table.SetBinding(RowOf(85, 1), {Ctrl('Q')});
  EXPECT_EQ(ConflictText(table.FindConflict(RowOf(85, 1))), "85番の第2定義と8番の第1定義に矛盾");
  EXPECT_EQ(ConflictText(table.FindFirstConflict()), "8番の第1定義と85番の第2定義に矛盾");
  EXPECT_EQ(table.FindConflict(RowOf(0, 0)), std::nullopt);
  EXPECT_EQ(ConflictText(table.FindConflict(RowOf(0, 0))), "キー設定に矛盾はありません");

  // Both bindings of one command alike conflict with each other.
  CUmeCmd same;
  same.SetBinding(RowOf(6, 1), {Ctrl('W')});
  EXPECT_EQ(ConflictText(same.FindFirstConflict()), "6番の第1定義と6番の第2定義に矛盾");
}

TEST(KeyBindingsTest, LayoutsAndWorkingCopy) {
  CUmeCmd table;
  EXPECT_EQ(table.Binding(RowOf(8, 0)), (KeyBinding{Ctrl('Q'), Ctrl('R')}));
  table.RestoreDefaults(KeyLayout::Windows);
  EXPECT_EQ(table.Binding(RowOf(8, 0)), KeyBinding{Ctrl(kVkHome)});
  EXPECT_FALSE(table.IsDefault(8));
  EXPECT_TRUE(table.IsDefault(20 + 5));   // 単語削除: Ctrl+T in both
  table.RestoreFromWorkingCopy();         // the working copy still holds layout 1
  EXPECT_TRUE(table.IsDefault(8));
  table.SetBinding(RowOf(0, 1), {Ctrl('B')});
  table.TakeWorkingCopy();
  table.RestoreDefaults(KeyLayout::First);
  table.RestoreFromWorkingCopy();
  EXPECT_EQ(table.Binding(0, 1), KeyBinding{Ctrl('B')});
  // Out of range rows are no binding and are not set.
  table.SetBinding(kRowCount, {Ctrl('Z')});
  EXPECT_EQ(table.Binding(kRowCount), KeyBinding{});
  EXPECT_EQ(table.Binding(-1), KeyBinding{});
}

TEST(KeyBindingsTest, KeyCustValueFormat) {
  EXPECT_EQ(FormatKeyCustValue({Ctrl('Q'), Ctrl('R')}, {Shift(Ctrl(kVkNext))}), "2051 2052 a022 0000");
  struct Case {
    std::string_view value;
    KeyBinding first, second;
  };
  const Case cases[] = {
      {"2051 2052 a022 0000", {0x2051, 0x2052}, {0xa022, 0}},
      {"2051 2052 A022 0000", {0x2051, 0x2052}, {0xa022, 0}},
      {"2051 2052", {0x2051, 0x2052}, {}},     // shorter: what it holds
      {"205", {0x205}, {}},
      {"0025 0000 2053 00", {0x25}, {0x2053}},
      {"zz51 2052 0025 0000", {}, {0x25}},      // no first stroke: no binding
      {"2051-2052x0025 12345", {0x2051, 0x2052}, {0x25, 0x1234}},  // four digits at 15
  };
  for (const Case& c : cases) {
    const auto [first, second] = ParseKeyCustValue(c.value);
    EXPECT_EQ(first, c.first) << c.value;
    EXPECT_EQ(second, c.second) << c.value;
  }
}

class KeyCustStoreTest : public ::testing::Test {
 protected:
  KeyCustStoreTest() : store_(dir_.File("config"), kSettingsKey) {}
  testing::TempDir dir_;
  platform::ProfileStore store_;
};

TEST_F(KeyCustStoreTest, FirstRunGivesTheFirstLayoutAndWritesNothing) {
  CUmeCmd table;
  table.Load(store_);
  for (int n = 0; n < kCommandCount; ++n) EXPECT_TRUE(table.IsDefault(n)) << n;
  ASSERT_TRUE(table.Save(store_));
  EXPECT_TRUE(store_.Values(kKeyCustSection).empty());
}

TEST_F(KeyCustStoreTest, SavingAndLoadingRoundTrip) {
  CUmeCmd table;
  table.SetBinding(RowOf(0, 1), {});                          // カーソルを左へ loses Ctrl+S
  table.SetBinding(RowOf(36, 1), {Ctrl('K'), Ctrl('F')});     // 文字検索 gains a second binding
  ASSERT_TRUE(table.Save(store_));
  EXPECT_EQ(store_.Values(kKeyCustSection), (std::vector<std::string>{"Job0001", "Job0302"}));
  EXPECT_EQ(store_.GetString(kKeyCustSection, "Job0001", ""), "0025 0000 0000 0000");
  EXPECT_EQ(store_.GetString(kKeyCustSection, "Job0302", ""), "2051 2046 204b 2046");

  CUmeCmd loaded;
  loaded.Load(store_);
  for (int row = 0; row < kRowCount; ++row) EXPECT_EQ(loaded.Binding(row), table.Binding(row)) << row;
  // Loading also takes the working copy.
  loaded.RestoreDefaults(KeyLayout::First);
  loaded.RestoreFromWorkingCopy();
  EXPECT_EQ(loaded.Binding(RowOf(36, 1)), (KeyBinding{Ctrl('K'), Ctrl('F')}));
}

TEST_F(KeyCustStoreTest, ABindingSetBackToTheDefaultOverwritesTheCustomisation) {
  CUmeCmd table;
  table.SetBinding(RowOf(6, 0), {Ctrl('B'), Ctrl('W')});
  ASSERT_TRUE(table.Save(store_));
  table.RestoreDefaults(KeyLayout::First);
  ASSERT_TRUE(table.Save(store_));
  EXPECT_EQ(store_.GetString(kKeyCustSection, "Job0009", ""), "2057 0000 0000 0000");
  CUmeCmd loaded;
  loaded.Load(store_);
  EXPECT_TRUE(loaded.IsDefault(6));
}

TEST_F(KeyCustStoreTest, WindowsLayoutWritesOnlyTheCommandsThatDiffer) {
  CUmeCmd table;
  table.RestoreDefaults(KeyLayout::Windows);
  ASSERT_TRUE(table.Save(store_));
  const std::vector<std::string> written = store_.Values(kKeyCustSection);
  size_t differing = 0;
  for (const CommandInfo& c : CommandTable()) {
    const bool same = c.layout1[0] == c.layout2[0] && c.layout1[1] == c.layout2[1];
    if (!same) ++differing;
    EXPECT_EQ(store_.Get(kKeyCustSection, KeyCustValueName(c.id)).has_value(), !same) << c.name;
  }
  EXPECT_EQ(written.size(), differing);
  EXPECT_FALSE(store_.Get(kKeyCustSection, "Job0106").has_value());  // 単語削除: Ctrl+T in both
  CUmeCmd loaded;
  loaded.Load(store_);
  for (int row = 0; row < kRowCount; ++row) {
    EXPECT_EQ(loaded.Binding(row), CUmeCmd::DefaultBinding(KeyLayout::Windows, row)) << row;
  }
}

TEST_F(KeyCustStoreTest, DamagedAndForeignValuesLoadSafely) {
  ASSERT_TRUE(store_.SetString(kKeyCustSection, "Job0001", "2051"));      // short
  ASSERT_TRUE(store_.SetString(kKeyCustSection, "Job0002", ""));          // empty: as absent
  ASSERT_TRUE(store_.SetString(kKeyCustSection, "Job0003", "\xff\xfe garbage"));
  ASSERT_TRUE(store_.SetInt(kKeyCustSection, "Job0004", 2051));           // an int, read as text
  ASSERT_TRUE(store_.SetString(kKeyCustSection, "Job9999", "2051 2052 0000 0000"));  // no such command
  CUmeCmd table;
  table.Load(store_);
  EXPECT_EQ(table.Binding(0, 0), KeyBinding{0x2051});
  EXPECT_EQ(table.Binding(0, 1), KeyBinding{});
  EXPECT_TRUE(table.IsDefault(1));
  EXPECT_EQ(table.Binding(2, 0), KeyBinding{});
  EXPECT_EQ(table.Binding(3, 0), KeyBinding{0x2051});
}

}  // namespace
}  // namespace kibako::app
