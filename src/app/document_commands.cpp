// The document commands.
#include "app/document_commands.h"

#include <optional>
#include <string>

#include "app/command_messages.h"

namespace kibako::app {

namespace {

// Registers a handler that calls one document operation; its success flag is the document's
// business (it has told the user), so the command counts as done either way.
template <typename Operation>
void Bind(CommandHandlers& handlers, int id, Operation operation) {
  handlers.Register(id, [operation](const CommandCall&) {
    operation();
    return CommandOutcome::Done;
  });
}

void SaveTextAs(CUmeDoc& doc, platform::UserPrompt& prompt) {
  platform::FilePathRequest request;
  request.save = true;
  request.title = cmdmsg::kSaveAsTitle;
  request.filter = cmdmsg::kSaveAsFilter;
  request.initialPath = doc.path();
  const std::optional<std::string> path = prompt.AskFilePath(request);
  if (path && !path->empty()) doc.SaveTextFile(*path);
}

}  // namespace

void RegisterDocumentCommands(CommandHandlers& handlers, CUmeDoc& doc, platform::UserPrompt& prompt) {
  CUmeDoc* d = &doc;
  platform::UserPrompt* p = &prompt;
  Bind(handlers, cmd::kSaveData, [d, p] {
    if (d->IsDataFile()) {
      d->SaveCurrentRecord();
    } else if (d->path().empty()) {
      SaveTextAs(*d, *p);
    } else {
      d->SaveTextFile(d->path());
    }
  });
  Bind(handlers, cmd::kSaveAndClose, [d] { d->CloseCommand(true); });
  Bind(handlers, cmd::kClose, [d] { d->CloseCommand(false); });
  handlers.Register(cmd::kSaveAs, [d, p](const CommandCall&) {
    // Writing a record's body out as a text file belongs to the text conversion.
    if (d->IsDataFile()) return CommandOutcome::NotAvailable;
    SaveTextAs(*d, *p);
    return CommandOutcome::Done;
  });
  Bind(handlers, cmd::kReload, [d] { d->Reload(); });
  Bind(handlers, cmd::kPreviousData, [d] { d->MovePrevious(); });
  Bind(handlers, cmd::kNextData, [d] { d->MoveNext(); });
  Bind(handlers, cmd::kFirstData, [d] { d->MoveFirst(); });
  Bind(handlers, cmd::kLastData, [d] { d->MoveLast(); });
  Bind(handlers, cmd::kJumpToData, [d] { d->JumpToNumber(); });
  Bind(handlers, cmd::kNewData, [d] { d->NewRecord(); });
  Bind(handlers, cmd::kAddNew, [d] { d->AddAsNewRecord(); });
  Bind(handlers, cmd::kClearFound, [d] { d->ClearFoundSet(); });
  Bind(handlers, cmd::kDeleteCurrent, [d] { d->DeleteCurrentRecord(); });
  Bind(handlers, cmd::kDeleteFound, [d] { d->DeleteFoundRecords(); });
  Bind(handlers, cmd::kRestoreCurrent, [d] { d->RestoreCurrentRecord(); });
  Bind(handlers, cmd::kRestoreAll, [d] { d->RestoreAllRecords(); });
  Bind(handlers, cmd::kEncrypt, [d] { d->ToggleEncryption(); });
}

}  // namespace kibako::app
