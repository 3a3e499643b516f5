// The small modal dialogs of the application prompt, each bound to its dialog model where the
// logic has one: new record, record number, user name, password, quit request.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "app/app_prompt.h"
#include "app/quit_request_model.h"
#include "app/user_name_dialog_model.h"
#include "storage/record_cipher.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;

namespace kibako::ui {

// "新規編集": 新規画面(N), 現データ複写(S), ｷｬﾝｾﾙ.
class NewRecordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit NewRecordDialog(QWidget* parent = nullptr);
  std::optional<app::NewRecordChoice> choice() const { return choice_; }
  QPushButton* newScreenButton() const { return newScreen_; }
  QPushButton* copyButton() const { return copy_; }

 private:
  QPushButton* newScreen_;
  QPushButton* copy_;
  std::optional<app::NewRecordChoice> choice_;
};

// "任意のデータへ" ("移動するデータ番号："), starting at the current position.
class RecordNumberDialog : public QDialog {
  Q_OBJECT
 public:
  RecordNumberDialog(int current, QWidget* parent = nullptr);
  int number() const;
  QSpinBox* field() const { return field_; }

 private:
  QSpinBox* field_;
};

// "ユーザー名入力" over UserNameDialogModel: the field takes what the model's limit lets in.
class UserNameDialog : public QDialog {
  Q_OBJECT
 public:
  UserNameDialog(app::UserNameDialogModel& model, QWidget* parent = nullptr);
  QLineEdit* nameField() const { return name_; }
  QCheckBox* dontShowBox() const { return dontShow_; }

 private:
  app::UserNameDialogModel& model_;
  QLineEdit* name_;
  QCheckBox* dontShow_;
};

// "データの暗号化 / 解除" over storage::PasswordDialogModel: OK hands the field to the model,
// shows its message and label changes, and ends when the model is done.
class PasswordDialog : public QDialog {
  Q_OBJECT
 public:
  PasswordDialog(storage::PasswordDialogModel& model, platform::UserPrompt& prompt, QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }
  QLabel* label() const { return label_; }
  // OK: as the button does.
  void Ok();

 private:
  storage::PasswordDialogModel& model_;
  platform::UserPrompt& prompt_;
  QLabel* label_;
  QLineEdit* field_;
};

// "終了の要請" over QuitRequestModel: the other users' list, 通知する and ｷｬﾝｾﾙ, and the
// re-listing timer; it closes when the model is finished.
class QuitRequestDialog : public QDialog {
  Q_OBJECT
 public:
  QuitRequestDialog(app::QuitRequestModel& model, QWidget* parent = nullptr);

 protected:
  void reject() override;

 private:
  void Refresh();

  app::QuitRequestModel& model_;
  QListWidget* users_;
  QPushButton* notify_;
  QTimer* timer_;
};

}  // namespace kibako::ui
