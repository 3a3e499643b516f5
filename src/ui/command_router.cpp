// Keys and menu items to command numbers, through the bindings and the executor.
#include "ui/command_router.h"

#include "app/command_state.h"
#include "app/document.h"
#include "app/document_commands.h"

namespace kibako::ui {

CommandRouter::CommandRouter(app::CUmeDoc& doc, app::AppPrompt& prompt, const app::CUmeCmd& bindings)
    : doc_(doc),
      bindings_(bindings),
      translator_(bindings),
      executor_(prompt, [&doc] { return app::StateOf(doc); }) {
  app::RegisterDocumentCommands(executor_.handlers(), doc, prompt);
}

bool CommandRouter::HandleKey(app::KeyCode code, bool repeat) {
  if (app::IsModifierKey(code)) return false;
  const bool wasPending = translator_.pending() != 0;
  // A binding refused by the state check translates to "no command" as well; it must still not
  // fall through to typing, so whether the key is bound is asked first.
  const bool bound = wasPending || bindings_.FindFirstStroke(code) >= 0;
  const int id = translator_.Translate(code, app::StateOf(doc_));
  if (id > 0) executor_.Execute(id, app::CommandSource::Key, repeat);
  return bound || id != app::kNoCommand;
}

bool CommandRouter::IsBound(app::KeyCode code) const {
  return translator_.pending() != 0 || bindings_.FindFirstStroke(code) >= 0;
}

app::ExecuteResult CommandRouter::RunMenuCommand(int commandId) {
  translator_.Reset();
  return executor_.Execute(commandId, app::CommandSource::Menu);
}

}  // namespace kibako::ui
