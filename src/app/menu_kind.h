// The menu kind: standard or extended menus and dialog buttons, chosen once in the dialog
// "メニュー形式の選択" and switched later by a command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/settings.h"

namespace kibako::app {

enum class MenuKind { Standard, Extended };

// True while the first-run choice has not been made (`InitMenu` is 0): a view that is created
// then shows the dialog.
bool MenuKindChoiceNeeded(const platform::ProfileStore& store);
// The present kind: `StdMenu` 0 is extended, anything else standard.
MenuKind CurrentMenuKind(const platform::ProfileStore& store);
// True when dialogs show their reduced set of buttons (`StdDlg` non-zero).
bool StandardDialogButtons(const platform::ProfileStore& store);
// 拡張/標準メニュー: switches to the other kind (menus and dialog buttons together) and returns it.
MenuKind SwitchMenuKind(platform::ProfileStore& store, platform::FileStatus* status = nullptr);

// The dialog "メニュー形式の選択" (`CMenuSel`): two choices, standard first and preselected.
class MenuSelDialogModel {
 public:
  static std::string_view Caption();
  static std::string_view Label(MenuKind kind);

  std::optional<std::string> Validate() const { return std::nullopt; }
  bool IsEnabled(MenuKind) const { return true; }
  // The present kind (standard unless extended was stored).
  void Load(const platform::ProfileStore& store) { choice = CurrentMenuKind(store); }
  // OK: `InitMenu` = 1, and `StdMenu` and `StdDlg` both 1 (standard) or both 0 (extended), in
  // one write. Cancel stores nothing, so the question comes again with the next window.
  platform::FileStatus Store(platform::ProfileStore& store) const;

  MenuKind choice = MenuKind::Standard;
};

}  // namespace kibako::app
