// The main window: document, editor widget, menus and tool bar bound to command numbers, status
// bar, timers.
#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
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
#include "app/mru_list.h"
#include "app/document_messages.h"
#include "app/settings.h"
#include "app/view_settings.h"
#include "platform/file.h"
#include "storage/kib_file.h"
#include "ui/command_router.h"
#include "ui/editor_widget.h"
#include "ui/features.h"
#include "ui/frame_commands.h"
#include "ui/frame_menus.h"
#include "ui/qt_prompt.h"
#include "ui/status_panes.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

// Every 5000 ms the document checks shared use. Every 1000 ms IdleStep refreshes the title, the
// autosave check, the status bar and the tool bar states.
constexpr int kPollIntervalMs = 5000;
constexpr int kIdleIntervalMs = 1000;

// Alpha is dropped; each channel in the range 0 to 255 fits uint8_t.
app::ColorRef ToColorRef(const QColor& c) {
  return app::MakeColorRef(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                           static_cast<uint8_t>(c.blue()));
}

// Takes the colours of the palette's editing-area roles (Text, Base) rather than the window roles,
// together with the selection colours.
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
  // Without a prompt from the caller, the window owns a QtPrompt whose status messages stay in the
  // status bar for 5000 ms.
  if (prompt == nullptr) {
    ownPrompt_ = std::make_unique<QtPrompt>(this, [this](const QString& text) { statusBar()->showMessage(text, 5000); });
    prompt_ = ownPrompt_.get();
  } else {
    prompt_ = prompt;
  }
  setWindowTitle(QString::fromUtf8(app::docmsg::kAppTitle));
  // The prompt must exist before the document's services, and the router and editor are built over
  // the document, so this order matters.
  app::DocumentServices services{*prompt_, profile_};
  services.addRecentFile = [this](const std::string& path) { app::AddRecentFile(profile_, path); };
  doc_ = std::make_unique<app::CUmeDoc>(services);
  router_ = std::make_unique<CommandRouter>(*doc_, *prompt_, bindings);

  const app::ViewSettings settings = app::ReadViewSettings(profile_, SystemColorsOf(palette()));
  editor_ = new EditorWidget(*doc_, *prompt_, profile_, settings, this);
  editor_->BindCommands(*router_);
  setCentralWidget(editor_);
  // This is connected before the panes exist; RefreshStatus returns early while panes_[0] is still
  // null.
  connect(editor_, &EditorWidget::cursorMoved, this, &MainWindow::RefreshStatus);
  doc_->AddObserver(this);
  InstallFrameCommands(*this);
  InstallFeatures(*this);
  FrameMenus::Hooks hooks;
  hooks.runCommand = [this](int id) { RunMenuCommand(id); };
  hooks.isAllowed = [this](int id) { return router_->executor().IsAllowed(id); };
  hooks.openRecent = [this](const std::string& path) { OpenRecentFile(*this, path); };
  // menus_ is set only after InstallFeatures, so ActionFor returns null to anything that asks
  // during installation.
  menus_ = new FrameMenus(*this, profile_, bindings, std::move(hooks));

  // Panes are created in index order as permanent widgets, which the status bar keeps at its
  // right.
  for (QLabel*& pane : panes_) {
    pane = new QLabel(this);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(pane);
  }

  pollTimer_ = new QTimer(this);
  connect(pollTimer_, &QTimer::timeout, this, [this] { doc_->PollSharedUse(); });
  pollTimer_->start(kPollIntervalMs);
  idleTimer_ = new QTimer(this);
  connect(idleTimer_, &QTimer::timeout, this, &MainWindow::IdleStep);
  idleTimer_->start(kIdleIntervalMs);

  setAcceptDrops(true);
  resize(800, 600);
  doc_->UpdateTitle();
  RefreshStatus();
  editor_->setFocus();
}

MainWindow::~MainWindow() {
  // Hidden first, so that the focus and activation events of hiding reach a whole window (with
  // its menu bar and the features' filters) rather than the base class's remains.
  hide();
  // The editor refers to the document, which goes before the widgets' own teardown.
  doc_->RemoveObserver(this);
  // The editor is deleted and the pointer nulled here, so RefreshStatus later counts zero undo
  // steps. Its destroyed signal is what makes the keyword feature detach its entry dialog from the
  // document.
  delete editor_;
  editor_ = nullptr;
  if (ownPrompt_) ownPrompt_->SetParent(nullptr);
}

QAction* MainWindow::ActionFor(int commandId) const {
  return menus_ != nullptr ? menus_->ActionFor(commandId) : nullptr;
}

void MainWindow::RunMenuCommand(int commandId) {
  router_->RunMenuCommand(commandId);
  // After any menu command, the editor, the status bar and the enabled states follow whatever the
  // command changed.
  if (editor_ != nullptr) editor_->CursorOrTextChanged();
  RefreshStatus();
  menus_->RefreshStates();
}

bool MainWindow::OpenPath(const std::string& path) {
  // The view is reset and the title refreshed whether or not the open succeeded; only the result
  // reports the failure.
  const bool opened = doc_->OpenPath(path);
  editor_->ResetView();
  doc_->UpdateTitle();
  RefreshStatus();
  menus_->RefreshStates();
  return opened;
}

bool MainWindow::OpenStartupFile(const std::string& path) {
  std::string lower = path;
  // The lower-case copy makes the extension test case-blind. Casting through unsigned char keeps
  // bytes above 127 valid for tolower.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // ".kpm" may occur anywhere in the path, so "notes.KPM" matches. A missing data file is created
  // first, while other paths go straight to OpenPath.
  if (!platform::FileSystem::Default().Exists(path) && lower.find(".kpm") != std::string::npos) {
    // If creation fails, a warning is shown and false is returned without trying to open.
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
  // The tool bar has no opening moment of its own: its buttons follow the state here.
  menus_->RefreshStates();
}

void MainWindow::RefreshStatus() {
  if (panes_[0] == nullptr) return;
  // The undo depth is 0 when no editor exists. The pending stroke name comes from the router.
  const StatusPanes p = ComputeStatusPanes(*doc_, editor_ != nullptr ? editor_->UndoCount() : 0, router_->PendingStrokeName());
  panes_[kCodePane]->setText(QString::fromStdString(p.characterCode));
  panes_[kUndoPane]->setText(QString::fromStdString(p.undoDepth));
  panes_[kPositionPane]->setText(QString::fromStdString(p.position));
  panes_[kAttachmentPane]->setText(QString::fromStdString(p.attachments));
  // The attachment pane is hidden whenever its text is empty.
  panes_[kAttachmentPane]->setVisible(!p.attachments.empty());
}

QString MainWindow::PaneText(Pane pane) const {
  // An index out of range or a pane not yet created gives an empty string.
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
  menus_->RefreshStates();
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // An unmodified document closes without a question. A CloseCommand that returns false keeps the
  // window open by ignoring the event.
  if (doc_->IsModified() && !doc_->CloseCommand(false)) {
    e->ignore();
    return;
  }
  doc_->CloseFile();
  e->accept();
}

namespace {

std::vector<std::string> DroppedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  // Null data or data without URLs gives an empty list; URLs that are not local files are skipped.
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
  // A drag is accepted only when it carries at least one local file, so anything else is not
  // offered for dropping.
  if (!DroppedFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
  const std::vector<std::string> paths = DroppedFiles(e->mimeData());
  if (paths.empty()) return;
  e->acceptProposedAction();
  // Each dropped path is opened in turn, in the order the drag listed them.
  for (const std::string& path : paths) OpenChosenFile(*this, path);
}

}  // namespace kibako::ui
