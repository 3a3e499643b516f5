// The title list bound to its model.
#include "ui/title_list_dialog.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/cp932.h"
#include "search/data_search_messages.h"

namespace kibako::ui {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Inserts '&' before the letter of a trailing "(x)", so Qt underlines that letter as the
// accelerator. For example, "Name(R)" becomes "Name(&R)". A text shorter than 3, or one not ending
// in that pattern, is returned unchanged.
QString Mnemonic(const char* utf8) {
  QString s = Q(utf8);
  if (s.size() >= 3 && s.endsWith(QLatin1Char(')')) && s[s.size() - 3] == QLatin1Char('('))
    s.insert(s.size() - 2, QLatin1Char('&'));
  return s;
}

}  // namespace

TitleListDialog::TitleListDialog(search::TitleListModel& model, platform::UserPrompt& prompt, bool listAfterSearch,
                                 std::function<void()> statistics, QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt) {
  setWindowTitle(Q(search::msg::kTitleListCaption));
  auto* layout = new QHBoxLayout(this);
  list_ = new QListWidget(this);
  // Extended selection lets several rows be picked at once for removal or narrowing.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setUniformItemSizes(true);
  // A fixed-width font gives every character of a line the same width.
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(list_, 1);

  auto* side = new QVBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(Q(search::msg::kCancelButton), this);
  remove_ = new QPushButton(Mnemonic(search::msg::kRemoveFromList), this);
  restore_ = new QPushButton(Mnemonic(search::msg::kRestoreToList), this);
  narrow_ = new QPushButton(Mnemonic(search::msg::kNarrowButton), this);
  search_ = new QPushButton(Mnemonic(search::msg::kSearchButtonList), this);
  statistics_ = new QPushButton(Mnemonic(search::msg::kStatisticsButton), this);
  listAfter_ = new QCheckBox(Q(search::msg::kListAfterSearchCheck), this);
  listAfter_->setChecked(listAfterSearch);
  // Turning off auto-default on every button leaves OK, set as default just below, as the one
  // button Enter presses.
  for (QPushButton* b : {ok, cancel, remove_, restore_, narrow_, search_, statistics_}) {
    b->setAutoDefault(false);
    side->addWidget(b);
  }
  ok->setDefault(true);
  side->addWidget(listAfter_);
  side->addStretch();
  layout->addLayout(side);
  // With an empty function the button stays disabled, so the lambda below is never reached with
  // nothing to call.
  statistics_->setEnabled(static_cast<bool>(statistics));

  connect(ok, &QPushButton::clicked, this, &TitleListDialog::Ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(remove_, &QPushButton::clicked, this, &TitleListDialog::RemoveSelected);
  connect(restore_, &QPushButton::clicked, this, &TitleListDialog::Restore);
  connect(narrow_, &QPushButton::clicked, this, &TitleListDialog::Narrow);
  connect(search_, &QPushButton::clicked, this, [this] {
    // Search carries row 0 and no record numbers. The dialog closes at once.
    choice_ = app::TitleListChoice{app::TitleListChoice::Action::Search, 0, {}};
    accept();
  });
  connect(statistics_, &QPushButton::clicked, this, [statistics] { statistics(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, &TitleListDialog::Ok);

  // The first fill selects row 0 when the model has any lines.
  Fill(0);
  resize(640, 420);
}

bool TitleListDialog::listAfterSearch() const { return listAfter_->isChecked(); }

// Rebuilds the whole list from the model, converting each CP932 line to UTF-8. `current` is
// clamped: Fill(7) with 5 lines selects row 4. An empty list gets no current row. Restore is
// enabled only while the model says it can restore.
void TitleListDialog::Fill(int current) {
  list_->clear();
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(model_.Count()));
  for (size_t i = 0; i < model_.Count(); ++i) lines << QString::fromStdString(platform::Cp932ToUtf8(model_.LineAt(i)));
  list_->addItems(lines);
  if (list_->count() > 0) list_->setCurrentRow(std::clamp(current, 0, list_->count() - 1));
  restore_->setEnabled(model_.CanRestore());
}

std::vector<size_t> TitleListDialog::SelectedRows() const {
  std::vector<size_t> rows;
  // The selection model lists rows in the order they were selected. The sort hands the model
  // ascending rows, for example 5, 2, 3 becomes 2, 3, 5.
  for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.push_back(static_cast<size_t>(index.row()));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TitleListDialog::RemoveSelected() {
  const std::vector<size_t> rows = SelectedRows();
  if (rows.empty()) return;
  // The model may refuse, for example after its prompt, and then the list is left unchanged.
  if (!model_.Remove(rows, prompt_)) return;
  // The current row goes to where the first removed row was. If rows 3 and 5 are removed, row 3
  // now shows the line that followed the old row 3.
  Fill(static_cast<int>(rows.front()));
}

void TitleListDialog::Restore() {
  if (!model_.RestoreLast()) return;
  // Keeps the current row's index, and Fill clamps it to the new count.
  Fill(list_->currentRow());
}

void TitleListDialog::Narrow() {
  const std::optional<std::vector<uint16_t>> numbers = model_.Narrow(SelectedRows(), prompt_);
  // A null result leaves the dialog open and the choice unchanged.
  if (!numbers) return;
  choice_ = app::TitleListChoice{app::TitleListChoice::Action::Narrow,
                                 static_cast<size_t>(std::max(0, list_->currentRow())), *numbers};
  accept();
}

void TitleListDialog::Ok() {
  // As in Narrow, no current row becomes 0. Double clicks also arrive here.
  choice_ = app::TitleListChoice{app::TitleListChoice::Action::Ok, static_cast<size_t>(std::max(0, list_->currentRow())),
                                 {}};
  accept();
}

}  // namespace kibako::ui
