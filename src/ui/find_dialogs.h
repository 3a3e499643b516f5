// The dialogs and panels of find, replace, marks, the outline jump and the dictionary replace,
// each bound to its model of the editor's find commands, and QtFindHost, the FindHost that
// shows them over the editor widget.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

#include "editor/find_commands.h"
#include "platform/user_prompt.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kibako::ui {

// A search string typed with a character that CP932 cannot hold.
inline constexpr char kMsgSearchNotInCp932[] =
    "検索文字列にシフトJIS (CP932) で表せない文字が含まれています";

// The CP932 bytes of a field's text; nullopt (with kMsgSearchNotInCp932 shown) when a character
// cannot be held.
std::optional<std::string> FieldToCp932(const QString& text, platform::UserPrompt& prompt);

// "文字列の検索" over SearchDialogModel: the string with its history, the direction, the case
// choice; 検索 is enabled only with a string.
class SearchDialog : public QDialog {
  Q_OBJECT
 public:
  SearchDialog(editor::SearchDialogModel& model, platform::UserPrompt& prompt, QWidget* parent = nullptr);
  QComboBox* searchField() const { return search_; }
  QRadioButton* upButton() const { return up_; }
  QRadioButton* downButton() const { return down_; }
  QCheckBox* ignoreCaseBox() const { return ignoreCase_; }
  QPushButton* searchButton() const { return ok_; }
  void accept() override;

 private:
  editor::SearchDialogModel& model_;
  platform::UserPrompt& prompt_;
  QComboBox* search_;
  QRadioButton* up_;
  QRadioButton* down_;
  QCheckBox* ignoreCase_;
  QPushButton* ok_;
};

// "文字列の置換" over ReplaceDialogModel.
class ReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  ReplaceDialog(editor::ReplaceDialogModel& model, platform::UserPrompt& prompt, QWidget* parent = nullptr);
  QComboBox* searchField() const { return search_; }
  QLineEdit* replacementField() const { return replacement_; }
  QRadioButton* upButton() const { return up_; }
  QRadioButton* downButton() const { return down_; }
  QCheckBox* ignoreCaseBox() const { return ignoreCase_; }
  QPushButton* searchButton() const { return ok_; }
  void accept() override;

 private:
  editor::ReplaceDialogModel& model_;
  platform::UserPrompt& prompt_;
  QComboBox* search_;
  QLineEdit* replacement_;
  QRadioButton* up_;
  QRadioButton* down_;
  QCheckBox* ignoreCase_;
  QPushButton* ok_;
};

// "検索マーク" over SearchMarkDialogModel (an empty string clears every mark).
class SearchMarkDialog : public QDialog {
  Q_OBJECT
 public:
  SearchMarkDialog(editor::SearchMarkDialogModel& model, const std::vector<std::string>& history,
                   platform::UserPrompt& prompt, QWidget* parent = nullptr);
  QComboBox* searchField() const { return search_; }
  QCheckBox* ignoreCaseBox() const { return ignoreCase_; }
  void accept() override;

 private:
  editor::SearchMarkDialogModel& model_;
  platform::UserPrompt& prompt_;
  QComboBox* search_;
  QCheckBox* ignoreCase_;
};

// "マーク一覧" over MarkListModel.
class MarkListDialog : public QDialog {
  Q_OBJECT
 public:
  MarkListDialog(editor::MarkListModel& model, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  QPushButton* upButton() const { return up_; }
  QPushButton* downButton() const { return down_; }

 private:
  void Refresh();

  editor::MarkListModel& model_;
  QListWidget* list_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* ok_;
};

// "市ジャンプ" over OutlineJumpModel: changing a marker or the rank lists the lines again.
class OutlineJumpDialog : public QDialog {
  Q_OBJECT
 public:
  OutlineJumpDialog(editor::OutlineJumpModel& model, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  QLineEdit* markerField(int rankIndex) const { return markers_[rankIndex]; }
  QComboBox* rankField() const { return rank_; }

 private:
  void Refresh();

  editor::OutlineJumpModel& model_;
  QListWidget* list_;
  QLineEdit* markers_[5] = {};
  QComboBox* rank_;
  QPushButton* ok_;
  bool refreshing_ = false;
};

// "辞書付一括置換オプション": the edited record or the found set.
class DictionaryOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  DictionaryOptionsDialog(editor::DictionaryOptionsModel& model, QWidget* parent = nullptr);
  QRadioButton* editedButton() const { return edited_; }
  QRadioButton* foundSetButton() const { return foundSet_; }
  void accept() override;

 private:
  editor::DictionaryOptionsModel& model_;
  QRadioButton* edited_;
  QRadioButton* foundSet_;
};

// "文字列検索": the panel that stays open after a search: 下, 上, 閉じる and the search string (or
// the not-found notice).
class SearchPanel : public QDialog {
  Q_OBJECT
 public:
  // `acted` runs after each button (the editor repaints).
  SearchPanel(editor::FindCommands& commands, std::function<void()> acted, QWidget* parent = nullptr);
  void Refresh();
  QPushButton* downButton() const { return down_; }
  QPushButton* upButton() const { return up_; }
  QPushButton* closeButton() const { return close_; }
  QLineEdit* textField() const { return text_; }

 protected:
  void reject() override;

 private:
  editor::FindCommands& commands_;
  std::function<void()> acted_;
  QPushButton* down_;
  QPushButton* up_;
  QPushButton* close_;
  QLineEdit* text_;
};

// "文字列置換": 置換, ｽｷｯﾌﾟ, 全置換, 上, 下, 閉じる over the commands' replace panel model.
class ReplacePanel : public QDialog {
  Q_OBJECT
 public:
  ReplacePanel(editor::FindCommands& commands, std::function<void()> acted, QWidget* parent = nullptr);
  void Refresh();
  QPushButton* button(editor::ReplacePanelButton b) const { return buttons_[static_cast<int>(b)]; }
  QLabel* textLabel() const { return text_; }

 protected:
  void reject() override;

 private:
  void Press(editor::ReplacePanelButton b);

  editor::FindCommands& commands_;
  std::function<void()> acted_;
  QPushButton* buttons_[6] = {};
  QLabel* text_;
};

// The find host of the editor widget. The modal dialogs run through a runner that tests may
// replace (it fills the dialog and accepts or rejects it); by default each is exec()uted.
class QtFindHost final : public editor::FindHost {
 public:
  using DialogRunner = std::function<int(QDialog&)>;

  // `parent` owns the dialogs and panels; `changed` runs after a panel's button moved the cursor
  // or changed the text, and when marks change.
  QtFindHost(QWidget* parent, platform::UserPrompt& prompt, std::function<void()> changed);
  ~QtFindHost() override;

  // The commands whose panels this host shows (set once, after both exist).
  void SetCommands(editor::FindCommands* commands) { commands_ = commands; }
  void SetDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

  bool RunSearchDialog(editor::SearchDialogModel& model) override;
  bool RunReplaceDialog(editor::ReplaceDialogModel& model) override;
  bool RunSearchMarkDialog(editor::SearchMarkDialogModel& model) override;
  bool RunMarkListDialog(editor::MarkListModel& model) override;
  bool RunOutlineJumpDialog(editor::OutlineJumpModel& model) override;
  bool RunDictionaryOptionsDialog(editor::DictionaryOptionsModel& model) override;
  void ShowSearchPanel(editor::SearchPanelModel& panel) override;
  void ShowReplacePanel(editor::ReplacePanelModel& panel) override;
  void PanelChanged() override;
  void MarksChanged(int32_t firstLine, int32_t lastLine) override;

  // The panels while they are open (null otherwise).
  SearchPanel* searchPanel() const { return searchPanel_; }
  ReplacePanel* replacePanel() const { return replacePanel_; }
  // The history of the search strings for the search-mark dialog (set by the owner).
  void SetHistory(const editor::StringHistory* history) { history_ = history; }

 private:
  bool Run(QDialog& dialog);

  QWidget* parent_;
  platform::UserPrompt& prompt_;
  std::function<void()> changed_;
  editor::FindCommands* commands_ = nullptr;
  const editor::StringHistory* history_ = nullptr;
  DialogRunner runner_;
  QPointer<SearchPanel> searchPanel_;
  QPointer<ReplacePanel> replacePanel_;
};

}  // namespace kibako::ui
