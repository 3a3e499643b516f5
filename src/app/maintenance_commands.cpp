// The document side of the maintenance commands: the save question, the maintenance lock, the
// engine's operations with their dialogs, and the record shown again afterwards.
#include "app/maintenance_commands.h"

#include <algorithm>

#include "app/quit_request_model.h"
#include "app/settings.h"
#include "app/share_session.h"
#include "search/text_signature_builder.h"
#include "storage/storage_messages.h"

namespace kibako::app {

namespace {

// Captions and filters of the file dialogs used by the old-format conversion.
constexpr char kConvertOldTitle[] = "旧形式の木箱ファイルの変換";
constexpr char kConvertNewTitle[] = "変換先の木箱ファイル";
// Each filter is a description and a pattern separated by "|" and ended by "||".
constexpr char kAllFilesFilter[] = "全ﾌｧｲﾙ(*.*)|*.*||";
constexpr char kDataFileFilter[] = "木箱ﾌｧｲﾙ(*.KPM)|*.KPM||";
// Captions passed to the progress runner for each long operation.
constexpr char kRebuildIndexCaption[] = "索引の再構築";
constexpr char kRebuildDataCaption[] = "木箱ファイルの再構築";
constexpr char kConvertCaption[] = "旧形式の変換";

// After a rebuild the record numbers are new: the found set is gone and the record at the same
// position (or the last one) is read again with its lock. A data file the rebuild could not
// reopen empties the window.
void ShowAgain(CUmeDoc& doc, uint16_t position) {
  storage::CKibFile* file = doc.file();
  // A document without a file has nothing to show again.
  if (file == nullptr) return;
  if (!file->IsOpen()) {
    // The rebuild left the data file closed, so the window's command state and the file are closed
    // and the title is updated to match.
    doc.CloseCommand(false);
    if (doc.IsDataFile()) doc.CloseFile();
    doc.UpdateTitle();
    return;
  }
  file->SetFoundCount(0);
  file->RefreshCount();
  const uint16_t count = file->Count();
  // The old position is kept but clamped into the new count: position 7 with 5 records left shows
  // record 5, and position 0 shows record 1; an empty file goes to 0.
  file->GoTo(count == 0 ? 0 : std::clamp<uint16_t>(position, 1, count));
  doc.LoadCurrentRecord();
  doc.UpdateTitle();
}

bool Rebuild(CUmeDoc& doc, AppPrompt& prompt, const MaintenanceRunner& runner, std::string_view caption,
             const std::function<bool(storage::CKibFile&, platform::Progress&)>& operation) {
  // Reference-only use and a window without a data file cannot rebuild; false before any question
  // is asked.
  if (!doc.IsDataFile() || doc.IsReferenceOnly()) return false;
  // The changed-record question comes before the lock; cancelling it ends the command without
  // ShowAgain.
  if (!doc.ConfirmLeave()) return false;
  // Taken before the rebuild, because the rebuild renumbers the records.
  const uint16_t position = doc.file()->Position();
  const bool ok = WithMaintenanceLock(doc, prompt, [&] {
    storage::CKibFile& file = *doc.file();
    // The shown record's lock belongs to the index being replaced.
    file.UnlockRecord();
    return runner(caption, [&](platform::Progress& progress) { return operation(file, progress); });
  });
  // Runs whether the lock was refused, the rebuild failed or it succeeded, since the file may have
  // been closed or renumbered in any of these cases.
  ShowAgain(doc, position);
  return ok;
}

}  // namespace

bool WithMaintenanceLock(CUmeDoc& doc, AppPrompt& prompt, const std::function<bool()>& operation) {
  if (!doc.IsDataFile() || doc.IsReferenceOnly()) return false;
  QuitRequestModel model(doc.share(), doc.userName(), prompt);
  // Start may settle the request at once (no other users) or leave it Asking, which needs the
  // quit-request dialog.
  QuitRequestModel::State state = model.Start();
  if (state == QuitRequestModel::State::Asking) {
    if (!prompt.RunQuitRequest(model)) {
      // A dismissed dialog withdraws the request sent to the other users before giving up.
      model.Cancel();
      return false;
    }
    // The dialog's outcome is read again, because only Accepted lets the operation run.
    state = model.state();
  }
  if (state != QuitRequestModel::State::Accepted) return false;
  // The guard lives exactly as long as the call to operation() below.
  MaintenanceGuard guard(doc.share());
  return operation();
}

bool FileCheckCommand(CUmeDoc& doc, AppPrompt& prompt, const FileCheckDialog& dialog) {
  if (!doc.IsDataFile()) return false;
  storage::CheckCounters counters;
  bool completed = false;
  // The lock's own result is not used: `completed` is set only when the check itself ran, so a
  // refused lock leaves it false.
  WithMaintenanceLock(doc, prompt, [&] {
    // `counters` is passed by reference and updated by CheckFile as it runs, so the dialog can
    // show the counts at each Step.
    dialog(counters, [&](platform::Progress& progress) {
      completed = storage::CheckFile(*doc.file(), &counters, progress);
      return completed;
    });
    return completed;
  });
  return completed;
}

bool RebuildIndexCommand(CUmeDoc& doc, AppPrompt& prompt, const MaintenanceRunner& runner) {
  return Rebuild(doc, prompt, runner, kRebuildIndexCaption, [](storage::CKibFile& file, platform::Progress& p) {
    // The index rebuild recomputes each record's search signature with BuildRecordSignature.
    return storage::RunRebuildIndexCommand(file, search::BuildRecordSignature, p);
  });
}

bool RebuildDataFileCommand(CUmeDoc& doc, AppPrompt& prompt, const MaintenanceRunner& runner) {
  return Rebuild(doc, prompt, runner, kRebuildDataCaption, [](storage::CKibFile& file, platform::Progress& p) {
    return storage::RunRebuildDataFileCommand(file, p);
  });
}

bool DataFileInUseElsewhere(const std::string& mainPath, platform::FileSystem& fs) {
  std::vector<ShareSlot> users;
  // A share file that cannot be listed counts as not in use.
  if (!ListShareUsers(mainPath, &users, fs)) return false;
  return std::any_of(users.begin(), users.end(), [](const ShareSlot& s) { return s.inUse; });
}

bool AppendToOtherFileCommand(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile,
                              storage::OpenElsewhereFn openElsewhere) {
  // With no records in the view there is nothing to append.
  if (!doc.IsDataFile() || doc.ViewCount() == 0) return false;
  if (!doc.ConfirmLeave()) return false;
  platform::FilePathRequest request;
  request.title = storage::msg::kAppendTitle;
  request.filter = storage::msg::kAppendFilter;
  request.defaultExtension = "KPM";
  request.initialPath = ReadString(profile, kKibakoFilePath);
  // Without a remembered folder the dialog starts in the document's own folder.
  if (request.initialPath.empty()) request.initialPath = platform::DirectoryOf(doc.path());
  const std::optional<std::string> target = prompt.AskFilePath(request);
  if (!target || target->empty()) return false;
  // The chosen folder is remembered before the append, whatever the append's outcome.
  WriteString(profile, kKibakoFilePath, platform::DirectoryOf(*target));
  // The default test checks the target's share file with the default file system.
  if (!openElsewhere) openElsewhere = [](const std::string& path) { return DataFileInUseElsewhere(path); };
  return storage::AppendViewTo(*doc.file(), *target, openElsewhere);
}

std::optional<std::string> ConvertOldFormatCommand(AppPrompt& prompt, platform::ProfileStore& profile,
                                                   const MaintenanceRunner& runner, platform::FileSystem& fs) {
  const TextSetting folder = FolderSetting(kConvertOldSection);
  platform::FilePathRequest from;
  from.title = kConvertOldTitle;
  from.filter = kAllFilesFilter;
  // Only the open dialog starts in the remembered folder; the save dialog below starts in the
  // folder of the old file just chosen, which is also what was stored.
  from.initialPath = ReadString(profile, folder);
  const std::optional<std::string> oldPath = prompt.AskFilePath(from);
  if (!oldPath || oldPath->empty()) return std::nullopt;
  WriteString(profile, folder, platform::DirectoryOf(*oldPath));

  platform::FilePathRequest to;
  to.save = true;
  to.title = kConvertNewTitle;
  to.filter = kDataFileFilter;
  to.defaultExtension = "KPM";
  to.initialPath = platform::DirectoryOf(*oldPath);
  const std::optional<std::string> newPath = prompt.AskFilePath(to);
  if (!newPath || newPath->empty()) return std::nullopt;
  const bool ok = runner(kConvertCaption, [&](platform::Progress& progress) {
    // Conversion builds record signatures with the same function as the index rebuild, and reports
    // its own errors through `prompt`.
    return storage::ConvertOldFormat(*oldPath, *newPath, search::BuildRecordSignature, prompt, progress, fs);
  });
  if (!ok) return std::nullopt;
  // The chosen save path is resolved to the data file's main path, which the caller can then open.
  return storage::ResolveDataFilePaths(*newPath, fs).main;
}

void RegisterMaintenanceCommands(CommandHandlers& handlers, CUmeDoc& doc, AppPrompt& prompt,
                                 platform::ProfileStore& profile, MaintenanceDialogs dialogs,
                                 std::function<void()> afterward) {
  // The document, prompt and profile are captured as pointers, so every handler refers to the
  // caller's objects.
  CUmeDoc* d = &doc;
  AppPrompt* p = &prompt;
  platform::ProfileStore* store = &profile;
  auto bind = [&handlers, afterward](int id, std::function<void()> run) {
    // Each handler runs its command, then `afterward` if set, and reports Done whatever the
    // command returned.
    handlers.Register(id, [run = std::move(run), afterward](const CommandCall&) {
      run();
      if (afterward) afterward();
      return CommandOutcome::Done;
    });
  };
  bind(cmd::kFileCheck, [d, p, check = dialogs.fileCheck] { FileCheckCommand(*d, *p, check); });
  bind(cmd::kRebuildIndex, [d, p, run = dialogs.progress] { RebuildIndexCommand(*d, *p, run); });
  bind(cmd::kRebuildDataFile, [d, p, run = dialogs.progress] { RebuildDataFileCommand(*d, *p, run); });
  bind(cmd::kAppendToOtherFile, [d, p, store] { AppendToOtherFileCommand(*d, *p, *store); });
}

}  // namespace kibako::app
