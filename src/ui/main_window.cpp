// The main window: document, editor widget, menus bound to command numbers, status bar, timers.
#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "app/command_table.h"
#include "app/document_messages.h"
#include "app/settings.h"
#include "app/view_settings.h"
#include "platform/file.h"
#include "storage/kib_file.h"
#include "ui/command_router.h"
#include "ui/editor_widget.h"
#include "ui/features.h"
#include "ui/qt_prompt.h"
#include "ui/status_panes.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

// The menus until they are built from the command table: every item is a command number, run
// through the executor like a key, so the table can replace this list as a whole.
struct MenuItem {
  int menu;           // 0: file, 1: record
  const char* label;  // null: a separator
  int commandId;
};
constexpr MenuItem kMenuItems[] = {
    {0, kActionOpen, 411},  // 木箱ﾌｧｲﾙを開く
    {0, kActionSave, app::cmd::kSaveData},
    {0, kActionClose, app::cmd::kClose},
    {0, nullptr, 0},
    {0, kActionExit, 405},  // 木箱の情報を終了
    {1, kActionPrevious, app::cmd::kPreviousData},
    {1, kActionNext, app::cmd::kNextData},
    {1, kActionFirst, app::cmd::kFirstData},
    {1, kActionLast, app::cmd::kLastData},
    {1, nullptr, 0},
    {1, kActionNew, app::cmd::kNewData},
};
constexpr int kOpenDataFileCommand = 411;
constexpr int kExitCommand = 405;

constexpr int kPollIntervalMs = 5000;
constexpr int kIdleIntervalMs = 1000;

app::ColorRef ToColorRef(const QColor& c) {
  return app::MakeColorRef(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                           static_cast<uint8_t>(c.blue()));
}

app::SystemColors SystemColorsOf(const QPalette& palette) {
  app::SystemColors s;
  s.windowText = ToColorRef(palette.color(QPalette::Text));
  s.window = ToColorRef(palette.color(QPalette::Base));
  s.highlightText = ToColorRef(palette.color(QPalette::HighlightedText));
  s.highlight = ToColorRef(palette.color(QPalette::Highlight));
  return s;
}

}  // namespace

MainWindow::MainWindow(platform::ProfileStore& profile, const app::CUmeCmd& bindings, app::AppPrompt* prompt,
                       QWidget* parent)
    : QMainWindow(parent), profile_(profile) {
  if (prompt == nullptr) {
    ownPrompt_ = std::make_unique<QtPrompt>(this, [this](const QString& text) { statusBar()->showMessage(text, 5000); });
    prompt_ = ownPrompt_.get();
  } else {
    prompt_ = prompt;
  }
  setWindowTitle(QString::fromUtf8(app::docmsg::kAppTitle));
  doc_ = std::make_unique<app::CUmeDoc>(app::DocumentServices{*prompt_, profile_});
  router_ = std::make_unique<CommandRouter>(*doc_, *prompt_, bindings);

  const app::ViewSettings settings = app::ReadViewSettings(profile_, SystemColorsOf(palette()));
  editor_ = new EditorWidget(*doc_, *prompt_, profile_, settings, this);
  editor_->BindCommands(*router_);
  setCentralWidget(editor_);
  connect(editor_, &EditorWidget::cursorMoved, this, &MainWindow::RefreshStatus);
  doc_->AddObserver(this);
  RegisterFrameCommands();
  InstallFeatures(*this);
  BuildMenus();

  for (QLabel*& pane : panes_) {
    pane = new QLabel(this);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(pane);
  }
  statusBar()->setVisible(ReadFlag(profile_, app::kCtrlBarStatusBar));

  pollTimer_ = new QTimer(this);
  connect(pollTimer_, &QTimer::timeout, this, [this] { doc_->PollSharedUse(); });
  pollTimer_->start(kPollIntervalMs);
  idleTimer_ = new QTimer(this);
  connect(idleTimer_, &QTimer::timeout, this, &MainWindow::IdleStep);
  idleTimer_->start(kIdleIntervalMs);

  resize(800, 600);
  doc_->UpdateTitle();
  RefreshStatus();
  editor_->setFocus();
}

MainWindow::~MainWindow() {
  // The editor refers to the document, which goes before the widgets' own teardown.
  doc_->RemoveObserver(this);
  delete editor_;
  editor_ = nullptr;
  if (ownPrompt_) ownPrompt_->SetParent(nullptr);
}

void MainWindow::RegisterFrameCommands() {
  app::CommandHandlers& handlers = router_->executor().handlers();
  handlers.Register(kOpenDataFileCommand, [this](const app::CommandCall&) {
    OpenDataFileCommand();
    return app::CommandOutcome::Done;
  });
  handlers.Register(kExitCommand, [this](const app::CommandCall&) {
    // Ends this window; asking the program's other windows to end comes with their messages.
    QTimer::singleShot(0, this, &QWidget::close);
    return app::CommandOutcome::Done;
  });
}

void MainWindow::BuildMenus() {
  QMenu* menus[] = {menuBar()->addMenu(QString::fromUtf8(kMenuFile)),
                    menuBar()->addMenu(QString::fromUtf8(kMenuRecord))};
  for (const MenuItem& item : kMenuItems) {
    QMenu* menu = menus[item.menu];
    if (item.label == nullptr) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(item.label));
    const int id = item.commandId;
    connect(action, &QAction::triggered, this, [this, id] { RunMenuCommand(id); });
    actions_.emplace_back(id, action);
  }
  for (QMenu* menu : menus) {
    // Greying follows the state check at the moment the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this] {
      for (auto& [id, action] : actions_) action->setEnabled(router_->executor().IsAllowed(id));
    });
  }
}

QAction* MainWindow::ActionFor(int commandId) const {
  for (const auto& [id, action] : actions_) {
    if (id == commandId) return action;
  }
  return nullptr;
}

void MainWindow::RunMenuCommand(int commandId) {
  router_->RunMenuCommand(commandId);
  if (editor_ != nullptr) editor_->CursorOrTextChanged();
  RefreshStatus();
}

void MainWindow::OpenDataFileCommand() {
  platform::FilePathRequest request;
  request.title = kOpenDataFileTitle;
  request.filter = kOpenDataFileFilter;
  request.defaultExtension = "KPM";
  request.initialPath = ReadString(profile_, app::kKibakoFilePath);
  const std::optional<std::string> path = prompt_->AskFilePath(request);
  if (!path) return;
  WriteString(profile_, app::kKibakoFilePath, platform::DirectoryOf(*path));
  if (!doc_->IsOpen() && !doc_->IsModified()) {
    OpenPath(*path);
    return;
  }
  // One document per process: another file opens in a new process of the program.
  QProcess::startDetached(QCoreApplication::applicationFilePath(), {QString::fromStdString(*path)});
}

bool MainWindow::OpenPath(const std::string& path) {
  const bool opened = doc_->OpenPath(path);
  editor_->ResetView();
  doc_->UpdateTitle();
  RefreshStatus();
  return opened;
}

bool MainWindow::OpenStartupFile(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!platform::FileSystem::Default().Exists(path) && lower.find(".kpm") != std::string::npos) {
    if (!storage::CKibFile::CreateDataFile(path, *prompt_)) {
      prompt_->Message(platform::MessageKind::Warning, kMsgCreateFailed);
      return false;
    }
  }
  return OpenPath(path);
}

void MainWindow::IdleStep() {
  doc_->UpdateTitle();
  doc_->AutoSaveCheck();
  RefreshStatus();
}

void MainWindow::RefreshStatus() {
  if (panes_[0] == nullptr) return;
  const StatusPanes p = ComputeStatusPanes(*doc_, editor_ != nullptr ? editor_->UndoCount() : 0, router_->PendingStrokeName());
  panes_[kCodePane]->setText(QString::fromStdString(p.characterCode));
  panes_[kUndoPane]->setText(QString::fromStdString(p.undoDepth));
  panes_[kPositionPane]->setText(QString::fromStdString(p.position));
  panes_[kAttachmentPane]->setText(QString::fromStdString(p.attachments));
  panes_[kAttachmentPane]->setVisible(!p.attachments.empty());
}

QString MainWindow::PaneText(Pane pane) const {
  return pane >= 0 && pane < kPaneCount && panes_[pane] != nullptr ? panes_[pane]->text() : QString();
}

void MainWindow::OnTitleChanged(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void MainWindow::OnBodyReplaced() { RefreshStatus(); }

void MainWindow::OnCloseRequested() {
  // 閉じる leaves an empty window; ending the window is the close event's business.
  doc_->CloseFile();
  editor_->ResetView();
  doc_->UpdateTitle();
  RefreshStatus();
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (doc_->IsModified() && !doc_->CloseCommand(false)) {
    e->ignore();
    return;
  }
  doc_->CloseFile();
  e->accept();
}

}  // namespace kibako::ui
