// The file check and progress dialogs.
#include "ui/maintenance_dialogs.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kibako::ui {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr char kCheckCaption[] = "木箱ファイルチェック";
constexpr char kBlocksLabel[] = "ブロック数";
constexpr char kRecordsLabel[] = "データ数";
constexpr char kReadErrorsLabel[] = "読み込みエラー";
constexpr char kLinkErrorsLabel[] = "リンクエラー";
constexpr char kProgressLabel[] = "チェック中のブロック";
constexpr char kResultLabel[] = "結果";
constexpr char kResultOk[] = "OK";
constexpr char kResultStopped[] = "中止";
constexpr char kStopButton[] = "中止(&C)";
constexpr char kCloseButton[] = "閉じる";

// Lets the dialog paint and its stop button be pressed between steps.
void PumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }

}  // namespace

// The dialog keeps a reference to `counters`, not a copy, so each Refresh() shows the values the
// running check has written so far; the counters must outlive the dialog.
FileCheckDialog::FileCheckDialog(const storage::CheckCounters& counters, QWidget* parent)
    : QDialog(parent), counters_(counters) {
  setWindowTitle(Q(kCheckCaption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto add = [&](const char* label) {
    auto* value = new QLabel(this);
    value->setMinimumWidth(80);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(Q(label), value);
    return value;
  };
  blocks_ = add(kBlocksLabel);
  records_ = add(kRecordsLabel);
  readErrors_ = add(kReadErrorsLabel);
  linkErrors_ = add(kLinkErrorsLabel);
  progress_ = add(kProgressLabel);
  result_ = add(kResultLabel);
  layout->addLayout(form);
  button_ = new QPushButton(Q(kCloseButton), this);
  layout->addWidget(button_);
  // The one button goes through reject(), so the same click stops a running check and closes the
  // dialog once the check is over.
  connect(button_, &QPushButton::clicked, this, &FileCheckDialog::reject);
  Refresh();
}

// The counters are read fresh on each call; this is the only place the labels are written.
void FileCheckDialog::Refresh() {
  blocks_->setText(QString::number(counters_.blocks));
  records_->setText(QString::number(counters_.records));
  readErrors_->setText(QString::number(counters_.readErrors));
  linkErrors_->setText(QString::number(counters_.linkErrors));
  progress_->setText(QString::number(counters_.progressBlock));
  // A finished check shows OK even if stop was pressed too late to matter; an unfinished check
  // shows the stopped text only after stop was asked, and a blank result while it runs.
  if (counters_.finished) {
    result_->setText(Q(kResultOk));
  } else if (stop_) {
    result_->setText(Q(kResultStopped));
  } else {
    result_->clear();
  }
}

// stop_ is cleared here so that an earlier stop press does not end a new check at its first step;
// the check reports back through Step(), which this dialog supplies as its Progress.
bool FileCheckDialog::RunCheck(const app::CheckWork& check) {
  running_ = true;
  stop_ = false;
  button_->setText(Q(kStopButton));
  // The button shows the stop label only while this call is under way.
  const bool done = check(*this);
  running_ = false;
  button_->setText(Q(kCloseButton));
  Refresh();
  return done;
}

void FileCheckDialog::Start(app::CheckWork check) {
  // A zero-delay single shot runs the check once the event loop entered by exec() starts, so the
  // dialog is already up and Step() can pump that loop; the work is moved into the lambda.
  QTimer::singleShot(0, this, [this, check = std::move(check)] { RunCheck(check); });
}

// The step numbers are ignored: what is shown comes from the shared counters.
bool FileCheckDialog::Step(uint64_t, uint64_t) {
  Refresh();
  PumpEvents();
  return !stop_;
}

void FileCheckDialog::reject() {
  // The check runs inside this dialog's event loop: stop it first, close once it has returned.
  if (running_) {
    stop_ = true;
    return;
  }
  QDialog::reject();
}

MaintenanceProgressDialog::MaintenanceProgressDialog(const QString& caption, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption);
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  count_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 1000);
  auto* stop = new QPushButton(Q(kStopButton), this);
  layout->addWidget(count_);
  layout->addWidget(bar_);
  layout->addWidget(stop);
  connect(stop, &QPushButton::clicked, this, &MaintenanceProgressDialog::Stop);
}

// The dialog is shown only on the first step, so nothing appears if the work asks a question or
// fails before stepping.
bool MaintenanceProgressDialog::Step(uint64_t done, uint64_t total) {
  if (!isVisible()) show();
  count_->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
  // Ten-thousandths of the bar's range: 250 of 1000 gives 250, 3 of 7 gives 3000 / 7 = 428; done
  // beyond total counts as total, and a zero total gives an empty bar.
  bar_->setValue(total == 0 ? 0 : static_cast<int>(std::min<uint64_t>(done, total) * 1000 / total));
  PumpEvents();
  return !stop_;
}

app::MaintenanceRunner MakeProgressRunner(QWidget* parent) {
  // QPointer turns null if the parent widget is destroyed before the runner is used, and the
  // dialog is then made without a parent.
  QPointer<QWidget> owner(parent);
  return [owner](std::string_view caption, const app::MaintenanceWork& work) {
    // The dialog lives on the stack only for the work; it is never run with exec(), and the work's
    // steps drive its events.
    MaintenanceProgressDialog dialog(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), owner);
    const bool ok = work(dialog);
    dialog.hide();
    return ok;
  };
}

app::FileCheckDialog MakeFileCheckDialog(QWidget* parent) {
  QPointer<QWidget> owner(parent);
  return [owner](const storage::CheckCounters& counters, const app::CheckWork& check) {
    FileCheckDialog dialog(counters, owner);
    // Start() only queues the check; exec() then runs it inside the dialog's own loop and keeps
    // the dialog open afterwards until the user closes it.
    dialog.Start(check);
    dialog.exec();
  };
}

}  // namespace kibako::ui
