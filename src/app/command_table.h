// The command table: every command of the editor window with its list number, id, name,
// category, the bindings of both default key layouts, its state flags, menu item and the group of
// handlers that carries it out.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "app/key_code.h"

namespace kibako::app {

// A binding: a first stroke and, for a two-stroke binding, a second stroke (0 for one stroke).
// A binding without a first stroke is no binding.
struct KeyBinding {
  KeyCode first = 0;
  KeyCode second = 0;

  constexpr bool IsEmpty() const { return first == 0; }
  constexpr bool IsTwoStroke() const { return first != 0 && second != 0; }
  bool operator==(const KeyBinding&) const = default;
};

// The state flags of a command: the document states in which it may run.
inline constexpr uint8_t kOkReadOnly = 0x01;     // R: reference-only, or record in use elsewhere
inline constexpr uint8_t kNeedsFile = 0x02;      // F: needs an open data file
inline constexpr uint8_t kOkPlaceholder = 0x04;  // P: body is a placeholder
inline constexpr uint8_t kOkSecond = 0x08;       // S: second-state flag set
inline constexpr uint8_t kOkEncrypted = 0x10;    // E: record encrypted and locked

// Who carries a command out. The first six are the editor view's groups.
enum class CommandGroup : uint8_t {
  Motion,           // cursor motions and jumps in the body
  Editing,          // deletion, insertion, line and character conversions
  Block,            // selections, blocks, clipboard, undo, block to file or field
  Find,             // find, replace and marks
  Layout,           // line width, tab stop, word wrap of the open body
  Display,          // screen clearing, marking of searched words
  Document,         // the current record and the open file: save, move, new, delete, restore
  Frame,            // opening files, new windows, ending, the windows of the program, manual
  Keyword,          // keyword and title entry
  Search,           // data search, title list, saved results, sort
  OtherFileSearch,  // searches over other data files and text files, tag jump
  Template,
  Exchange,         // text conversion, binary data, attachments, external editing
  Maintenance,      // check and rebuild, appending to another data file
  Macro,
  Print,
  CommandDialog,    // the command list and the favourite commands
  Dictionary,       // the external dictionary program
};
inline constexpr int kCommandGroupCount = static_cast<int>(CommandGroup::Dictionary) + 1;

// True for the groups the editor view carries out.
constexpr bool IsEditorGroup(CommandGroup g) { return g <= CommandGroup::Display; }

// The category shown by the command list for commands it does not offer.
inline constexpr int kCategoryNotListed = 10;
// The menu id of a command without a menu item.
inline constexpr int kNoMenu = -1;

// One command of the table.
struct CommandInfo {
  int listNumber;          // position in the table, from 0; shown as "%03d"
  int id;                  // the command number
  std::string_view name;   // display name (UTF-8)
  int category;            // 0-9, or kCategoryNotListed
  KeyBinding layout1[2];   // first and second binding of the first default layout
  KeyBinding layout2[2];   // ... of the second ("Windows 標準")
  uint8_t flags;           // kOkReadOnly | kNeedsFile | ...
  int menuId;              // menu item id, or kNoMenu
  CommandGroup group;

  constexpr bool Has(uint8_t flag) const { return (flags & flag) != 0; }
};

// The number of commands in the table.
inline constexpr int kCommandCount = 172;
// The table has two rows per command: row 2n carries command n's first binding and row 2n + 1 its
// second. The row index of the first row names the command in the favourite list.
inline constexpr int kRowCount = 2 * kCommandCount;
constexpr int RowOf(int listNumber, int slot = 0) { return 2 * listNumber + slot; }
constexpr int ListNumberOfRow(int row) { return row / 2; }
constexpr int SlotOfRow(int row) { return row % 2; }

// The commands in table order (index = list number).
std::span<const CommandInfo> CommandTable();

// The command with that list number, or nullptr when out of range.
const CommandInfo* CommandAt(int listNumber);
// The command a row belongs to, or nullptr when out of range.
inline const CommandInfo* CommandAtRow(int row) {
  return row < 0 ? nullptr : CommandAt(ListNumberOfRow(row));
}
// The command with that id, or nullptr.
const CommandInfo* FindCommand(int id);
// The command shown by that menu item, or nullptr.
const CommandInfo* FindCommandByMenuId(int menuId);

// Command ids named by the logic (the others are only data of the table).
namespace cmd {
inline constexpr int kSaveData = 402;          // データを保存
inline constexpr int kSaveAndClose = 403;      // 保存して閉じる
inline constexpr int kClose = 404;             // 閉じる
inline constexpr int kSaveAs = 410;            // 名前を付けて保存
inline constexpr int kReload = 412;            // データ再読み込み
inline constexpr int kPaste = 603;             // 貼り付け
inline constexpr int kDeleteSelection = 612;   // 削除
inline constexpr int kPreviousData = 701;      // 前のデータへ
inline constexpr int kNextData = 702;          // 次のデータへ
inline constexpr int kAddNew = 706;            // 新規追加
inline constexpr int kNewData = 707;           // データの新規入力
inline constexpr int kClearFound = 713;        // 検索該当状態の解除
inline constexpr int kFirstData = 714;         // 先頭のデータへ
inline constexpr int kLastData = 715;          // 最後のデータへ
inline constexpr int kJumpToData = 716;        // 任意のデータへ
inline constexpr int kDeleteCurrent = 717;     // 編集中のデータ削除
inline constexpr int kDeleteFound = 718;       // 該当データの削除
inline constexpr int kRestoreCurrent = 719;    // 削除データの復活
inline constexpr int kRestoreAll = 720;        // 全削除データの復活
inline constexpr int kEncrypt = 723;           // データの暗号化/解除
inline constexpr int kCommandList = 2010;      // コマンドの選択、実行
inline constexpr int kFavoriteCommands = 2011; // よく使うコマンド
}  // namespace cmd

}  // namespace kibako::app
