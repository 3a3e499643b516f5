// DataSearchDialog: "データ検索" over search::SearchDialogModel: fourteen key fields with their
// three-state type buttons, the count of ordinary keys, targets, methods, the required matches,
// the options, 日付入力, 前回, 特殊設定 and, outside the simple mode, the pickers.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/user_prompt.h"
#include "search/char_frequency.h"
#include "search/search_dialog_model.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kibako::ui {

class DataSearchDialog : public QDialog {
  Q_OBJECT

 public:
  // Today's date as (year, month, day), for 日付入力; the system date when not given.
  using Today = std::function<std::array<int, 3>()>;
  // Shows a modal dialog on top (特殊設定) and returns its result; QDialog::exec when not given.
  using Runner = std::function<int(QDialog&)>;
  // What 文字列(M) and 辞書(J) pick (CP932 text; nullopt when nothing was picked). A button
  // without its picker stays disabled.
  struct Pickers {
    std::function<std::optional<std::string>()> registeredString;
    std::function<std::optional<std::string>()> dictionaryEntry;
  };

  DataSearchDialog(search::SearchDialogModel& model, platform::UserPrompt& prompt, QWidget* parent = nullptr,
                   Today today = {}, Runner runner = {}, Pickers pickers = {});

  QLineEdit* keyField(int i) const { return keys_[i]; }
  QPushButton* typeButton(int i) const { return types_[i]; }
  QLabel* ordinaryCountLabel() const { return ordinaryCount_; }
  QPushButton* button(search::SearchDialogButton b) const;
  QButtonGroup* targets() const { return targets_; }
  QButtonGroup* methods() const { return methods_; }
  QComboBox* requiredMatches() const { return required_; }
  QCheckBox* caseBox() const { return case_; }
  QCheckBox* listAfterSearchBox() const { return listAfter_; }
  QCheckBox* strictBox() const { return strict_; }

  // 検索(S): hands every field to the model; a refusal is shown and the dialog stays open.
  void Search();
  // 日付入力(D) on the key field that had the focus last.
  void ToggleDate();
  // 文字列(M) and 辞書(J): the picked text goes into the key field that had the focus last, at
  // its cursor (not into a date field).
  void InsertPicked(const std::optional<std::string>& cp932);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadFromModel();
  void RefreshCount();
  void Previous();
  void Special();

  search::SearchDialogModel& model_;
  platform::UserPrompt& prompt_;
  Today today_;
  Runner runner_;
  Pickers pickers_;
  std::array<QLineEdit*, search::kMaxKeys> keys_{};
  std::array<QPushButton*, search::kMaxKeys> types_{};
  std::array<QPushButton*, 8> buttons_{};
  QLabel* ordinaryCount_;
  QButtonGroup* targets_;
  QButtonGroup* methods_;
  QComboBox* required_;
  QCheckBox* case_;
  QCheckBox* listAfter_;
  QCheckBox* strict_;
  int lastKeyField_ = 0;
};

// "文字頻度検索": the word to count, from an editable list of the last search keys; a word with a
// character code page 932 lacks is refused with a message. True on OK with a word.
bool AskCharFrequency(search::CharFrequencyDialogModel& model, platform::UserPrompt& prompt, QWidget* parent,
                      const std::function<int(QDialog&)>& run = {});

// "特殊設定": how full-text search treats binary data (0, 1, 2 as BinSerachOpt); true on OK.
bool AskBinaryOption(int& option, QWidget* parent, const std::function<int(QDialog&)>& run = {});

}  // namespace kibako::ui
