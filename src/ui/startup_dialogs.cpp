// The start dialog and the recent-file list dialog.
#include "ui/startup_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/startup_messages.h"

namespace kibako::ui {

namespace {

// Passes the view's size explicitly, so a view that does not end in a null byte is read only up to
// its length.
QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Only Cancel is wired here. Each caller connects `accepted` itself, so OK can first copy values
// into a model or simply accept.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

}  // namespace

StartFileDialog::StartFileDialog(app::StartFileDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Utf8(app::StartFileDialogModel::Caption()));
  auto* layout = new QVBoxLayout(this);
  // The four buttons appear in this fixed order. They share one parent, so Qt's auto-exclusive
  // radio buttons let only one of them be checked.
  for (app::StartFileChoice c : {app::StartFileChoice::LastDataFile, app::StartFileChoice::DataFile,
                                 app::StartFileChoice::TextFile, app::StartFileChoice::RecentList}) {
    auto* button = new QRadioButton(Utf8(app::StartFileDialogModel::Label(c)), this);
    button->setEnabled(model.IsEnabled(c));
    // The button of the model's current choice starts checked, whether or not it is enabled.
    button->setChecked(model.choice == c);
    if (c == app::StartFileChoice::LastDataFile && !model.lastFile.empty()) {
      button->setToolTip(QString::fromStdString(model.lastFile));
    }
    layout->addWidget(button);
    buttons_[c] = button;
  }
  dontShow_ = new QCheckBox(Utf8(app::StartFileDialogModel::DontShowLabel()), this);
  dontShow_->setChecked(model.dontShowAgain);
  layout->addWidget(dontShow_);
  QDialogButtonBox* box = OkCancel(this);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &StartFileDialog::Ok);
}

void StartFileDialog::Ok() {
  for (const auto& [c, button] : buttons_) {
    // A choice is written only if its button is both checked and enabled. If the checked button is
    // disabled, `model_.choice` keeps its earlier value.
    if (button->isChecked() && button->isEnabled()) model_.choice = c;
  }
  // The check box is copied on every OK, whichever choice is made.
  model_.dontShowAgain = dontShow_->isChecked();
  accept();
}

RecentListDialog::RecentListDialog(const std::vector<std::string>& paths, QWidget* parent)
    : QDialog(parent), paths_(paths) {
  setWindowTitle(QString::fromUtf8(app::kRecentListCaption));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  for (const std::string& p : paths_) list_->addItem(QString::fromStdString(p));
  // Selects the first, newest entry, so OK without a click chooses it. An empty list gets no
  // current row, and chosen() then returns nullopt.
  if (!paths_.empty()) list_->setCurrentRow(0);
  list_->setMinimumWidth(420);
  layout->addWidget(list_);
  QDialogButtonBox* box = OkCancel(this);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // A double click makes the clicked item current before accepting, so chosen() returns that item.
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::optional<std::string> RecentListDialog::chosen() const {
  const int row = list_->currentRow();
  // Maps the row back to the stored path. A row of -1, when nothing is current, yields nullopt.
  if (row < 0 || static_cast<size_t>(row) >= paths_.size()) return std::nullopt;
  return paths_[static_cast<size_t>(row)];
}

}  // namespace kibako::ui
