// The command list ("コマンドの実行") and the favourite commands ("よく使うコマンドの実行") as
// models, the categories of the command list, and the texts under which commands appear in
// lists and menus.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_executor.h"
#include "app/key_bindings.h"
#include "platform/profile_store.h"

namespace kibako::app {

// One entry of the drop-down of categories ("分野").
struct CommandCategory {
  int category;
  std::string_view label;
};

// The categories in the order of the drop-down: "1)ファイル" .. "9)？", then "0)その他機能".
// Category 10 is not among them.
std::span<const CommandCategory> CommandCategories();
// The label of a category; "" for 10 or any other number.
std::string_view CategoryLabel(int category);

// The names of a command's bindings separated by ","; "" when it has none.
std::string CommandBindingNames(const CommandInfo& command, const CUmeCmd& bindings);
// A command as the lists show it: its name, followed, when it has bindings, by "  (", the names
// of its bindings separated by "," and ")".
std::string CommandItemText(const CommandInfo& command, const CUmeCmd& bindings);

// The text of a menu item with its keys: when the command has a first binding and the text holds
// no tab, a tab and the first binding's names are appended, then "," and the second binding's
// names when there is one. Any other text is returned as it is.
std::string MenuItemText(std::string_view itemText, const CommandInfo& command,
                         const CUmeCmd& bindings);
// The same for the command shown by a menu id; the text unchanged for a menu id of no command.
std::string MenuItemText(std::string_view itemText, int menuId, const CUmeCmd& bindings);

// The command list dialog (`CCmdList`).
class CmdListDialogModel {
 public:
  // Opens on the first category of the drop-down.
  explicit CmdListDialogModel(const CUmeCmd& bindings);

  static std::string_view Caption();
  static std::string_view HelpText();

  // Chooses a category of the drop-down; the list becomes its commands in table order and
  // nothing is chosen. An unknown category gives an empty list.
  void SelectCategory(int category);
  int category() const { return category_; }
  // List numbers of the listed commands.
  const std::vector<int>& items() const { return items_; }
  std::vector<std::string> ItemTexts() const;

  // 実行 is enabled while an item is chosen.
  bool CanRun() const { return ChosenCommand() != nullptr; }
  const CommandInfo* ChosenCommand() const;
  // 実行: the chosen command through the executor (which runs the state check).
  // Requires: CanRun().
  ExecuteResult Run(CommandExecutor& executor) const;
  // A right click on item `index`: registers or removes the command as a favourite.
  platform::FileStatus ToggleFavorite(platform::ProfileStore& store, int index,
                                      bool* nowFavorite = nullptr) const;

  // The index of the chosen item in items(), or -1.
  int chosen = -1;

 private:
  const CUmeCmd& bindings_;
  int category_ = 1;
  std::vector<int> items_;
};

// The favourite commands dialog (`CMyCmd`).
class MyCmdDialogModel {
 public:
  explicit MyCmdDialogModel(const CUmeCmd& bindings) : bindings_(bindings) {}

  static std::string_view Caption();

  // Lists, in table order, every command that is a favourite now.
  void Load(const platform::ProfileStore& store);
  const std::vector<int>& items() const { return items_; }
  std::vector<std::string> ItemTexts() const;

  bool CanRun() const { return ChosenCommand() != nullptr; }
  const CommandInfo* ChosenCommand() const;
  // OK: the chosen command through the executor. Requires: CanRun().
  ExecuteResult Run(CommandExecutor& executor) const;

  int chosen = -1;

 private:
  const CUmeCmd& bindings_;
  std::vector<int> items_;
};

}  // namespace kibako::app
