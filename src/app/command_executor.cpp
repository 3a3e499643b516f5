// The command executor and its handler registry.
#include "app/command_executor.h"

#include <string>

#include "app/command_messages.h"

namespace kibako::app {

// operator[] replaces any earlier handler for the id; an empty handler erases the entry, so Find
// falls back to the group handler.
void CommandHandlers::Register(int commandId, CommandHandler handler) {
  if (handler) {
    byId_[commandId] = std::move(handler);
  } else {
    byId_.erase(commandId);
  }
}

// There is no erase here: an empty group handler is stored as is, and Find treats it as absent.
// The group's value must be below kCommandGroupCount.
void CommandHandlers::RegisterGroup(CommandGroup group, CommandHandler handler) {
  byGroup_[static_cast<size_t>(group)] = std::move(handler);
}

// A handler registered for the id wins over its group's handler.
const CommandHandler* CommandHandlers::Find(const CommandInfo& command) const {
  if (auto it = byId_.find(command.id); it != byId_.end()) return &it->second;
  const CommandHandler& g = byGroup_[static_cast<size_t>(command.group)];
  return g ? &g : nullptr;
}

CommandExecutor::CommandExecutor(platform::UserPrompt& prompt, std::function<DocumentState()> state)
    : prompt_(prompt), state_(std::move(state)) {}

// state_ is called on every check, so the answer follows the document's state at that moment
// rather than at construction.
bool CommandExecutor::IsAllowed(int commandId) const { return IsCommandAllowed(commandId, state_()); }

ExecuteResult CommandExecutor::Execute(int commandId, CommandSource source, bool repeat) {
  const CommandInfo* command = FindCommand(commandId);
  if (!command) return ExecuteResult::UnknownCommand;
  // The state check comes before any handler or notice, so a refused command shows nothing.
  if (!IsCommandAllowed(*command, state_())) return ExecuteResult::Refused;
  // Pasting over a selection replaces it in the standard block deletion mode; the deletion is
  // a command of its own so that it is undone on its own.
  if (command->id == cmd::kPaste && stdBlkDel_ && hasSelection_ && hasSelection_() &&
      (source == CommandSource::Key || source == CommandSource::Menu)) {
    // Pastes from the command list or a macro skip this step. When deletion is not allowed in the
    // present state, the paste goes on without it.
    const CommandInfo* del = FindCommand(cmd::kDeleteSelection);
    if (del && IsCommandAllowed(*del, state_())) {
      // Dispatched with repeat false, so a missing delete handler always shows its notice; the
      // paste then does not run and that result is returned.
      const ExecuteResult r = Dispatch(*del, source, false);
      if (r != ExecuteResult::Ran) return r;
    }
  }
  return Dispatch(*command, source, repeat);
}

ExecuteResult CommandExecutor::ExecuteMenu(int menuId) {
  const CommandInfo* command = FindCommandByMenuId(menuId);
  if (!command) return ExecuteResult::UnknownCommand;
  // Goes back through Execute by id, so the state check and the paste-over-selection step also
  // apply to menu items.
  return Execute(command->id, CommandSource::Menu, false);
}

ExecuteResult CommandExecutor::Dispatch(const CommandInfo& command, CommandSource source,
                                        bool repeat) {
  const CommandHandler* handler = handlers_.Find(command);
  // A handler that answers NotAvailable is treated like a missing one and gets the same notice.
  if (handler && (*handler)(CommandCall{command, source, repeat}) == CommandOutcome::Done) {
    return ExecuteResult::Ran;
  }
  // An auto-repeated key would stack one notice per repeat; the first one is enough.
  if (!(repeat && source == CommandSource::Key)) {
    prompt_.Message(platform::MessageKind::Information,
                    std::string(command.name) + "\n" + cmdmsg::kNotAvailable);
  }
  return ExecuteResult::NotAvailable;
}

void BindEditorCommands(CommandExecutor& executor, EditorCommandTarget& target) {
  for (int g = 0; g < kCommandGroupCount; ++g) {
    const auto group = static_cast<CommandGroup>(g);
    if (!IsEditorGroup(group)) continue;
    // Captures `target` by reference; every editor group goes to the one RunEditorCommand, while
    // handlers registered by id still take precedence.
    executor.handlers().RegisterGroup(group, [&target](const CommandCall& call) {
      return target.RunEditorCommand(call);
    });
  }
  // Replaces any earlier selection query.
  executor.SetSelectionQuery([&target] { return target.HasSelection(); });
}

}  // namespace kibako::app
