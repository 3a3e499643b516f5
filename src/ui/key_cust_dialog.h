// The key customisation dialog ("キーの設定") and its key entry dialog ("キー設定") with the field
// that takes key strokes as they are pressed.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <optional>

#include "app/key_cust_dialog_model.h"
#include "platform/profile_store.h"
#include "platform/user_prompt.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kibako::ui {

// The key-capturing field: every key pressed in it (with Shift, Ctrl and Alt) goes to the model
// instead of being typed; the field shows the binding's names. Tab, Esc and Return keep their
// dialog meaning (focus, cancel, OK): the dialog's buttons enter them.
class KeyCaptureField : public QLineEdit {
  Q_OBJECT
 public:
  KeyCaptureField(app::KeyCKeyDialogModel& model, QWidget* parent = nullptr);
  // Shows the model's binding.
  void Refresh();

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  app::KeyCKeyDialogModel& model_;
};

// "キー設定": the prompt, the field, the buttons Tab, Esc, Ret and 取り消し(&C), OK and ｷｬﾝｾﾙ.
class KeyEntryDialog : public QDialog {
  Q_OBJECT
 public:
  KeyEntryDialog(app::KeyCKeyDialogModel& model, QWidget* parent = nullptr);
  KeyCaptureField* field() const { return field_; }
  QPushButton* tabButton() const { return tab_; }
  QPushButton* escButton() const { return esc_; }
  QPushButton* retButton() const { return ret_; }
  QPushButton* clearButton() const { return clear_; }

 private:
  KeyCaptureField* field_;
  QPushButton* tab_;
  QPushButton* esc_;
  QPushButton* ret_;
  QPushButton* clear_;
};

// "キーの設定" over its KeyCustDialogModel on the process's table. OK stays open on a conflict;
// ｷｬﾝｾﾙ (or closing) restores the table.
class KeyCustDialog : public QDialog {
  Q_OBJECT
 public:
  // Asks for a binding starting at the given one: the key entry dialog (tests replace it);
  // nullopt: cancelled.
  using AskBinding = std::function<std::optional<app::KeyBinding>(app::KeyBinding)>;

  // Requires: `bindings`, `prompt` and `profile` outlive the dialog.
  KeyCustDialog(app::CUmeCmd& bindings, platform::UserPrompt& prompt, platform::ProfileStore& profile,
                AskBinding askBinding = {}, QWidget* parent = nullptr);

  app::KeyCustDialogModel& model() { return model_; }
  QListWidget* list() const { return list_; }
  QComboBox* sections() const { return sections_; }
  QLabel* bindingLabel(int slot) const { return slot == 0 ? binding1_ : binding2_; }
  QLabel* resultLabel() const { return result_; }
  // 設定1変更 (slot 0) and 設定2変更 (slot 1), as the buttons do.
  void ChangeBinding(int slot);
  void Ok();

 protected:
  void reject() override;

 private:
  void Refresh();

  app::CUmeCmd& bindings_;
  app::KeyCustDialogModel model_;
  platform::UserPrompt& prompt_;
  platform::ProfileStore& profile_;
  AskBinding askBinding_;
  QComboBox* sections_;
  QListWidget* list_;
  QLabel* binding1_;
  QLabel* binding2_;
  QLabel* result_;
};

}  // namespace kibako::ui
