// The command list, the favourite commands, and list and menu texts of commands.
#include "app/command_list_model.h"

#include "app/command_messages.h"
#include "app/favorites.h"

namespace kibako::app {

namespace {

// The categories in drop-down order, with 0 last. Category 10, which holds the cursor motion and
// editing keys, has no entry, so CategoryLabel(10) is "" and SelectCategory(10) lists nothing.
constexpr CommandCategory kCategories[] = {
    {1, "1)ファイル"}, {2, "2)編集"},     {3, "3)ジャンプ"},   {4, "4)データ"}, {5, "5)検索"},
    {6, "6)ツール"},   {7, "7)オプション"}, {8, "8)ウィンドウ"}, {9, "9)？"},     {0, "0)その他機能"},
};

// Maps an index into a list of list numbers to its table row. -1 (nothing chosen) or an index past
// the end gives nullptr, which CanRun, Run and ToggleFavorite treat as "no command".
const CommandInfo* ChosenOf(const std::vector<int>& items, int chosen) {
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) return nullptr;
  return CommandAt(items[static_cast<size_t>(chosen)]);
}

// Dereferences CommandAt without a check, so every item must be a list number that is in the
// table.
std::vector<std::string> TextsOf(const std::vector<int>& items, const CUmeCmd& bindings) {
  std::vector<std::string> texts;
  texts.reserve(items.size());
  for (int n : items) texts.push_back(CommandItemText(*CommandAt(n), bindings));
  return texts;
}

}  // namespace

std::span<const CommandCategory> CommandCategories() { return kCategories; }

// A linear search of the few categories; the empty view for an unknown number is what
// SelectCategory tests.
std::string_view CategoryLabel(int category) {
  for (const CommandCategory& c : kCategories) {
    if (c.category == category) return c.label;
  }
  return {};
}

// Looks at slot 0, then slot 1, and skips empty ones. The comma goes in only when a name is
// already there, so a command with only slot 1 bound gives that one name with no leading ",".
std::string CommandBindingNames(const CommandInfo& command, const CUmeCmd& bindings) {
  std::string names;
  for (int slot = 0; slot < 2; ++slot) {
    const KeyBinding b = bindings.Binding(command.listNumber, slot);
    if (b.IsEmpty()) continue;
    if (!names.empty()) names += ",";
    names += BindingName(b);
  }
  return names;
}

// Two blanks separate the name from the keys. A command with no bindings is shown by its name
// alone.
std::string CommandItemText(const CommandInfo& command, const CUmeCmd& bindings) {
  std::string text(command.name);
  const std::string names = CommandBindingNames(command, bindings);
  if (!names.empty()) text += "  (" + names + ")";
  return text;
}

// Unlike CommandBindingNames, an empty first slot hides a bound second slot. A text that already
// holds a tab comes back unchanged, so running its result through again does not append the keys
// twice.
std::string MenuItemText(std::string_view itemText, const CommandInfo& command, const CUmeCmd& bindings) {
  std::string text(itemText);
  const KeyBinding first = bindings.Binding(command.listNumber, 0);
  if (first.IsEmpty() || text.find('\t') != std::string::npos) return text;
  text += "\t" + BindingName(first);
  const KeyBinding second = bindings.Binding(command.listNumber, 1);
  if (!second.IsEmpty()) text += "," + BindingName(second);
  return text;
}

// A menu id of no row, kNoMenu included, leaves the text as given.
std::string MenuItemText(std::string_view itemText, int menuId, const CUmeCmd& bindings) {
  const CommandInfo* command = FindCommandByMenuId(menuId);
  return command ? MenuItemText(itemText, *command, bindings) : std::string(itemText);
}

// ---- CmdListDialogModel ----

CmdListDialogModel::CmdListDialogModel(const CUmeCmd& bindings) : bindings_(bindings) {
  // The first drop-down entry is category 1, so the dialog opens on the file commands.
  SelectCategory(kCategories[0].category);
}

std::string_view CmdListDialogModel::Caption() { return cmdmsg::kCmdListCaption; }
std::string_view CmdListDialogModel::HelpText() { return cmdmsg::kCmdListHelp; }

// category_ and chosen are set before the unknown-category return, so an unknown number leaves
// that number, an empty list and no choice.
void CmdListDialogModel::SelectCategory(int category) {
  category_ = category;
  items_.clear();
  chosen = -1;
  if (CategoryLabel(category).empty()) return;
  for (const CommandInfo& c : CommandTable()) {
    if (c.category == category) items_.push_back(c.listNumber);
  }
}

std::vector<std::string> CmdListDialogModel::ItemTexts() const { return TextsOf(items_, bindings_); }

const CommandInfo* CmdListDialogModel::ChosenCommand() const { return ChosenOf(items_, chosen); }

// With nothing chosen, UnknownCommand comes back and the executor is never called.
ExecuteResult CmdListDialogModel::Run(CommandExecutor& executor) const {
  const CommandInfo* c = ChosenCommand();
  if (!c) return ExecuteResult::UnknownCommand;
  return executor.Execute(c->id, CommandSource::CommandList);
}

// Uses the clicked index, not `chosen`. An index outside the list returns a value-initialised
// FileStatus and leaves *nowFavorite untouched.
platform::FileStatus CmdListDialogModel::ToggleFavorite(platform::ProfileStore& store, int index,
                                                        bool* nowFavorite) const {
  const CommandInfo* c = ChosenOf(items_, index);
  if (!c) return {};
  return app::ToggleFavorite(store, c->listNumber, nowFavorite);
}

// ---- MyCmdDialogModel ----

std::string_view MyCmdDialogModel::Caption() { return cmdmsg::kMyCmdCaption; }

// The choice is cleared because an old index could point at a different command, or past the end,
// once the list is replaced.
void MyCmdDialogModel::Load(const platform::ProfileStore& store) {
  items_ = FavoriteCommands(store);
  chosen = -1;
}

std::vector<std::string> MyCmdDialogModel::ItemTexts() const { return TextsOf(items_, bindings_); }

const CommandInfo* MyCmdDialogModel::ChosenCommand() const { return ChosenOf(items_, chosen); }

// Runs with the same CommandSource as the command list dialog.
ExecuteResult MyCmdDialogModel::Run(CommandExecutor& executor) const {
  const CommandInfo* c = ChosenCommand();
  if (!c) return ExecuteResult::UnknownCommand;
  return executor.Execute(c->id, CommandSource::CommandList);
}

}  // namespace kibako::app
