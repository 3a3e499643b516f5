// The command list and favourite commands dialogs.
#include "ui/command_list_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/command_messages.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

// The QString is built from the view's pointer and size, so the text need not end in a null byte.
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

void FillList(QListWidget* list, const std::vector<std::string>& texts) {
  list->clear();
  for (const std::string& t : texts) list->addItem(Q(t));
}

}  // namespace

// The combo box is set to the model's category while it is filled, before any signal is connected,
// so setting it does not call SelectCategory.
CommandListDialog::CommandListDialog(app::CmdListDialogModel& model, platform::ProfileStore& profile, QWidget* parent)
    : QDialog(parent), model_(model), profile_(profile) {
  setWindowTitle(Q(app::CmdListDialogModel::Caption()));
  auto* layout = new QVBoxLayout(this);
  categories_ = new QComboBox(this);
  for (const app::CommandCategory& c : app::CommandCategories()) {
    categories_->addItem(Q(c.label), c.category);
    if (c.category == model.category()) categories_->setCurrentIndex(categories_->count() - 1);
  }
  layout->addWidget(categories_);
  list_ = new QListWidget(this);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(list_);
  auto* help = new QLabel(Q(app::CmdListDialogModel::HelpText()), this);
  help->setWordWrap(true);
  layout->addWidget(help);
  auto* row = new QHBoxLayout;
  run_ = new QPushButton(Q(app::cmdmsg::kCmdListRun), this);
  auto* favorites = new QPushButton(Q(app::cmdmsg::kCmdListToFavorites), this);
  auto* cancel = new QPushButton(Q(kCancelLabel), this);
  run_->setDefault(true);
  row->addWidget(run_);
  row->addWidget(favorites);
  row->addWidget(cancel);
  layout->addLayout(row);

  // Changing the category refills the list, and the refill also resets the chosen row.
  connect(categories_, &QComboBox::currentIndexChanged, this, [this] {
    model_.SelectCategory(categories_->currentData().toInt());
    Fill();
  });
  // The model's chosen row follows the list selection, and Run is enabled only while the model can
  // run it; row is -1 when nothing is selected.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    model_.chosen = row;
    run_->setEnabled(model_.CanRun());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (model_.CanRun()) accept();
  });
  // A right-click on an item toggles that item as a favourite, and a right-click on empty space
  // does nothing.
  connect(list_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QListWidgetItem* item = list_->itemAt(pos);
    if (item != nullptr) ToggleFavorite(list_->row(item));
  });
  connect(run_, &QPushButton::clicked, this, [this] {
    if (model_.CanRun()) accept();
  });
  // A result of kSwitchDialog tells RunCommandDialogs to open the favourites dialog in place of
  // this one.
  connect(favorites, &QPushButton::clicked, this, [this] { done(kSwitchDialog); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  Fill();
}

// After a refill the first row is chosen, or -1 for an empty list, so a row left over from another
// category is never kept. setCurrentRow also fires currentRowChanged, which sets chosen to the
// same value.
void CommandListDialog::Fill() {
  FillList(list_, model_.ItemTexts());
  model_.chosen = list_->count() > 0 ? 0 : -1;
  list_->setCurrentRow(model_.chosen);
  run_->setEnabled(model_.CanRun());
}

// The row is selected first so that chosen, set through currentRowChanged, names the toggled
// command before the model writes the change to the profile.
void CommandListDialog::ToggleFavorite(int index) {
  list_->setCurrentRow(index);
  model_.ToggleFavorite(profile_, index);
}

FavoriteCommandsDialog::FavoriteCommandsDialog(app::MyCmdDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(app::MyCmdDialogModel::Caption()));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  layout->addWidget(list_);
  auto* row = new QHBoxLayout;
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  auto* toList = new QPushButton(Q(app::cmdmsg::kMyCmdToCmdList), this);
  auto* cancel = new QPushButton(Q(kCancelLabel), this);
  ok_->setDefault(true);
  row->addWidget(ok_);
  row->addWidget(toList);
  row->addWidget(cancel);
  layout->addLayout(row);
  // The list is filled before the signals are connected, so filling it sets no chosen row.
  FillList(list_, model.ItemTexts());
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    model_.chosen = row;
    ok_->setEnabled(model_.CanRun());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (model_.CanRun()) accept();
  });
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (model_.CanRun()) accept();
  });
  connect(toList, &QPushButton::clicked, this, [this] { done(kSwitchDialog); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The first row is selected after the connections exist, so its handler also sets the OK
  // button's state.
  model_.chosen = list_->count() > 0 ? 0 : -1;
  list_->setCurrentRow(model_.chosen);
  ok_->setEnabled(model_.CanRun());
}

// Each pass builds a fresh model and dialog. kSwitchDialog swaps to the other dialog and any other
// result ends the loop. The favourites model loads the profile on every pass, so favourites
// toggled in the command list show when switching back.
void RunCommandDialogs(bool favorites, const app::CUmeCmd& bindings, app::CommandExecutor& executor,
                       platform::ProfileStore& profile, QWidget* parent) {
  for (;;) {
    if (favorites) {
      app::MyCmdDialogModel model(bindings);
      model.Load(profile);
      FavoriteCommandsDialog dialog(model, parent);
      const int result = dialog.exec();
      if (result == kSwitchDialog) {
        favorites = false;
        continue;
      }
      // The command runs once the dialog is gone, so that its own dialogs stand alone.
      if (result == QDialog::Accepted && model.CanRun()) model.Run(executor);
      return;
    }
    app::CmdListDialogModel model(bindings);
    CommandListDialog dialog(model, profile, parent);
    const int result = dialog.exec();
    if (result == kSwitchDialog) {
      favorites = true;
      continue;
    }
    // CanRun is asked again after exec returns, so a cancelled dialog, or one closed with no
    // runnable choice, runs nothing.
    if (result == QDialog::Accepted && model.CanRun()) model.Run(executor);
    return;
  }
}

}  // namespace kibako::ui
