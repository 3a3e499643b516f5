// The user list of shared use.
#include "ui/share_dialogs.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/share_session.h"

namespace kibako::ui {

namespace {
constexpr char kUserListCaption[] = "ユーザー一覧";
constexpr char kRefreshLabel[] = "更新(&R)";
}  // namespace

// The path is stored before Refresh runs at the end of the constructor, so the list is filled as
// soon as the dialog is built; 更新 runs the same Refresh again later.
UserListDialog::UserListDialog(std::string dataFilePath, QWidget* parent)
    : QDialog(parent), path_(std::move(dataFilePath)) {
  setWindowTitle(QString::fromUtf8(kUserListCaption));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton* refresh = buttons->addButton(QString::fromUtf8(kRefreshLabel), QDialogButtonBox::ActionRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(refresh, &QPushButton::clicked, this, &UserListDialog::Refresh);
  Refresh();
}

void UserListDialog::Refresh() {
  // Clearing first makes each refresh replace the list instead of appending to it. Slots not in
  // use are skipped, so a freed slot leaves no empty row and the names keep slot order.
  list_->clear();
  std::vector<app::ShareSlot> users;
  // A share file that cannot be read lists nobody; the dialog only informs.
  if (!path_.empty() && app::ListShareUsers(path_, &users)) {
    for (const app::ShareSlot& slot : users) {
      if (slot.inUse) list_->addItem(QString::fromStdString(slot.name));
    }
  }
}

}  // namespace kibako::ui
