// The command list ("コマンドの実行") and the favourite commands ("よく使うコマンドの実行"), each of
// which can switch to the other.
#pragma once

#include <QDialog>

#include "app/command_executor.h"
#include "app/command_list_model.h"
#include "platform/profile_store.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace kibako::ui {

// The result code of a dialog closed by its button that switches to the other dialog.
inline constexpr int kSwitchDialog = 2;

// "コマンドの実行": the categories, the commands of the chosen one, 実行 and よく使うコマンド(&M). A
// right click on a command registers or removes it as a favourite. Accepted: run the model's
// chosen command.
class CommandListDialog : public QDialog {
  Q_OBJECT
 public:
  CommandListDialog(app::CmdListDialogModel& model, platform::ProfileStore& profile, QWidget* parent = nullptr);
  QComboBox* categories() const { return categories_; }
  QListWidget* list() const { return list_; }
  QPushButton* runButton() const { return run_; }
  // The right click on item `index`.
  void ToggleFavorite(int index);

 private:
  void Fill();

  app::CmdListDialogModel& model_;
  platform::ProfileStore& profile_;
  QComboBox* categories_;
  QListWidget* list_;
  QPushButton* run_;
};

// "よく使うコマンドの実行": the favourites, OK and 分野別コマンドの実行(&A).
class FavoriteCommandsDialog : public QDialog {
  Q_OBJECT
 public:
  FavoriteCommandsDialog(app::MyCmdDialogModel& model, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }

 private:
  app::MyCmdDialogModel& model_;
  QListWidget* list_;
  QPushButton* ok_;
};

// コマンドの選択、実行 (favorites false) and よく使うコマンド (true): the dialog, switching between the
// two as asked, then the chosen command through the executor with its state check.
void RunCommandDialogs(bool favorites, const app::CUmeCmd& bindings, app::CommandExecutor& executor,
                       platform::ProfileStore& profile, QWidget* parent);

}  // namespace kibako::ui
