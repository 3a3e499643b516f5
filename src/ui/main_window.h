// MainWindow: the program's one main window over one document: the title, the editor widget,
// the status bar, the menus and tool bar, and the timers of shared use and automatic saving.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/key_bindings.h"
#include "platform/profile_store.h"

class QAction;
class QLabel;
class QTimer;

namespace kibako::ui {

class CommandRouter;
class EditorWidget;
class FrameMenus;
class QtPrompt;

class MainWindow : public QMainWindow, public app::DocumentObserver {
  Q_OBJECT

 public:
  // The status-bar panes, left to right.
  enum Pane { kCodePane, kUndoPane, kPositionPane, kAttachmentPane, kPaneCount };

  // `profile` and `bindings` outlive the window. `prompt` (tests) replaces the window's own Qt
  // prompt and must outlive it too.
  MainWindow(platform::ProfileStore& profile, const app::CUmeCmd& bindings, app::AppPrompt* prompt = nullptr,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opens a path through the document (a data file, or any other file as text).
  bool OpenPath(const std::string& path);
  // The start-up open: a missing file whose name contains ".kpm" (in lower case) is created
  // first as an empty data file. False when nothing could be opened: the window should close.
  bool OpenStartupFile(const std::string& path);

  app::CUmeDoc& document() { return *doc_; }
  EditorWidget* editor() const { return editor_; }
  CommandRouter& router() { return *router_; }
  app::AppPrompt& prompt() { return *prompt_; }
  platform::ProfileStore& profile() { return profile_; }
  // The menus and the tool bar.
  FrameMenus& menus() { return *menus_; }
  // The menu action bound to a command number, or null.
  QAction* ActionFor(int commandId) const;
  QString PaneText(Pane pane) const;

  // The idle step: the title, the automatic-save check, the status bar.
  void IdleStep();
  void RefreshStatus();

  // DocumentObserver
  void OnTitleChanged(const std::string& title) override;
  void OnBodyReplaced() override;
  void OnCloseRequested() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  // Files dropped on the window open as if chosen in the open dialog: the first in this window
  // while it is empty, the others in new processes of the program.
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void RunMenuCommand(int commandId);

  platform::ProfileStore& profile_;
  std::unique_ptr<QtPrompt> ownPrompt_;
  app::AppPrompt* prompt_;
  std::unique_ptr<app::CUmeDoc> doc_;
  std::unique_ptr<CommandRouter> router_;
  EditorWidget* editor_ = nullptr;
  FrameMenus* menus_ = nullptr;
  QLabel* panes_[kPaneCount] = {};
  QTimer* pollTimer_ = nullptr;
  QTimer* idleTimer_ = nullptr;
};

}  // namespace kibako::ui
