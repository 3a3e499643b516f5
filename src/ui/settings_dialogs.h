// The settings dialogs over their models: オプション設定, その他の設定, 画面色の設定, the editor
// font, メニュー形式の選択, 画面表示文字プロポーション, and the line width and tab stop of the
// open body.
#pragma once

#include <QDialog>
#include <QFont>
#include <functional>
#include <map>
#include <optional>

#include "app/color_settings.h"
#include "app/line_width_dialog_model.h"
#include "app/menu_kind.h"
#include "app/option_dialog_model.h"
#include "app/other_settings_dialog_model.h"
#include "app/settings_commands.h"
#include "app/view_display_commands.h"
#include "platform/profile_store.h"
#include "platform/user_prompt.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kibako::ui {

// The stored editor font as a QFont for the font dialog, and the dialog's choice back as the
// stored fields (the height as a negative pixel height, as the store keeps it).
QFont FontFromSettings(const app::FontSettings& settings);
app::FontSettings SettingsFromFont(const QFont& font, int logicalDpi);

// The font dialog: scalable fonts only (the editor zooms by percent), starting at `current`.
// nullopt: cancelled.
std::optional<app::FontSettings> AskEditorFont(const app::FontSettings& current, QWidget* parent);

// "オプション設定": check boxes, the four numeric fields typed as text, the choices, and the buttons
// that open the font, key, colour and other-settings dialogs. "一時" and "記憶" validate first:
// the model's message is shown and the dialog stays open.
class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // What the four buttons open; each hook edits the model's settings (the key hook edits the
  // bindings on its own). Empty hooks disable their buttons.
  struct Hooks {
    std::function<void(app::OptionDialogModel&)> font;
    std::function<void()> keys;
    std::function<void(app::OptionDialogModel&)> colors;
    std::function<void(app::OptionDialogModel&)> other;
  };

  OptionsDialog(app::OptionDialogModel& model, platform::UserPrompt& prompt, Hooks hooks, QWidget* parent = nullptr);
  app::OptionsChoice choice() const { return choice_; }

  QLineEdit* numericField(app::OptionField field) const;
  QCheckBox* checkBox(app::OptionField field) const;
  QPushButton* applyOnceButton() const { return once_; }
  QPushButton* storeButton() const { return store_; }
  // "一時" (Temporary) and "記憶" (Store), as the buttons do.
  void Finish(app::OptionsChoice choice);

 private:
  void ToModel();

  app::OptionDialogModel& model_;
  platform::UserPrompt& prompt_;
  Hooks hooks_;
  std::map<app::OptionField, QCheckBox*> checks_;
  std::map<app::OptionField, QLineEdit*> numbers_;
  std::map<int, QRadioButton*> scrModes_;
  QComboBox* prop_;
  QComboBox* lineSpacing_;
  QPushButton* once_;
  QPushButton* store_;
  app::OptionsChoice choice_ = app::OptionsChoice::Cancel;
};

// "その他の設定": the character lists, the automatic-save folder with 参照, the extra file types.
// OK validates (the message shown, the dialog stays open).
class OtherSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  OtherSettingsDialog(app::OtherSettingsDialogModel& model, platform::UserPrompt& prompt, QWidget* parent = nullptr);
  QLineEdit* field(app::OtherSettingsField f) const { return fields_.at(f); }
  void Ok();

 private:
  void ToModel();

  app::OtherSettingsDialogModel& model_;
  platform::UserPrompt& prompt_;
  std::map<app::OtherSettingsField, QLineEdit*> fields_;
};

// "画面色の設定": one button per colour with its swatch, 標準色(&S), 注意(&W), OK and ｷｬﾝｾﾙ.
class ColorDialog : public QDialog {
  Q_OBJECT
 public:
  // `pick` chooses a colour starting at the given one (the platform colour dialog; tests replace
  // it); nullopt: cancelled.
  using ColorPicker = std::function<std::optional<app::ColorRef>(app::ColorRef)>;
  ColorDialog(app::ColorDialogModel& model, platform::UserPrompt& prompt, ColorPicker pick = {},
              QWidget* parent = nullptr);
  QPushButton* targetButton(app::ColorTarget t) const { return buttons_.at(t); }
  QPushButton* resetButton() const { return reset_; }

 private:
  void Refresh();

  app::ColorDialogModel& model_;
  std::map<app::ColorTarget, QPushButton*> buttons_;
  QPushButton* reset_;
};

// "メニュー形式の選択": standard or extended, standard preselected.
class MenuSelDialog : public QDialog {
  Q_OBJECT
 public:
  MenuSelDialog(app::MenuSelDialogModel& model, QWidget* parent = nullptr);

 private:
  app::MenuSelDialogModel& model_;
};

// "画面表示文字プロポーション": "画面表示する文字のズーム率" over a list of rates with "%", the
// window's rate preselected; OK puts the chosen rate into the model.
class ZoomDialog : public QDialog {
  Q_OBJECT
 public:
  ZoomDialog(app::ZoomDialogModel& model, QWidget* parent = nullptr);
  QComboBox* list() const { return list_; }
  void Ok();

 private:
  app::ZoomDialogModel& model_;
  QComboBox* list_;
};

// "１行の文字数変更": the width as typed and 初期値として記憶(&S); OK validates.
class LineWidthDialog : public QDialog {
  Q_OBJECT
 public:
  LineWidthDialog(app::LineWidthDialogModel& model, platform::UserPrompt& prompt, QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }
  QCheckBox* storeBox() const { return storeBox_; }
  bool storeAsDefault() const;
  void Ok();

 private:
  app::LineWidthDialogModel& model_;
  platform::UserPrompt& prompt_;
  QLineEdit* field_;
  QCheckBox* storeBox_;
};

// "タブストップの変更": a list of 1 to 16 and 初期値として記憶(&S), which stores at once.
class TabStopDialog : public QDialog {
  Q_OBJECT
 public:
  TabStopDialog(app::TabStopDialogModel& model, platform::ProfileStore& profile, platform::UserPrompt& prompt,
                QWidget* parent = nullptr);
  QComboBox* list() const { return list_; }

 private:
  app::TabStopDialogModel& model_;
  QComboBox* list_;
};

}  // namespace kibako::ui
