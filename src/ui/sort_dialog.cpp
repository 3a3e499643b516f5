// The dialog "整列標識入力".
#include "ui/sort_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "platform/cp932.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

SortMarkDialog::SortMarkDialog(search::SortDialogModel& model, platform::UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt) {
  using Model = search::SortDialogModel;
  setWindowTitle(Q(Model::kCaption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // One field per mark, labelled (&1), (&2) and so on, so Alt with the digit focuses that field;
  // each mark's CP932 bytes are shown converted to UTF-8.
  for (size_t i = 0; i < marks_.size(); ++i) {
    auto* field = new QLineEdit(QString::fromStdString(platform::Cp932ToUtf8(model.request().marks[i])), this);
    auto* label = new QLabel(QStringLiteral("(&%1)").arg(i + 1), this);
    label->setBuddy(field);
    form->addRow(label, field);
    marks_[i] = field;
  }
  layout->addLayout(form);
  layout->addWidget(new QLabel(Q(Model::kHint), this));

  auto* choices = new QHBoxLayout;
  auto* direction = new QGroupBox(this);
  auto* directionLayout = new QVBoxLayout(direction);
  ascending_ = new QRadioButton(Q(Model::kAscending), direction);
  descending_ = new QRadioButton(Q(Model::kDescending), direction);
  directionLayout->addWidget(ascending_);
  directionLayout->addWidget(descending_);
  (model.request().descending ? descending_ : ascending_)->setChecked(true);
  auto* output = new QGroupBox(this);
  auto* outputLayout = new QVBoxLayout(output);
  memory_ = new QRadioButton(Q(Model::kMemory), output);
  file_ = new QRadioButton(Q(Model::kFile), output);
  outputLayout->addWidget(memory_);
  outputLayout->addWidget(file_);
  (model.request().toIndexFile ? file_ : memory_)->setChecked(true);
  choices->addWidget(direction);
  choices->addWidget(output);
  layout->addLayout(choices);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &SortMarkDialog::Ok);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  marks_[0]->setFocus();
}

void SortMarkDialog::Ok() {
  // All marks are converted into this local array before any reaches the model, so a mark that
  // fails leaves the model exactly as it was.
  std::array<std::string, search::kSortMarkCount> marks;
  for (size_t i = 0; i < marks_.size(); ++i) {
    const std::optional<std::string> cp932 = platform::Utf8ToCp932(marks_[i]->text().toStdString());
    if (!cp932) {
      prompt_.Message(platform::MessageKind::Warning, kMsgSortMarkNotInCp932);
      // The failing field gets the focus, so the user lands on the mark that needs changing.
      marks_[i]->setFocus();
      return;
    }
    marks[i] = *cp932;
  }
  for (size_t i = 0; i < marks.size(); ++i) model_.SetMark(i, marks[i]);
  model_.request().descending = descending_->isChecked();
  // Only the descending and file buttons are read; their partners mean false, since one button of
  // each pair is always checked.
  model_.request().toIndexFile = file_->isChecked();
  accept();
}

}  // namespace kibako::ui
