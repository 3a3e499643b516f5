// The dialogs of shared use beyond the prompt's: the user list ("ユーザー一覧").
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "app/share.h"
#include "platform/file.h"

class QListWidget;

namespace kibako::ui {

// "ユーザー一覧": the names of the slots in use, in slot order, with 更新 to list them again.
class UserListDialog : public QDialog {
  Q_OBJECT
 public:
  // Lists the users of the data file at `dataFilePath` (its share file is only read).
  UserListDialog(std::string dataFilePath, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  void Refresh();

 private:
  std::string path_;
  QListWidget* list_;
};

}  // namespace kibako::ui
