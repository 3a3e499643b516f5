// The layout of the main menu: the menus, their items (commands of the table, the frame's own
// items, separators and submenus) and which items the standard menu leaves out.
#pragma once

#include <span>

#include "app/menu_kind.h"

namespace kibako::ui {

// The frame's menu items that are no command of the table.
enum class FrameItem {
  None,
  RecentFiles,  // where the recent-file list is inserted
  ClearRecent,  // 履歴削除
  ToolBar,      // shows or hides the tool bar (CtrlBar/ToolBar)
  ToolBarTip,   // tool-bar tips on or off (CtrlBar/ToolBarTip)
  StatusBar,    // shows or hides the status bar (CtrlBar/StatusBar)
  MenuKind,     // 拡張/標準メニュー
  About,
};

struct MenuEntry {
  enum class Kind { Command, Frame, Separator, Submenu, EndSubmenu };
  Kind kind;
  int commandId = 0;                  // Kind::Command
  FrameItem frame = FrameItem::None;  // Kind::Frame
  const char* title = nullptr;        // Kind::Submenu (UTF-8)
  bool extendedOnly = false;          // left out of the standard menu
};

struct TopMenu {
  const char* title;  // UTF-8, with its "&" mnemonic
  std::span<const MenuEntry> entries;
};

// The menus, left to right. Every command of the table that has a menu item appears exactly once.
std::span<const TopMenu> MenuLayout();

// True when the entry is shown in menus of that kind.
inline bool IsShownIn(const MenuEntry& entry, app::MenuKind kind) {
  return kind == app::MenuKind::Extended || !entry.extendedOnly;
}

}  // namespace kibako::ui
