// The editor view bound to the command executor.
#include "app/view_commands.h"

namespace kibako::app {

CommandOutcome ViewCommandTarget::RunEditorCommand(const CommandCall& call) {
  if (view_.RunEditCommand(call.command.id)) return CommandOutcome::Done;
  if (more_ && more_(call.command.id)) return CommandOutcome::Done;
  return CommandOutcome::NotAvailable;
}

bool ViewCommandTarget::HasSelection() const {
  return view_.selection().mode != editor::SelectionMode::None;
}

}  // namespace kibako::app
