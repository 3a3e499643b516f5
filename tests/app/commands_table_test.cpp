// The command table's rows and their invariants, and the names of keys.
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/key_bindings.h"
#include "app/key_code.h"

namespace kibako::app {
namespace {

// Walks all rows, checking that each row's position equals its list number, that ids and menu ids
// are unique, and that both lookups return the address of that same row.
TEST(CommandTableTest, HoldsEveryCommandOnceInListOrder) {
  const auto table = CommandTable();
  // ASSERT so the loop and the out-of-range CommandAt(172) check below both rest on exactly 172
  // rows.
  ASSERT_EQ(table.size(), 172u);
  std::set<int> ids;
  std::set<int> menus;
  for (size_t i = 0; i < table.size(); ++i) {
    const CommandInfo& c = table[i];
    EXPECT_EQ(c.listNumber, static_cast<int>(i));
    EXPECT_GT(c.id, 0) << i;
    EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " twice";
    // Rows with kNoMenu are kept out of the menu uniqueness check, since any number of rows may
    // have no menu.
    if (c.menuId != kNoMenu) {
      EXPECT_TRUE(menus.insert(c.menuId).second) << "menu " << c.menuId;
      EXPECT_EQ(FindCommandByMenuId(c.menuId), &c);
    }
    EXPECT_GE(c.category, 0) << i;
    // Categories run from 0 to kCategoryNotListed inclusive.
    EXPECT_LE(c.category, kCategoryNotListed) << i;
    EXPECT_FALSE(c.name.empty()) << i;
    EXPECT_EQ(c.name.find(' '), std::string_view::npos) << "blank in name " << c.name;
    // Only the low five flag bits may be set; a row with flags 0x20 would fail here.
    EXPECT_EQ(c.flags & ~0x1F, 0) << i;
    EXPECT_EQ(FindCommand(c.id), &c);
  }
  EXPECT_EQ(FindCommand(308), nullptr);  // the numbering has gaps
  // Every id in the table is above zero, so 0 finds nothing.
  EXPECT_EQ(FindCommand(0), nullptr);
  EXPECT_EQ(FindCommandByMenuId(kNoMenu), nullptr);
  // List numbers outside 0..171 return nullptr instead of indexing past either end.
  EXPECT_EQ(CommandAt(-1), nullptr);
  EXPECT_EQ(CommandAt(172), nullptr);
}

// Whole rows, written out independently of the table: the first and last, the two-stroke and
// arrow second strokes, the modifier combinations and the rows with unusual flags.
TEST(CommandTableTest, RowsCarryTheirFields) {
  // Written out by hand to mirror CommandInfo; l1a and l1b are the two layout1 bindings, l2a and
  // l2b the two layout2 bindings.
  struct Row {
    int listNumber, id;
    std::string_view name;
    int category;
    KeyBinding l1a, l1b, l2a, l2b;
    uint8_t flags;
    int menuId;
  };
  // One-letter names let the flag column read as a bit sum, e.g. R | F | P | S | E.
  constexpr uint8_t R = kOkReadOnly, F = kNeedsFile, P = kOkPlaceholder, S = kOkSecond,
                    E = kOkEncrypted;
  // An empty {} binding means that slot holds no key.
  const Row rows[] = {
      {0, 1, "カーソルを左へ", 10, {kVkLeft}, {Ctrl('S')}, {kVkLeft}, {}, R, kNoMenu},
      {8, 7, "先頭へジャンプ", 3, {Ctrl('Q'), Ctrl('R')}, {}, {Ctrl(kVkHome)}, {}, R, 32832},
      {10, 11, "画面の一番上へ", 10, {Ctrl('Q'), Ctrl('E')}, {}, {Ctrl(kVkNext)}, {}, R, kNoMenu},
      {12, 13, "画面の左端へ", 10, {Ctrl('Q'), Ctrl('S')}, {kVkHome}, {kVkHome}, {}, R, kNoMenu},
      {28, 150, "削除行の復活", 2, {Ctrl('U')}, {}, {}, {}, 0, 32869},
      {37, 303, "次の文字検索", 2, {Ctrl('L')}, {}, {Shift(kVkF3)}, {Ctrl('L')}, R, kNoMenu},
      {47, 2006, "テキストファイル検索", 3, {Ctrl('Q'), Ctrl('G')}, {}, {}, {}, R | P | S | E, 32894},
      {58, 410, "名前を付けて保存", 1, {}, {}, {}, {}, R | P | S, 57604},
      {62, 503, "次のｳｲﾝﾄﾞｳ表示", 8, {Shift(kVkEscape)}, {Ctrl(kVkTab)}, {Shift(kVkEscape)}, {Ctrl(kVkTab)}, R | P | S | E, 32782},
      {63, 504, "ｳｲﾝﾄﾞｳを上下最大化", 8, {Ctrl('Q'), kVkUp}, {Ctrl('Q'), Ctrl('M')}, {}, {}, R | P | S | E, 32791},
      {67, 601, "コピー", 2, {Ctrl(kVkInsert)}, {Ctrl('K'), Ctrl('K')}, {Ctrl('C')}, {Ctrl(kVkInsert)}, R, 57634},
      {70, 603, "貼り付け", 2, {Shift(kVkInsert)}, {Ctrl('K'), Ctrl('C')}, {Ctrl('V')}, {Shift(kVkInsert)}, 0, 57637},
      {85, 706, "新規追加", 4, {Ctrl('J'), Ctrl('K')}, {}, {}, {}, F, kNoMenu},
      {86, 707, "データの新規入力", 5, {Shift(kVkHome)}, {}, {Ctrl(kVkReturn)}, {}, R | F | P | S | E, 32822},
      {88, 709, "ﾊﾞｲﾅﾘﾃﾞｰﾀの読み込み", 0, {}, {}, {}, {}, F | P, 32828},
      {100, 721, "編集データのﾃｷｽﾄ変換", 6, {}, {}, {}, {}, R | F | S | E, 32816},
      {122, 1203, "大小、カナひらがな変換", 10, {Ctrl(kVkOem102)}, {}, {Ctrl(kVkOem102)}, {}, 0, kNoMenu},
      {123, 2004, "全角半角変換", 10, {Shift(Ctrl('P'))}, {}, {Shift(Ctrl('P'))}, {}, 0, kNoMenu},
      {140, 1224, "下へページ矩形範囲指定", 2, {Shift(Ctrl(kVkNext))}, {}, {Shift(Ctrl(kVkNext))}, {}, R, kNoMenu},
      {148, 1227, "印刷マージン設定", 1, {}, {}, {}, {}, R, 181},
      {154, 3000, "範囲クリア", 10, {kVkEscape}, {}, {kVkEscape}, {}, R | P | S | E, kNoMenu},
      {155, 740, "添付ファイル", 4, {}, {}, {}, {}, R | F | E, 32906},
      {171, 4509, "マクロの実行9", 0, {}, {}, {}, {}, R | P | S | E, kNoMenu},
  };
  for (const Row& r : rows) {
    // Rows are reached by list number, and the ASSERT keeps a null row from being dereferenced
    // below.
    const CommandInfo* c = CommandAt(r.listNumber);
    ASSERT_NE(c, nullptr);
    // Set after the ASSERT, so every field mismatch below is reported under the command's name.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(c->id, r.id);
    EXPECT_EQ(c->name, r.name);
    EXPECT_EQ(c->category, r.category);
    EXPECT_EQ(c->layout1[0], r.l1a);
    EXPECT_EQ(c->layout1[1], r.l1b);
    EXPECT_EQ(c->layout2[0], r.l2a);
    EXPECT_EQ(c->layout2[1], r.l2b);
    EXPECT_EQ(c->flags, r.flags);
    EXPECT_EQ(c->menuId, r.menuId);
  }
}

TEST(CommandTableTest, DefaultLayoutsHaveNoConflicts) {
  // Each default layout gets a fresh table; the streamed ConflictText is only built when the
  // expectation fails, and then names the clashing bindings.
  for (KeyLayout layout : {KeyLayout::First, KeyLayout::Windows}) {
    CUmeCmd table;
    table.RestoreDefaults(layout);
    EXPECT_EQ(table.FindFirstConflict(), std::nullopt) << ConflictText(table.FindFirstConflict());
  }
}

TEST(CommandTableTest, EditorGroupsHoldTheEditingCommands) {
  // FindCommand must find each listed id, because ->group is read without a null check.
  for (int id : {1, 20, 101, 151, 201, 1001, 301, 302, 313, 601, 612, 3000, 1208, 1224, 2004, 1204}) {
    EXPECT_TRUE(IsEditorGroup(FindCommand(id)->group)) << id;
  }
  for (int id : {402, 701, 720, 704, 411, 4000, 1227, 2010}) {
    EXPECT_FALSE(IsEditorGroup(FindCommand(id)->group)) << id;
  }
}

// Modifier prefixes come out in the order Shift, Ctrl, Alt whatever the wrapping order
// (Alt(Ctrl(Shift('X'))) gives "Shift+Ctrl+Alt+X"), keypad keys take their navigation names except
// 5, code 0 gives an empty name, and an unnamed code gives "VK" and its hex value.
TEST(KeyCodeTest, NamesWithModifiersAndKeypadRenames) {
  struct Case {
    KeyCode code;
    std::string_view name;
  };
  const Case cases[] = {
      {0, ""},
      {'A', "A"},
      {'7', "7"},
      {Ctrl('Q'), "Ctrl+Q"},
      {Shift(Ctrl('P')), "Shift+Ctrl+P"},
      {Alt(Ctrl(Shift('X'))), "Shift+Ctrl+Alt+X"},
      {Alt('0'), "Alt+0"},
      {kVkLeft, "←"},
      {kVkUp, "↑"},
      {kVkRight, "→"},
      {kVkDown, "↓"},
      {kVkNumpad0 + 4, "←"},
      {kVkNumpad0 + 5, "Num 5"},
      {kVkInsert, "Insert"},
      {kVkNumpad0, "Insert"},
      {kVkDelete, "Delete"},
      {kVkDecimal, "Delete"},
      {kVkHome, "Home"},
      {kVkEnd, "End"},
      {kVkPrior, "Page Up"},
      {kVkNext, "Page Down"},
      {Shift(Ctrl(kVkNext)), "Shift+Ctrl+Page Down"},
      {kVkF12, "F12"},
      {Shift(kVkF3), "Shift+F3"},
      {kVkF1 + 23, "F24"},
      {kVkBack, "Backspace"},
      {kVkReturn, "Enter"},
      {kVkEscape, "Esc"},
      {kVkTab, "Tab"},
      {Ctrl(kVkOem102), "Ctrl+＼"},
      {0xFF, "VKFF"},
  };
  // std::hex prints the failing code in hex, matching the "VKFF" form of unnamed keys.
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.code), c.name) << std::hex << c.code;
}

// Both the digit and the abbreviated form of each keypad key map to the same name, and names with
// no navigation meaning, such as "Num 5" and "Num *", pass through unchanged.
TEST(KeyCodeTest, RenamesEveryKeypadName) {
  struct Case {
    std::string_view from, to;
  };
  const Case cases[] = {
      {"Num 0", "Insert"},    {"Num Ins", "Insert"},      {"Num 1", "End"},   {"Num End", "End"},
      {"Num 2", "↓"},         {"Num 3", "Page Down"},     {"Num PgDn", "Page Down"},
      {"Num 4", "←"},         {"Num 6", "→"},             {"Num 7", "Home"},  {"Num Home", "Home"},
      {"Num 8", "↑"},         {"Num 9", "Page Up"},       {"Num PgUp", "Page Up"},
      {"Num .", "Delete"},    {"Num Del", "Delete"},      {"Num 5", "Num 5"}, {"Num *", "Num *"},
  };
  for (const Case& c : cases) EXPECT_EQ(RenameKeypadKey(c.from), c.to) << c.from;
}

TEST(KeyCodeTest, ModifierKeysAlone) {
  // A modifier key counts as alone even with modifier bits added to it, as Ctrl(kVkControl) and
  // Shift(kVkMenu) show; Ctrl+Q does not count.
  EXPECT_TRUE(IsModifierKey(kVkShift));
  EXPECT_TRUE(IsModifierKey(Ctrl(kVkControl)));
  EXPECT_TRUE(IsModifierKey(Shift(kVkMenu)));
  EXPECT_FALSE(IsModifierKey(Ctrl('Q')));
}

}  // namespace
}  // namespace kibako::app
