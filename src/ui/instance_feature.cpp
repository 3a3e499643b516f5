// The window's entry among the program's instances, the requests it receives through its socket,
// and the window commands that reach the other windows.
#include "ui/instance_feature.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QListWidget>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "app/command_table.h"
#include "app/document.h"
#include "ui/command_router.h"
#include "ui/main_window.h"

namespace kibako::ui {

namespace {

constexpr int kExitCommand = 405;             // 木箱の情報を終了
constexpr int kSaveAndCloseAllCommand = 406;  // すべてを保存して閉じる
constexpr int kWindowListCommand = 501;       // ｳｲﾝﾄﾞｳ一覧選択
constexpr int kNextWindowCommand = 503;       // 次のｳｲﾝﾄﾞｳ表示

// A stacking stamp for the window that has just come to the top.
int64_t TopStamp() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

QString CommandName(int id) {
  const app::CommandInfo* info = app::FindCommand(id);
  return info != nullptr ? QString::fromUtf8(info->name.data(), static_cast<qsizetype>(info->name.size())) : QString();
}

// The list of windows: one row per window, the present one chosen; double-click or OK chooses.
std::optional<int> RunWindowListDialog(QWidget* parent, const app::WindowListModel& model) {
  QDialog dialog(parent);
  dialog.setWindowTitle(CommandName(kWindowListCommand));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  for (const app::WindowListModel::Row& row : model.rows()) list->addItem(QString::fromStdString(row.text));
  list->setCurrentRow(model.initialRow());
  list->setMinimumWidth(420);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
  return list->currentRow();
}

}  // namespace

void InstallInstanceFeature(MainWindow& window) { new InstanceFeature(window); }

bool UntitledNumberInUseElsewhere(int n) {
  platform::InstanceDir folder(platform::InstanceDir::DefaultFolder());
  return app::UntitledNumberTaken(folder.List(), std::string(), n);
}

InstanceFeature::InstanceFeature(MainWindow& window)
    : QObject(&window), window_(window), dir_(platform::InstanceDir::DefaultFolder()), order_(TopStamp()) {
  app::CommandHandlers& handlers = window.router().executor().handlers();
  const auto bind = [&handlers, this](int id, void (InstanceFeature::*method)()) {
    handlers.Register(id, [this, method](const app::CommandCall&) {
      (this->*method)();
      return app::CommandOutcome::Done;
    });
  };
  bind(kWindowListCommand, &InstanceFeature::ChooseWindow);
  bind(kNextWindowCommand, &InstanceFeature::ShowNextWindow);
  bind(kExitCommand, &InstanceFeature::EndAll);
  bind(kSaveAndCloseAllCommand, &InstanceFeature::SaveAndCloseAll);

  connect(&window, &QWidget::windowTitleChanged, this, [this] { Publish(); });
  window.installEventFilter(this);
  Publish();
}

InstanceFeature::~InstanceFeature() {
  // The window (and its document) may be half gone: only the entry is touched here.
  delete notifier_;
  notifier_ = nullptr;
  dir_.Withdraw();
}

platform::InstanceEntry InstanceFeature::CurrentEntry() const {
  platform::InstanceEntry e;
  e.title = window_.windowTitle().toStdString();
  app::CUmeDoc& doc = window_.document();
  e.path = doc.path();
  e.untitledNumber = e.path.empty() && !doc.IsDataFile() ? app::UntitledNumberOfTitle(e.title) : 0;
  e.order = order_;
  e.minimized = window_.isMinimized();
  return e;
}

void InstanceFeature::Publish() {
  // The window drops its editor first when it is destroyed: its document goes with it.
  if (withdrawn_ || window_.editor() == nullptr) return;
  const platform::InstanceEntry entry = CurrentEntry();
  platform::InstanceStatus s = dir_.published() ? dir_.Update(entry) : dir_.Publish(entry);
  if (s.result == platform::InstanceResult::NotPublished) s = dir_.Publish(entry);
  // Without an entry the window still works; it is only unseen by the others.
  WatchSocket();
}

void InstanceFeature::WatchSocket() {
  const int fd = dir_.socketFd();
  if (notifier_ != nullptr && notifier_->socket() == fd) return;
  delete notifier_;
  notifier_ = nullptr;
  if (fd < 0) return;
  notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &InstanceFeature::ReadMessages);
}

void InstanceFeature::ReadMessages() {
  if (handling_) return;
  handling_ = true;
  // A question may run a nested event loop: no further requests until this one is done.
  if (notifier_ != nullptr) notifier_->setEnabled(false);
  for (const platform::InstanceMessage& m : dir_.Receive()) {
    if (const std::optional<app::InstanceRequest> request = app::DecodeInstanceRequest(m.text)) Handle(*request);
  }
  handling_ = false;
  if (notifier_ != nullptr) notifier_->setEnabled(true);
}

void InstanceFeature::Handle(app::InstanceRequest request) {
  // A question about unsaved changes is shown in this window: bring it to the user first.
  if (request != app::InstanceRequest::Activate && window_.document().IsModified()) BringToFront();
  switch (app::HandleInstanceRequest(window_.document(), request)) {
    case app::WindowAction::CloseWindow:
      // Closed from the event loop: the request may have arrived inside a handler of this window.
      QTimer::singleShot(0, &window_, [w = &window_] { w->close(); });
      break;
    case app::WindowAction::Activate:
      BringToFront();
      break;
    case app::WindowAction::Stay:
      break;
  }
}

void InstanceFeature::BringToFront() {
  window_.setWindowState((window_.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window_.show();
  window_.raise();
  window_.activateWindow();
  order_ = TopStamp();
  Publish();
}

void InstanceFeature::ChooseWindow() {
  const app::WindowListModel model(dir_.List(), dir_.id());
  if (model.rows().empty()) return;
  const std::optional<int> row = chooseRow ? chooseRow(model) : RunWindowListDialog(&window_, model);
  if (!row) return;
  if (const std::optional<std::string> id = model.Choose(*row)) {
    dir_.Send(*id, app::EncodeInstanceRequest(app::InstanceRequest::Activate));
  }
}

void InstanceFeature::ShowNextWindow() {
  const std::vector<platform::InstanceEntry> entries = dir_.List();
  for (const std::string& id : app::NextWindowCandidates(entries, dir_.id())) {
    // A window that has gone since the listing is passed over.
    if (!dir_.Send(id, app::EncodeInstanceRequest(app::InstanceRequest::Activate))) continue;
    order_ = app::StampBelowAll(entries);
    Publish();
    return;
  }
}

void InstanceFeature::EndAll() {
  dir_.SendToOthers(app::EncodeInstanceRequest(app::InstanceRequest::EndAll));
  QTimer::singleShot(0, &window_, [w = &window_] { w->close(); });
}

void InstanceFeature::SaveAndCloseAll() {
  dir_.SendToOthers(app::EncodeInstanceRequest(app::InstanceRequest::SaveAndCloseAll));
  Handle(app::InstanceRequest::SaveAndCloseAll);
}

bool InstanceFeature::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && window_.editor() != nullptr) {
    switch (event->type()) {
      case QEvent::WindowActivate:
        order_ = TopStamp();
        Publish();
        break;
      case QEvent::WindowStateChange:
        Publish();
        break;
      case QEvent::Hide:
        // A closed window leaves the list; a minimised one (a spontaneous hide) stays in it.
        if (!event->spontaneous() && !window_.isVisible()) {
          withdrawn_ = true;
          delete notifier_;
          notifier_ = nullptr;
          dir_.Withdraw();
        }
        break;
      case QEvent::Show:
        if (withdrawn_) {
          withdrawn_ = false;
          Publish();
        }
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kibako::ui
