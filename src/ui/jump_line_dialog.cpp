// The dialog of 任意の行へジャンプ.
#include "ui/jump_line_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

constexpr char kJumpLineCaption[] = "任意の行へジャンプ";
constexpr char kJumpLineLabel[] = "移動する行番号：";

}  // namespace

JumpLineDialog::JumpLineDialog(int current, int last, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kJumpLineCaption));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QString::fromUtf8(kJumpLineLabel), this));
  field_ = new QSpinBox(this);
  // The body holds at most 32000 lines; the logic clamps again whatever comes back.
  const int top = std::max(last, 1);
  field_->setRange(1, top);
  field_->setValue(std::clamp(current, 1, top));
  row->addWidget(field_);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(kCancelLabel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // A number still being typed counts as entered.
    field_->interpretText();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  field_->selectAll();
}

int JumpLineDialog::number() const { return field_->value(); }

}  // namespace kibako::ui
