// The dialog "整列標識入力" over search::SortDialogModel: five sort marks, the direction and the
// output.
#pragma once

#include <QDialog>
#include <array>

#include "platform/user_prompt.h"
#include "search/keyword_sort.h"

class QLineEdit;
class QRadioButton;

namespace kibako::ui {

// A mark with a character that code page 932 cannot hold.
inline constexpr char kMsgSortMarkNotInCp932[] =
    "整列標識にシフトJIS (CP932) で表せない文字が含まれています";

// Shows the model's marks and choices; OK hands the fields to the model (each mark cut to 32
// bytes without splitting a character) and closes, unless a mark holds a character outside
// code page 932 (a message, and the dialog stays open).
class SortMarkDialog : public QDialog {
  Q_OBJECT
 public:
  SortMarkDialog(search::SortDialogModel& model, platform::UserPrompt& prompt, QWidget* parent = nullptr);

  QLineEdit* markField(size_t index) const { return marks_[index]; }
  QRadioButton* ascendingButton() const { return ascending_; }
  QRadioButton* descendingButton() const { return descending_; }
  QRadioButton* memoryButton() const { return memory_; }
  QRadioButton* fileButton() const { return file_; }
  // OK: as the button does.
  void Ok();

 private:
  search::SortDialogModel& model_;
  platform::UserPrompt& prompt_;
  std::array<QLineEdit*, search::kSortMarkCount> marks_{};
  QRadioButton* ascending_;
  QRadioButton* descending_;
  QRadioButton* memory_;
  QRadioButton* file_;
};

}  // namespace kibako::ui
