// The maintenance commands on the document: 木箱ファイルチェック, 索引の再構築, 木箱ファイルの再構築,
// 他の木箱ﾌｧｲﾙへ該当ﾃﾞｰﾀ追加 and the conversion of an old-format file, from the question about a
// changed record and the maintenance lock to the record shown again afterwards.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/app_prompt.h"
#include "app/command_executor.h"
#include "app/document.h"
#include "platform/file.h"
#include "platform/profile_store.h"
#include "storage/append_records.h"
#include "storage/maintenance.h"

namespace kibako::app {

// The remembered folder of the old-format conversion's dialogs.
inline constexpr std::string_view kConvertOldSection = "ConvertOld";

// A long operation shown in a progress dialog with a stop button: the dialog is shown, `work`
// runs with a progress whose Step shows the count and returns false once the user has pressed
// stop, the dialog closes, and work's result is returned. `caption` names the operation.
using MaintenanceWork = std::function<bool(platform::Progress& progress)>;
using MaintenanceRunner = std::function<bool(std::string_view caption, const MaintenanceWork& work)>;

// The file check dialog: shown before the check, it runs `check` once (the counters change as the
// check goes; each Step of the progress is the moment to show them and the way to stop), then
// stays open with the final counts (and "OK" when counters.finished) until the user closes it.
using CheckWork = std::function<bool(platform::Progress& progress)>;
using FileCheckDialog = std::function<void(const storage::CheckCounters& counters, const CheckWork& check)>;

// Runs `operation` holding the maintenance lock of the document's data file: the quit request
// asks the other users first (nobody else: at once); a cancelled request abandons the operation.
// The lock is left afterwards. False without an open data file, in reference-only use, when the
// request was cancelled, or when the operation failed.
bool WithMaintenanceLock(CUmeDoc& doc, AppPrompt& prompt, const std::function<bool()>& operation);

// 木箱ファイルチェック: under the maintenance lock, the check of the main file's chains shown in its
// dialog. Changes nothing on disk. True when the check ran to its end.
bool FileCheckCommand(CUmeDoc& doc, AppPrompt& prompt, const FileCheckDialog& dialog);

// 索引の再構築 and 木箱ファイルの再構築: a changed record is asked about first (キャンセル ends the
// command); under the maintenance lock the engine's command asks its confirmation and rebuilds
// with `runner`'s progress, closing and reopening the data file. Record numbers change, so the
// found state ends and the record at the same position (or the last) is shown again, whether or
// not the rebuild succeeded. When the data file could not be reopened, the window is emptied.
bool RebuildIndexCommand(CUmeDoc& doc, AppPrompt& prompt, const MaintenanceRunner& runner);
bool RebuildDataFileCommand(CUmeDoc& doc, AppPrompt& prompt, const MaintenanceRunner& runner);

// The test of whether another program instance has a data file open: its share file lists a user
// in use (every instance that opens a data file holds a slot there).
bool DataFileInUseElsewhere(const std::string& mainPath,
                            platform::FileSystem& fs = platform::FileSystem::Default());

// 他の木箱ﾌｧｲﾙへ該当ﾃﾞｰﾀ追加: a changed record is asked about first; the target is chosen in the
// file dialog "他の木箱ファイルへ該当データ追加" starting in the folder remembered under `Kibako` /
// `FilePath` (stored again when a file was chosen); then the engine's AppendViewTo, refusing a
// target that DataFileInUseElsewhere names (or `openElsewhere` when given).
bool AppendToOtherFileCommand(CUmeDoc& doc, AppPrompt& prompt, platform::ProfileStore& profile,
                              storage::OpenElsewhereFn openElsewhere = {});

// The conversion of an old-format data file: asks for the old main file (open dialog) and the new
// data file (save dialog, extension KPM), both starting in the folder remembered under
// `ConvertOld` / `FilePath`, refuses a new file that exists, and converts with `runner`'s
// progress. Returns the new main file's path on success, nullopt otherwise (the reason shown).
std::optional<std::string> ConvertOldFormatCommand(AppPrompt& prompt, platform::ProfileStore& profile,
                                                   const MaintenanceRunner& runner,
                                                   platform::FileSystem& fs = platform::FileSystem::Default());

// The dialogs the maintenance commands show, as the window provides them.
struct MaintenanceDialogs {
  FileCheckDialog fileCheck;
  MaintenanceRunner progress;
};

// Registers 736 木箱ファイルチェック, 734 索引の再構築, 735 木箱ファイルの再構築 and
// 724 他の木箱ﾌｧｲﾙへ該当ﾃﾞｰﾀ追加. `afterward` (may be empty) runs after each of them, for the window
// to show the record again. Requires: every reference outlives the registrations.
void RegisterMaintenanceCommands(CommandHandlers& handlers, CUmeDoc& doc, AppPrompt& prompt,
                                 platform::ProfileStore& profile, MaintenanceDialogs dialogs,
                                 std::function<void()> afterward = {});

namespace cmd {
inline constexpr int kAppendToOtherFile = 724;  // 他の木箱ﾌｧｲﾙへ該当ﾃﾞｰﾀ追加
inline constexpr int kRebuildIndex = 734;       // 索引の再構築
inline constexpr int kRebuildDataFile = 735;    // 木箱ファイルの再構築
inline constexpr int kFileCheck = 736;          // 木箱ファイルチェック
}  // namespace cmd

}  // namespace kibako::app
