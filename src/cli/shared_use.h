// The tool as one user of a data file: the user's name, the registration in the share file for
// the length of a writing command, the write lock around each save, and the maintenance lock of
// the exclusive operations.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/share_session.h"
#include "cli/commands.h"
#include "platform/profile_store.h"

namespace kibako::cli {

// The user's name: `given` when not empty; else the UserName setting in `store`; else $USER;
// else the login name of the process's user; else "".
std::string ResolveUserName(const std::optional<std::string>& given, const platform::ProfileStore& store);

// One writing command's use of a data file. Construction opens the share file beside mainPath
// and registers ctx.defaultUser (app::ShareSession); destruction leaves, releasing every lock.
class WriterSession {
 public:
  WriterSession(CommandContext& ctx, const std::string& mainPath);
  WriterSession(const WriterSession&) = delete;
  WriterSession& operator=(const WriterSession&) = delete;

  // False when the share file could not be opened or another user holds the file for
  // maintenance; the program's message has been shown and the command must write nothing.
  bool ok() const { return session_.ok(); }

  // Runs `save` while holding the write lock (see commands.h for how long a busy lock is tried).
  // False, with a message, when the lock was not had; otherwise what `save` returned.
  bool WithWriteLock(const std::function<bool()>& save);

  // Obtains the file for an exclusive operation through the quit request: true when nobody else
  // uses it, the maintenance lock being held from then on until the session ends. False when
  // others use it (their names shown, the request cancelled) or maintenance cannot be entered
  // (the program's message shown).
  bool EnterExclusive();

 private:
  CommandContext& ctx_;
  app::ShareSession session_;
  std::optional<app::MaintenanceGuard> maintenance_;
};

}  // namespace kibako::cli
