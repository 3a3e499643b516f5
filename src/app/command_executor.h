// The command executor: runs a command number through the state check and hands it to the
// handler registered for it, by command id or by group; commands without a handler report that
// their function is not available yet.
#pragma once

#include <array>
#include <functional>
#include <unordered_map>
#include <utility>

#include "app/command_state.h"
#include "app/command_table.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// Where a command came from.
enum class CommandSource {
  Key,          // a key stroke of the editor view
  Menu,         // a menu item or tool-bar button
  CommandList,  // the command list or the favourite commands
  Macro,        // a macro instruction (the interpreter's "invoked by macro" calls)
};

// One call of a command.
struct CommandCall {
  const CommandInfo& command;
  CommandSource source;
  bool repeat;  // the key's auto-repeat flag; set by macro calls as well
};

// What a handler did with a call.
enum class CommandOutcome {
  Done,          // carried out (or nothing to do in the present state)
  NotAvailable,  // the function is not built yet: the executor tells the user
};

using CommandHandler = std::function<CommandOutcome(const CommandCall&)>;

// The handlers of the commands: one per command id, or one per group for every command of the
// group without a handler of its own.
class CommandHandlers {
 public:
  // Each replaces an earlier registration; an empty handler removes it.
  void Register(int commandId, CommandHandler handler);
  void RegisterGroup(CommandGroup group, CommandHandler handler);

  // The command's own handler, else its group's; nullptr when there is neither.
  const CommandHandler* Find(const CommandInfo& command) const;

 private:
  std::unordered_map<int, CommandHandler> byId_;
  std::array<CommandHandler, kCommandGroupCount> byGroup_;
};

enum class ExecuteResult {
  Ran,             // the handler carried the command out
  Refused,         // the state check refused it: nothing happened, nothing was shown
  UnknownCommand,  // no command of the table has that id (or no command that menu id)
  NotAvailable,    // no handler, or the handler declined: the user was told
};

class CommandExecutor {
 public:
  // `prompt` shows the not-available notice; `state` gives the document's state at the moment
  // of a call. Both outlive the executor.
  CommandExecutor(platform::UserPrompt& prompt, std::function<DocumentState()> state);

  CommandHandlers& handlers() { return handlers_; }
  const CommandHandlers& handlers() const { return handlers_; }

  // The option 標準範囲削除モード (`StdBlkDel`) of the window, and how to learn whether a
  // selection exists. With both, 貼り付け from a key or a menu item first deletes the selection
  // (削除).
  void SetStandardBlockDeletion(bool on) { stdBlkDel_ = on; }
  void SetSelectionQuery(std::function<bool()> hasSelection) {
    hasSelection_ = std::move(hasSelection);
  }

  // The state check in the present state (menu greying, macro calls).
  bool IsAllowed(int commandId) const;

  // Executes command `commandId`: refused silently when the state check fails; otherwise its
  // handler runs, or, when it has none or the handler declines, the command's name and
  // "この機能はまだ使えません" are shown as information. Never throws for an unknown id.
  ExecuteResult Execute(int commandId, CommandSource source, bool repeat = false);
  // A menu item: the command whose menu id it is, as Execute with CommandSource::Menu.
  ExecuteResult ExecuteMenu(int menuId);

 private:
  ExecuteResult Dispatch(const CommandInfo& command, CommandSource source, bool repeat);

  platform::UserPrompt& prompt_;
  std::function<DocumentState()> state_;
  CommandHandlers handlers_;
  bool stdBlkDel_ = true;
  std::function<bool()> hasSelection_;
};

// What the editor view offers the executor: the commands of the editor groups (motion, editing,
// blocks, find, layout, display) and whether a selection exists.
class EditorCommandTarget {
 public:
  virtual ~EditorCommandTarget() = default;
  // Carries out a command of an editor group; NotAvailable for one the view does not have yet.
  virtual CommandOutcome RunEditorCommand(const CommandCall& call) = 0;
  virtual bool HasSelection() const = 0;
};

// Registers `target` for every editor group and as the executor's selection query.
// Requires: `target` outlives the executor (or is unbound by registering empty handlers).
void BindEditorCommands(CommandExecutor& executor, EditorCommandTarget& target);

}  // namespace kibako::app
