// The dialogs of start-up: "ファイルの選択" over its model, and the list "最近使ったファイル".
#pragma once

#include <QDialog>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/startup_plan.h"

class QCheckBox;
class QListWidget;
class QRadioButton;

namespace kibako::ui {

// "ファイルの選択" (`CTextOrKmm`): the four ways to a file and "次回からこのダイアログを表示しない".
// OK puts the choice and the check box into the model.
class StartFileDialog : public QDialog {
  Q_OBJECT
 public:
  StartFileDialog(app::StartFileDialogModel& model, QWidget* parent = nullptr);
  QRadioButton* choiceButton(app::StartFileChoice c) const { return buttons_.at(c); }
  QCheckBox* dontShowBox() const { return dontShow_; }
  void Ok();

 private:
  app::StartFileDialogModel& model_;
  std::map<app::StartFileChoice, QRadioButton*> buttons_;
  QCheckBox* dontShow_;
};

// "最近使ったファイル" (`CRecentList`): the paths of the recent-file list, newest first; OK or a
// double click chooses one.
class RecentListDialog : public QDialog {
  Q_OBJECT
 public:
  RecentListDialog(const std::vector<std::string>& paths, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  // The chosen path; nullopt when none is selected.
  std::optional<std::string> chosen() const;

 private:
  std::vector<std::string> paths_;
  QListWidget* list_;
};

}  // namespace kibako::ui
