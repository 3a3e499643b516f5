// The dialogs of keyword and title entry: the modeless "索引・表題入力" over its session on the
// document, the keyword dictionary's list, and the input of 索引一括入力・置換.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_prompt.h"
#include "app/document.h"
#include "app/keyword_commands.h"
#include "app/keyword_entry_session.h"
#include "platform/profile_store.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kibako::ui {

// "索引・表題入力": shows the session's model and forwards every edit and button to it. Deleted
// when closed; closing hands changed fields to the record (the document stays modified).
class KeywordEntryDialog : public QDialog {
  Q_OBJECT

 public:
  using Button = app::KeywordEntryModel::Button;
  // What the dialog asks of the window: a registered string and a dictionary entry to insert
  // (CP932); nullopt when nothing was chosen.
  struct Pickers {
    std::function<std::optional<std::string>()> registeredString;
    std::function<std::optional<std::string>()> dictionaryEntry;
  };

  // Every reference outlives the dialog, or Detach() is called before the document goes.
  KeywordEntryDialog(app::CUmeDoc& doc, platform::ProfileStore& profile, app::AppPrompt& prompt,
                     Pickers pickers, QWidget* parent = nullptr);
  ~KeywordEntryDialog() override;

  // Ends the ties to the document (it is about to be destroyed) and closes the dialog.
  void Detach();
  // Shows the record again when it changed from elsewhere (the periodic check calls this).
  void Sync();

  app::KeywordEntrySession* session() const { return session_.get(); }
  QLineEdit* titleField() const { return title_; }
  QLineEdit* keywordField(int i) const { return fields_[i]; }
  QLabel* numberLabel(int i) const { return numbers_[i]; }
  QLineEdit* fileNameField() const { return fileName_; }
  QLabel* registrantLabel() const { return registrant_; }
  QLabel* datesLabel() const { return dates_; }
  QPushButton* button(Button b) const;
  QCheckBox* titleFromBodyBox() const { return titleFromBody_; }
  QCheckBox* autoDateBox() const { return autoDate_; }
  QRadioButton* alwaysButton() const { return always_; }
  QRadioButton* whenEmptyButton() const { return whenEmpty_; }
  // The keyword field the date, string and dictionary buttons act on: the last one focused.
  std::optional<int> currentField() const { return currentField_; }

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowModel();
  void FocusFirstEmpty();
  // A field's text typed by the user, as CP932; false (and a message) when it holds a character
  // that code page 932 cannot hold.
  bool TakeText(QLineEdit* field, std::string* cp932);
  void TitleEdited();
  void FileNameEdited();
  void FieldEdited(int i);
  void ToggleDate();
  void InsertEntry(const std::optional<std::string>& cp932);
  void OptionsChanged();
  void Refresh();

  app::CUmeDoc* doc_;
  app::AppPrompt& prompt_;
  Pickers pickers_;
  std::unique_ptr<app::KeywordEntrySession> session_;
  QLineEdit* title_;
  std::array<QLineEdit*, app::KeywordEntryModel::kVisibleFields> fields_{};
  std::array<QLabel*, app::KeywordEntryModel::kVisibleFields> numbers_{};
  QLineEdit* fileName_;
  QLabel* registrant_;
  QLabel* dates_;
  std::vector<std::pair<Button, QPushButton*>> buttons_;
  QCheckBox* titleFromBody_;
  QCheckBox* autoDate_;
  QRadioButton* always_;
  QRadioButton* whenEmpty_;
  QTimer* syncTimer_;
  std::optional<int> currentField_;
};

// The keyword dictionary's entries (CP932) to choose one from.
class KeywordDictionaryDialog : public QDialog {
  Q_OBJECT

 public:
  KeywordDictionaryDialog(const std::vector<std::string>& entries, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  // The row chosen, or nullopt.
  std::optional<int> chosen() const;

 private:
  QListWidget* list_;
};

// "索引一括入力": the line of input over BulkKeywordDialogModel. OK takes the text as CP932 (a
// character code page 932 cannot hold is named and the dialog stays open).
class BulkKeywordInputDialog : public QDialog {
  Q_OBJECT

 public:
  BulkKeywordInputDialog(app::BulkKeywordDialogModel& model, platform::UserPrompt& prompt,
                         QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }
  void accept() override;

 private:
  app::BulkKeywordDialogModel& model_;
  platform::UserPrompt& prompt_;
  QLineEdit* field_;
};

}  // namespace kibako::ui
