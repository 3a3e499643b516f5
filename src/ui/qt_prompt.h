// QtPrompt: the application prompt shown with Qt message boxes, file dialogs and the small
// dialogs of prompt_dialogs.h.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/app_prompt.h"
#include "editor/date_insert.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace kibako::ui {

// The Qt file-dialog filter for a filter of the form "name|pattern|name|pattern||": one entry
// "name (patterns)" per pair, patterns split at ';', each pattern also in lower case when it
// differs (file names on this system are case-sensitive). An empty filter gives "".
QString FileDialogFilter(const std::string& pipeFilter);

class QtPrompt final : public app::AppPrompt {
 public:
  // `parent` owns the dialogs while they are shown (may be null); `statusSink` receives the
  // status-bar texts.
  explicit QtPrompt(QWidget* parent = nullptr, std::function<void(const QString&)> statusSink = {});

  void SetParent(QWidget* parent) { parent_ = parent; }
  void SetStatusSink(std::function<void(const QString&)> sink) { statusSink_ = std::move(sink); }

  void Message(platform::MessageKind kind, std::string_view text) override;
  platform::Answer Ask(const platform::Question& question) override;
  std::optional<std::string> AskFilePath(const platform::FilePathRequest& request) override;
  std::optional<app::NewRecordChoice> AskNewRecord() override;
  std::optional<int> AskRecordNumber(int current) override;
  std::optional<int> AskLineNumber(int current, int last) override;
  std::optional<app::UserNameResult> AskUserName(const app::UserNameRequest& request) override;
  std::optional<std::string> AskPassword(bool confirmMode) override;
  bool RunQuitRequest(app::QuitRequestModel& model) override;
  bool RunDateDialog(editor::DateInsertDialogModel& model) override;
  std::optional<size_t> ChooseRegisteredString(const std::vector<std::string>& strings) override;
  void StatusText(std::string_view text) override;
  void Beep() override;

 private:
  QPointer<QWidget> parent_;
  std::function<void(const QString&)> statusSink_;
};

// "日付の挿入" over DateInsertDialogModel: the date, the format and, with the era format, the era's
// name and first year; OK shows the model's message and stays open when it gives one.
class DateInsertDialog : public QDialog {
  Q_OBJECT
 public:
  DateInsertDialog(editor::DateInsertDialogModel& model, platform::UserPrompt& prompt, QWidget* parent = nullptr);
  QSpinBox* yearField() const { return year_; }
  QSpinBox* monthField() const { return month_; }
  QSpinBox* dayField() const { return day_; }
  QComboBox* formatField() const { return format_; }
  QLineEdit* eraNameField() const { return eraName_; }
  QLineEdit* eraFirstYearField() const { return eraFirstYear_; }
  void accept() override;

 private:
  void TakeFields();
  void UpdateEnabled();

  editor::DateInsertDialogModel& model_;
  platform::UserPrompt& prompt_;
  QSpinBox* year_;
  QSpinBox* month_;
  QSpinBox* day_;
  QComboBox* format_;
  QLineEdit* eraName_;
  QLineEdit* eraFirstYear_;
};

// "登録文字列入力": one of the registered strings (CP932) to insert.
class RegisteredStringDialog : public QDialog {
  Q_OBJECT
 public:
  RegisteredStringDialog(const std::vector<std::string>& strings, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  // The chosen string's index; nullopt when none is selected.
  std::optional<size_t> choice() const;

 private:
  QListWidget* list_;
};

}  // namespace kibako::ui
