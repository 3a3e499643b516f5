// The tool bar's commands and their icons, drawn for this program with simple vector shapes.
#pragma once

#include <QIcon>
#include <span>

namespace kibako::ui {

// The tool bar's command numbers in order; 0 stands for a separator.
std::span<const int> ToolBarCommands();

// The tool-bar type (`ToolBarType`): 0 small icons, 1 large icons, 2 large icons with their
// names below. Other values are taken as 0.
struct ToolBarStyle {
  int iconSize;
  bool textUnderIcon;
};
ToolBarStyle ToolBarStyleOf(int toolBarType);

// The icon of a tool-bar command, drawn at 16, 24 and 32 pixels; a null icon for a command
// without one.
QIcon ToolBarIcon(int commandId);

}  // namespace kibako::ui
