// "任意の行へジャンプ": the small dialog that asks for the line number to move the cursor to.
#pragma once

#include <QDialog>

class QSpinBox;

namespace kibako::ui {

// The field takes line numbers 1..last (display lines, as the status bar counts them) and starts
// at `current`, selected, so that typing replaces it.
class JumpLineDialog : public QDialog {
  Q_OBJECT
 public:
  JumpLineDialog(int current, int last, QWidget* parent = nullptr);
  int number() const;
  QSpinBox* field() const { return field_; }

 private:
  QSpinBox* field_;
};

}  // namespace kibako::ui
