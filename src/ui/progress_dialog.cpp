// The progress window of long operations, with its stop button.
#include "ui/progress_dialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "search/data_search_messages.h"

namespace kibako::ui {

namespace {

// Events are pumped at most this often (the operation calls back much more often on fast disks).
constexpr qint64 kPumpIntervalMs = 30;

}  // namespace

ProgressDialog::ProgressDialog(const QString& caption, const QString& countLabel, const QString& stopLabel,
                               QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  setModal(true);
  auto* layout = new QGridLayout(this);
  percent_ = new QLabel(QStringLiteral("0 %"), this);
  countName_ = new QLabel(countLabel, this);
  count_ = new QLabel(QStringLiteral("0"), this);
  count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // An empty count label hides both the name and the number.
  countName_->setVisible(!countLabel.isEmpty());
  count_->setVisible(!countLabel.isEmpty());
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  stop_ = new QPushButton(stopLabel, this);
  layout->addWidget(percent_, 0, 0);
  layout->addWidget(countName_, 0, 1);
  layout->addWidget(count_, 0, 2);
  layout->addWidget(bar_, 1, 0, 1, 3);
  layout->addWidget(stop_, 2, 0, 1, 3, Qt::AlignHCenter);
  // The button only sets the flag; the operation sees it at its next Step().
  connect(stop_, &QPushButton::clicked, this, [this] { stopped_ = true; });
  setMinimumWidth(320);
  // The timer starts here, so the first pump waits until 30 ms after construction.
  sincePump_.start();
}

// The dialog is created with `new`; Qt deletes it with `parent`, and with a null parent the caller
// must delete it.
ProgressDialog* ProgressDialog::ForSearch(QWidget* parent) {
  return new ProgressDialog(QString::fromUtf8(search::msg::kMeterCaption), QString::fromUtf8(search::msg::kMeterHits),
                            QString::fromUtf8(search::msg::kMeterStop), parent);
}

bool ProgressDialog::Step(uint64_t done, uint64_t total) {
  // 30 of 120 gives 25 %; a zero total leaves the percentage as it was but still pumps.
  if (total != 0) SetPercent(static_cast<int>(std::min<uint64_t>(done, total) * 100 / total));
  Pump();
  return !stopped_;
}

void ProgressDialog::Notify(uint16_t hits, int percent) {
  count_->setText(QString::number(hits));
  SetPercent(percent);
  Pump();
}

QString ProgressDialog::countText() const { return count_->text(); }

// Unlike QDialog::reject(), this does not close the window: the operation stops at its next step
// and its caller takes the dialog down.
void ProgressDialog::reject() { stopped_ = true; }

void ProgressDialog::SetPercent(int percent) {
  // Notify() passes the caller's percentage unchecked, so it is kept to 0..100 here.
  percent = std::clamp(percent, 0, 100);
  bar_->setValue(percent);
  percent_->setText(QStringLiteral("%1 %").arg(percent));
}

void ProgressDialog::Pump() {
  // Calls within 30 ms of the last pump return at once, so a stop press is only seen after the
  // next pump that handles it.
  if (sincePump_.elapsed() < kPumpIntervalMs) return;
  sincePump_.restart();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace kibako::ui
