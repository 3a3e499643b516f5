// The progress dialog of the sort and the similarity commands.
#include "ui/sort_progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QWidget>

#include "search/data_search_messages.h"

namespace kibako::ui {

namespace {

QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

OperationProgress::OperationProgress(QWidget* parent, std::string_view caption, std::string_view text,
                                     std::string_view stopLabel)
    : dialog_(std::make_unique<QProgressDialog>(parent)), text_(Q(text)) {
  dialog_->setWindowTitle(Q(caption));
  // Window modal: the parent window is blocked while the operation runs, but other windows are
  // not.
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setAutoClose(false);
  // With auto close and auto reset off, reaching 100 neither hides nor resets the dialog; it stays
  // until the object is destroyed.
  dialog_->setAutoReset(false);
  // Zero delay shows the dialog at once instead of waiting for the usual minimum duration.
  dialog_->setMinimumDuration(0);
  dialog_->setRange(0, 100);
  dialog_->setValue(0);
  if (stopLabel.empty()) {
    // Without a stop label there is no cancel button, so stopped_ stays false and Step always
    // returns true.
    dialog_->setCancelButton(nullptr);
  } else {
    dialog_->setCancelButtonText(Q(stopLabel));
  }
  QObject::connect(dialog_.get(), &QProgressDialog::canceled, [this] { stopped_ = true; });
  UpdateLabel();
  dialog_->show();
  Pump();
}

OperationProgress::~OperationProgress() {
  dialog_->hide();
}

void OperationProgress::UpdateLabel() {
  QString label = text_;
  if (!status_.isEmpty()) label += QStringLiteral("\n") + status_;
  if (!hits_.isEmpty()) label += QStringLiteral("\n") + hits_;
  dialog_->setLabelText(label);
}

void OperationProgress::Pump() {
  // Only what is pending now: a long operation must not wait for further events.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool OperationProgress::Step(uint64_t done, uint64_t total) {
  // A total of zero counts as finished. Example: done 3 of total 8 gives 300 / 8 = 37 percent.
  const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
  if (percent != dialog_->value()) dialog_->setValue(percent);
  // Events go through every few steps: often enough for the stop button, seldom enough to cost
  // nothing next to reading the records.
  if ((steps_++ & 3) == 0) Pump();
  return !stopped_;
}

void OperationProgress::Notify(uint16_t hits, int percent) {
  hits_ = Q(search::msg::kMeterHits) + QStringLiteral(" %1").arg(hits);
  UpdateLabel();
  // A percent outside 0 to 100, such as -1, updates the hit count but leaves the bar where it is.
  if (percent >= 0 && percent <= 100) dialog_->setValue(percent);
  Pump();
}

void OperationProgress::SetStatus(std::string_view status) {
  status_ = Q(status);
  UpdateLabel();
  Pump();
}

DeferredProgress::DeferredProgress(QWidget* parent, std::string caption, std::string text,
                                   std::string stopLabel)
    : parent_(parent), caption_(std::move(caption)), text_(std::move(text)), stopLabel_(std::move(stopLabel)) {}

std::unique_ptr<DeferredProgress> DeferredProgress::ForSearch(QWidget* parent) {
  return std::make_unique<DeferredProgress>(parent, search::msg::kMeterCaption, "", search::msg::kMeterStop);
}

OperationProgress& DeferredProgress::Get() {
  // The dialog is created on the first Get and reused by later calls, so a command that never
  // calls Get shows no progress at all.
  if (!progress_) progress_ = std::make_unique<OperationProgress>(parent_.data(), caption_, text_, stopLabel_);
  return *progress_;
}

}  // namespace kibako::ui
