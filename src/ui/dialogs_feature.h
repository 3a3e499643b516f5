// The feature of the settings, key customisation, command list, maintenance and shared-use
// dialogs: their command handlers and their menus on the main window.
#pragma once

#include "app/key_bindings.h"
#include "app/view_settings.h"

namespace kibako::ui {

class MainWindow;

// Registers 724, 734, 735, 736 (maintenance), 1204 and 2005 (line width and tab stop of the open
// body), 2010 and 2011 (command list and favourites), and adds the menu 設定 with the dialogs that
// are no commands (options, keys, menu kind, old-format conversion, user list) and those of these
// commands that the window's own menus do not show. The menu is appended once the window's menus
// are built, and again whenever the window rebuilds its menu bar.
void InstallDialogsFeature(MainWindow& window);

// The dialogs that are no commands, for menus and tool bars of the window's own:
// オプション設定 (its changes reach the window's editor and lines), キーの設定, ユーザー一覧, and the
// conversion of an old-format data file (the new file opens in this window when it is empty,
// else in a new process).
void ShowOptionsDialog(MainWindow& window);
void ShowKeyCustDialog(MainWindow& window);
void ShowUserListDialog(MainWindow& window);
void ConvertOldFormatFile(MainWindow& window);

// The first-run question of the menu kind: shows "メニュー形式の選択" when it has not been
// answered yet. For the program's start-up, after the window is shown.
void AskMenuKindIfNeeded(MainWindow& window);

// The settings the dialogs feature keeps for the window (tests).
const app::ViewSettings* DialogsFeatureSettings(MainWindow& window);

}  // namespace kibako::ui
