// FrameMenus: the main window's menu bar built from the command table (standard or extended set),
// the recent-file items, the frame's own items, and the tool bar; item texts carry the present
// key bindings, and items are greyed by the state check when a menu opens.
#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/key_bindings.h"
#include "app/menu_kind.h"
#include "platform/profile_store.h"
#include "ui/menu_layout.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace kibako::ui {

class FrameMenus : public QObject {
  Q_OBJECT

 public:
  // What the menus do; the window supplies it.
  struct Hooks {
    std::function<void(int)> runCommand;                    // a command item or tool button
    std::function<bool(int)> isAllowed;                      // the state check of a command now
    std::function<void(const std::string&)> openRecent;     // an entry of the recent-file list
  };

  // Requires: window, profile and bindings outlive the menus. Builds the tool bar and the menus
  // of the stored menu kind, and shows the bars as `CtrlBar` says.
  FrameMenus(QMainWindow& window, platform::ProfileStore& profile, const app::CUmeCmd& bindings, Hooks hooks);
  ~FrameMenus() override;

  // Rebuilds the menu bar with the items of `kind`. The actions stay the same objects.
  void Build(app::MenuKind kind);
  app::MenuKind kind() const { return kind_; }

  // The action of a command (one per command, shared by menu and tool bar), or null.
  QAction* ActionFor(int commandId) const;
  QAction* FrameAction(FrameItem item) const;
  QToolBar* toolBar() const { return toolBar_; }
  // The top-level menus, left to right.
  const std::vector<QMenu*>& menus() const { return menus_; }
  // The recent-file items now in the file menu, newest first.
  const QList<QAction*>& recentActions() const { return recentActions_; }

  // Greys the actions of commands that the state check refuses now.
  void RefreshStates();
  // Sets each command item's text: its name, a tab and the key names of its first binding, and
  // "," with the second binding's names. Tool tips get the name and the keys.
  void RefreshTexts();
  // Reads the stored recent-file list into the file menu.
  void RefreshRecentFiles();
  // Shows the tool bar, its tips and the status bar as `CtrlBar` says (`ToolBarType` chooses the
  // tool bar's look).
  void ApplyBarSettings();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void BuildToolBar();
  void AddEntries(QMenu* menu, const TopMenu& top);
  void MenuOpening(QMenu* menu);
  void ToggleBar(FrameItem item, bool on);

  QMainWindow& window_;
  platform::ProfileStore& profile_;
  const app::CUmeCmd& bindings_;
  Hooks hooks_;
  app::MenuKind kind_ = app::MenuKind::Standard;
  std::map<int, QAction*> commandActions_;
  std::map<FrameItem, QAction*> frameActions_;
  std::vector<QMenu*> menus_;
  QMenu* fileMenu_ = nullptr;
  QList<QAction*> recentActions_;
  QToolBar* toolBar_ = nullptr;
  bool tips_ = true;
};

}  // namespace kibako::ui
