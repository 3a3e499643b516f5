// The one place where keys and menu actions become command numbers: the key translator over the
// current bindings, and the executor with the document's and the editor's handlers.
#pragma once

#include <string>

#include "app/command_executor.h"
#include "app/key_bindings.h"
#include "app/key_translator.h"

namespace kibako::app {
class AppPrompt;
class CUmeDoc;
}  // namespace kibako::app

namespace kibako::ui {

// Plain C++ (no Qt), so that the menus built later from the command table and the editor widget
// share it. Requires: every reference outlives the router.
class CommandRouter {
 public:
  CommandRouter(app::CUmeDoc& doc, app::AppPrompt& prompt, const app::CUmeCmd& bindings);

  app::CommandExecutor& executor() { return executor_; }

  // A key-down from the editor. True when the key was taken by the bindings: a command ran or
  // was refused, or a first stroke of a two-stroke binding is now pending. False: the key is
  // bound to nothing, and the editor may insert its text.
  bool HandleKey(app::KeyCode code, bool repeat);
  // True when `code` starts a binding now (a pending first stroke takes any key): the editor
  // accepts the shortcut override for such keys so that menu shortcuts never steal them.
  bool IsBound(app::KeyCode code) const;
  // Runs a command as a menu item does.
  app::ExecuteResult RunMenuCommand(int commandId);
  // The name of a pending first stroke for the status bar, "" when none.
  std::string PendingStrokeName() const { return translator_.PendingName(); }
  void ResetPendingStroke() { translator_.Reset(); }

 private:
  app::CUmeDoc& doc_;
  const app::CUmeCmd& bindings_;
  app::KeyTranslator translator_;
  app::CommandExecutor executor_;
};

}  // namespace kibako::ui
