// The main frame's commands: opening files from the menus (in this window while it is empty,
// else in another process of the program), 新規, 新規木箱ファイル作成, the recent-file list,
// the window-position memory and the two stretch commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kibako::ui {

class MainWindow;

// Registers the frame's command handlers on the window's executor.
void InstallFrameCommands(MainWindow& window);

// Starts another process of the program with these arguments. False when it could not be started
// (the caller shows the message).
using ProgramStarter = std::function<bool(const std::vector<std::string>& args)>;
// Replaces the starter (tests record the arguments instead of starting processes); an empty
// function restores the real one.
void SetProgramStarter(ProgramStarter starter);

// True while the window shows nothing: no file is open and nothing was typed.
bool IsEmptyWindow(MainWindow& window);
// Opens a chosen file: in this window while it is empty, else in a new process of the program
// (with "-PO" when `previewOnly`: the new window shows the first record for reference).
void OpenChosenFile(MainWindow& window, const std::string& path, bool previewOnly = false);
// Opens an entry of the recent-file list as OpenChosenFile does; a file that no longer exists
// gives "ファイルが見つかりません".
void OpenRecentFile(MainWindow& window, const std::string& path, bool previewOnly = false);
// 木箱ﾌｧｲﾙを開く and ﾃｷｽﾄﾌｧｲﾙを開く: the open dialog, then OpenChosenFile. A data file that does
// not exist may be created first.
void OpenDataFileDialog(MainWindow& window);
void OpenTextFileDialog(MainWindow& window);

// ｳｲﾝﾄﾞｳの位置記憶 and ｳｲﾝﾄﾞｳの位置復活 (section `WindowPos`, value named after the file). Restoring
// is false when nothing usable is stored.
void SaveWindowPosition(MainWindow& window);
bool RestoreWindowPosition(MainWindow& window);
// ｳｲﾝﾄﾞｳを上下最大化 / ｳｲﾝﾄﾞｳの左右最大化: the window spans the screen's available height or width.
void StretchWindow(MainWindow& window, bool vertically);

}  // namespace kibako::ui
