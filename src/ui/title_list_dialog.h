// TitleListDialog: "表題一覧" over search::TitleListModel: one line per record of the current set,
// removal and restoration of lines, 絞り込み, 検索, 統計処理, the check box of the list after a
// search, OK and cancel.
#pragma once

#include <QDialog>
#include <functional>

#include "app/search_commands.h"
#include "platform/user_prompt.h"
#include "search/title_list_model.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace kibako::ui {

class TitleListDialog : public QDialog {
  Q_OBJECT

 public:
  // `statistics` runs 文字頻度検索 over the current set while the list stays open (may be empty).
  TitleListDialog(search::TitleListModel& model, platform::UserPrompt& prompt, bool listAfterSearch,
                  std::function<void()> statistics, QWidget* parent = nullptr);

  // What the user chose; valid after the dialog closed.
  const app::TitleListChoice& choice() const { return choice_; }
  bool listAfterSearch() const;

  QListWidget* list() const { return list_; }
  QPushButton* removeButton() const { return remove_; }
  QPushButton* restoreButton() const { return restore_; }
  QPushButton* narrowButton() const { return narrow_; }
  QPushButton* searchButton() const { return search_; }
  QPushButton* statisticsButton() const { return statistics_; }
  QCheckBox* listAfterSearchBox() const { return listAfter_; }

  void RemoveSelected();
  void Restore();
  void Narrow();
  void Ok();

 private:
  void Fill(int current);
  std::vector<size_t> SelectedRows() const;

  search::TitleListModel& model_;
  platform::UserPrompt& prompt_;
  QListWidget* list_;
  QPushButton* remove_;
  QPushButton* restore_;
  QPushButton* narrow_;
  QPushButton* search_;
  QPushButton* statistics_;
  QCheckBox* listAfter_;
  app::TitleListChoice choice_;
};

}  // namespace kibako::ui
