// The find, replace and mark dialogs and panels over their models, and the editor's find host.
#include "ui/find_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/find_messages.h"
#include "platform/cp932.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

// Builds the QString from the view's data and size, so the view need not end in a null byte; every
// label in this file goes through here.
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
// The CP932 bytes go to UTF-8 first, and fromStdString then reads them as UTF-8.
QString FromCp932(const std::string& cp932) { return QString::fromStdString(platform::Cp932ToUtf8(cp932)); }

// An editable drop-down list of a search string with its history (CP932, newest first).
QComboBox* HistoryField(QWidget* parent, const std::string& current, const std::vector<std::string>& history) {
  // Parented to `parent`, so Qt deletes the box with its dialog.
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  // With NoInsert, pressing Enter does not add the typed text to the list; the dialogs read the
  // text through currentText when accepted.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(30);
  // Entries are added in the order given, so the first entry of `history` lands at row 0.
  for (const std::string& entry : history) box->addItem(FromCp932(entry));
  // Must come after the loop: adding the first item makes it current and puts it in the edit line,
  // and this call puts the current string back, even one absent from the history.
  box->setEditText(FromCp932(current));
  return box;
}

// OK (with its own label) and ｷｬﾝｾﾙ; returns the OK button.
QPushButton* AddButtons(QDialog* dialog, QBoxLayout* layout, const QString& okLabel) {
  auto* buttons = new QDialogButtonBox(dialog);
  // AcceptRole makes this button emit the box's accepted signal, which reaches the dialog's accept
  // below.
  QPushButton* ok = buttons->addButton(okLabel, QDialogButtonBox::AcceptRole);
  buttons->addButton(Q(kCancelLabel), QDialogButtonBox::RejectRole);
  // As the default button, OK is what Enter presses.
  ok->setDefault(true);
  layout->addWidget(buttons);
  // accept and reject are virtual, so these connections reach the subclasses' overrides, which
  // check the fields before closing.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return ok;
}

// The group "検索方向" with its two choices; the up and down buttons through the pointers.
QGroupBox* DirectionGroup(QWidget* parent, std::string_view upLabel, std::string_view downLabel,
                          editor::SearchDirection direction, QRadioButton** up, QRadioButton** down) {
  // The buttons are parented to the group box, so Qt treats them as one auto-exclusive set:
  // checking one unchecks the other.
  auto* group = new QGroupBox(Q(editor::kSearchDirectionLabel), parent);
  auto* layout = new QHBoxLayout(group);
  *up = new QRadioButton(Q(upLabel), group);
  *down = new QRadioButton(Q(downLabel), group);
  layout->addWidget(*up);
  layout->addWidget(*down);
  (direction == editor::SearchDirection::Up ? *up : *down)->setChecked(true);
  return group;
}

// Keeps `ok` enabled only while `field` holds text.
void EnableWithText(QComboBox* field, QPushButton* ok) {
  // Sets the starting state here because the connection below fires only on later edits; an empty
  // current string starts with OK disabled.
  ok->setEnabled(!field->currentText().isEmpty());
  // The context object `ok` ends the connection when the button is destroyed, so the lambda never
  // touches a deleted button.
  QObject::connect(field, &QComboBox::editTextChanged, ok, [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
}

}  // namespace

// toStdString gives UTF-8 for the conversion; on failure the warning is shown here, so callers
// only return and leave their dialog open.
std::optional<std::string> FieldToCp932(const QString& text, platform::UserPrompt& prompt) {
  std::optional<std::string> cp932 = platform::Utf8ToCp932(text.toStdString());
  if (!cp932) prompt.Message(platform::MessageKind::Warning, kMsgSearchNotInCp932);
  return cp932;
}

// ---------------------------------------------------------------------------------------------
// 文字列の検索

SearchDialog::SearchDialog(editor::SearchDialogModel& model, platform::UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt) {
  setWindowTitle(Q(editor::kSearchDialogTitle));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Q(editor::kSearchStringLabel), this));
  // The field starts with the model's string and lists the model's own history.
  search_ = HistoryField(this, model.searchText, model.history);
  row->addWidget(search_, 1);
  layout->addLayout(row);
  // DirectionGroup stores the two radio buttons into up_ and down_, which accept reads.
  layout->addWidget(DirectionGroup(this, editor::kSearchUpLabel, editor::kSearchDownLabel, model.direction, &up_, &down_));
  ignoreCase_ = new QCheckBox(Q(editor::kSearchIgnoreCaseLabel), this);
  ignoreCase_->setChecked(model.ignoreCase);
  layout->addWidget(ignoreCase_);
  layout->addWidget(new QLabel(Q(editor::kSearchExtendedNote), this));
  // ok_ must be set before EnableWithText, which reads and connects it.
  ok_ = AddButtons(this, layout, Q(editor::kSearchButton));
  EnableWithText(search_, ok_);
  search_->setFocus();
  // The prefilled string is selected, so typing replaces it.
  search_->lineEdit()->selectAll();
}

void SearchDialog::accept() {
  // A failed conversion returns before any write, so the model keeps its old values.
  const std::optional<std::string> text = FieldToCp932(search_->currentText(), prompt_);
  if (!text) return;  // the dialog stays open
  model_.searchText = *text;
  model_.direction = up_->isChecked() ? editor::SearchDirection::Up : editor::SearchDirection::Down;
  model_.ignoreCase = ignoreCase_->isChecked();
  // The model is already written here, so when it refuses the search the dialog stays open but the
  // model holds what was typed.
  if (!model_.IsSearchEnabled()) return;
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// 文字列の置換

ReplaceDialog::ReplaceDialog(editor::ReplaceDialogModel& model, platform::UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt) {
  setWindowTitle(Q(editor::kReplaceDialogTitle));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  search_ = HistoryField(this, model.searchText, model.history);
  auto* searchLabel = new QLabel(Q(editor::kReplaceFindLabel), this);
  // The buddy ties the label to the field, so a mnemonic in the label text focuses the field.
  searchLabel->setBuddy(search_);
  grid->addWidget(searchLabel, 0, 0);
  grid->addWidget(search_, 0, 1);
  replacement_ = new QLineEdit(FromCp932(model.replacement), this);
  auto* replacementLabel = new QLabel(Q(editor::kReplaceWithLabel), this);
  replacementLabel->setBuddy(replacement_);
  grid->addWidget(replacementLabel, 1, 0);
  grid->addWidget(replacement_, 1, 1);
  layout->addLayout(grid);
  layout->addWidget(DirectionGroup(this, editor::kReplaceUpLabel, editor::kReplaceDownLabel, model.direction, &up_, &down_));
  ignoreCase_ = new QCheckBox(Q(editor::kReplaceIgnoreCaseLabel), this);
  ignoreCase_->setChecked(model.ignoreCase);
  layout->addWidget(ignoreCase_);
  layout->addWidget(new QLabel(Q(editor::kReplaceExtendedNote), this));
  // OK carries the same kSearchButton label as in the search dialog.
  ok_ = AddButtons(this, layout, Q(editor::kSearchButton));
  EnableWithText(search_, ok_);
  search_->setFocus();
  search_->lineEdit()->selectAll();
}

void ReplaceDialog::accept() {
  const std::optional<std::string> text = FieldToCp932(search_->currentText(), prompt_);
  if (!text) return;
  // The search string is checked first; if it fails, its warning is the only one shown.
  const std::optional<std::string> replacement = FieldToCp932(replacement_->text(), prompt_);
  if (!replacement) return;
  // Both strings are written only after both converted, so either failure leaves the model
  // untouched.
  model_.searchText = *text;
  model_.replacement = *replacement;
  model_.direction = up_->isChecked() ? editor::SearchDirection::Up : editor::SearchDirection::Down;
  model_.ignoreCase = ignoreCase_->isChecked();
  if (!model_.IsSearchEnabled()) return;
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// 検索マーク

SearchMarkDialog::SearchMarkDialog(editor::SearchMarkDialogModel& model, const std::vector<std::string>& history,
                                   platform::UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt) {
  setWindowTitle(Q(editor::kSearchMarkDialogTitle));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Q(editor::kSearchStringLabel), this));
  // The history comes from the caller, not from the model.
  search_ = HistoryField(this, model.searchText, history);
  row->addWidget(search_, 1);
  layout->addLayout(row);
  ignoreCase_ = new QCheckBox(Q(editor::kSearchMarkIgnoreCaseLabel), this);
  ignoreCase_->setChecked(model.ignoreCase);
  layout->addWidget(ignoreCase_);
  layout->addWidget(new QLabel(Q(editor::kSearchMarkNote), this));
  // OK is not tied to the field's text, so an empty string can be accepted.
  AddButtons(this, layout, QStringLiteral("OK"));
  search_->setFocus();
  search_->lineEdit()->selectAll();
}

void SearchMarkDialog::accept() {
  const std::optional<std::string> text = FieldToCp932(search_->currentText(), prompt_);
  if (!text) return;
  model_.searchText = *text;
  model_.ignoreCase = ignoreCase_->isChecked();
  // No enabled check is made here: any convertible string, the empty one included, closes the
  // dialog.
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// マーク一覧

MarkListDialog::MarkListDialog(editor::MarkListModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(Q(editor::kMarkListDialogTitle));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setMinimumWidth(420);
  // The list is filled only here; Refresh only moves the current row and never rebuilds it.
  for (const editor::MarkListModel::Entry& e : model.Entries()) list_->addItem(FromCp932(e.text));
  layout->addWidget(list_);
  auto* row = new QHBoxLayout;
  up_ = new QPushButton(Q(editor::kListUpButton), this);
  down_ = new QPushButton(Q(editor::kListDownButton), this);
  row->addWidget(up_);
  row->addWidget(down_);
  row->addStretch();
  layout->addLayout(row);
  // ok_ must exist before Refresh and the row handler, which both use it.
  ok_ = AddButtons(this, layout, QStringLiteral("OK"));
  connect(up_, &QPushButton::clicked, this, [this] {
    model_.MoveUp();
    Refresh();
  });
  connect(down_, &QPushButton::clicked, this, [this] {
    model_.MoveDown();
    Refresh();
  });
  // A row of -1 (no current item) leaves the model's selection as it is but still updates OK.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) model_.Select(static_cast<size_t>(row));
    ok_->setEnabled(model_.IsOkEnabled());
  });
  // A double-click accepts through the same path as OK.
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  // Shows the model's starting selection and sets OK to match it.
  Refresh();
}

void MarkListDialog::Refresh() {
  const std::optional<size_t> selection = model_.Selection();
  // No selection maps to row -1. Setting the row fires currentRowChanged, which passes the same
  // index back to the model's Select.
  list_->setCurrentRow(selection ? static_cast<int>(*selection) : -1);
  ok_->setEnabled(model_.IsOkEnabled());
}

// ---------------------------------------------------------------------------------------------
// 市ジャンプ

OutlineJumpDialog::OutlineJumpDialog(editor::OutlineJumpModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(editor::kOutlineDialogTitle));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setMinimumWidth(420);
  layout->addWidget(list_);
  auto* markerRow = new QHBoxLayout;
  auto* markerLabel = new QLabel(Q(editor::kOutlineMarkersLabel), this);
  markerRow->addWidget(markerLabel);
  // Field i is the marker of rank i + 1, matching the combo box below, where index + 1 is the
  // rank.
  for (int i = 0; i < editor::OutlineJumpModel::kRanks; ++i) {
    markers_[i] = new QLineEdit(FromCp932(model.Markers()[static_cast<size_t>(i)]), this);
    markers_[i]->setMaximumWidth(60);
    markerRow->addWidget(markers_[i]);
    // textEdited, unlike textChanged, fires only when the user types, not when the program sets
    // the text.
    connect(markers_[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      // A character CP932 lacks can never begin a line of the body: it matches nothing.
      model_.SetMarker(static_cast<size_t>(i), platform::Utf8ToCp932(text.toStdString()).value_or(std::string()));
      Refresh();
    });
  }
  // The label's buddy is the first rank's field.
  markerLabel->setBuddy(markers_[0]);
  layout->addLayout(markerRow);
  auto* rankRow = new QHBoxLayout;
  auto* rankLabel = new QLabel(Q(editor::kOutlineRankLabel), this);
  rank_ = new QComboBox(this);
  for (std::string_view choice : editor::kOutlineRankChoices) rank_->addItem(Q(choice));
  // The model's rank is 1-based and the index is 0-based: rank 3 selects index 2. The change
  // signal is connected only afterwards, so this call does not reach SetRank.
  rank_->setCurrentIndex(model.Rank() - 1);
  rankLabel->setBuddy(rank_);
  rankRow->addWidget(rankLabel);
  rankRow->addWidget(rank_);
  // up and down are kept only by their Qt parent; their handlers reach the model directly.
  auto* up = new QPushButton(Q(editor::kListUpButton), this);
  auto* down = new QPushButton(Q(editor::kListDownButton), this);
  rankRow->addStretch();
  rankRow->addWidget(up);
  rankRow->addWidget(down);
  layout->addLayout(rankRow);
  ok_ = AddButtons(this, layout, QStringLiteral("OK"));
  // Ignored while Refresh runs; index 0 becomes rank 1.
  connect(rank_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (refreshing_) return;
    model_.SetRank(index + 1);
    Refresh();
  });
  connect(up, &QPushButton::clicked, this, [this] {
    model_.MoveUp();
    Refresh();
  });
  connect(down, &QPushButton::clicked, this, [this] {
    model_.MoveDown();
    Refresh();
  });
  // The guard keeps out the rows the list reports while Refresh clears and refills it, so only the
  // user's choices reach Select.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (refreshing_) return;
    if (row >= 0) model_.Select(static_cast<size_t>(row));
    ok_->setEnabled(model_.IsOkEnabled());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  Refresh();
}

void OutlineJumpDialog::Refresh() {
  // Raised for the whole rebuild, so the guarded handlers above return early throughout.
  refreshing_ = true;
  list_->clear();
  for (const editor::OutlineJumpModel::Entry& e : model_.Entries()) list_->addItem(FromCp932(e.text));
  const std::optional<size_t> selection = model_.Selection();
  list_->setCurrentRow(selection ? static_cast<int>(*selection) : -1);
  // Set here because the guarded row handler returned early and did not update OK.
  ok_->setEnabled(model_.IsOkEnabled());
  refreshing_ = false;
}

// ---------------------------------------------------------------------------------------------
// 辞書付一括置換オプション

DictionaryOptionsDialog::DictionaryOptionsDialog(editor::DictionaryOptionsModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(editor::kDictionaryOptionsTitle));
  auto* layout = new QVBoxLayout(this);
  edited_ = new QRadioButton(Q(editor::kDictionaryTargetEdited), this);
  foundSet_ = new QRadioButton(Q(editor::kDictionaryTargetFound), this);
  // The found-set choice is enabled only when the model allows it.
  foundSet_->setEnabled(model.IsEnabled(editor::DictionaryTarget::FoundSet));
  // A stored FoundSet target falls back to the edited record when that choice is disabled.
  const bool found = model.target == editor::DictionaryTarget::FoundSet && foundSet_->isEnabled();
  (found ? foundSet_ : edited_)->setChecked(true);
  layout->addWidget(edited_);
  layout->addWidget(foundSet_);
  AddButtons(this, layout, QStringLiteral("OK"));
}

void DictionaryOptionsDialog::accept() {
  // Checks the enabled state again, as the constructor does, so a disabled found-set choice is
  // never stored.
  model_.target = foundSet_->isChecked() && foundSet_->isEnabled() ? editor::DictionaryTarget::FoundSet
                                                                     : editor::DictionaryTarget::EditedRecord;
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// 文字列検索 (the panel)

SearchPanel::SearchPanel(editor::FindCommands& commands, std::function<void()> acted, QWidget* parent)
    : QDialog(parent, Qt::Tool), commands_(commands), acted_(std::move(acted)) {
  // With the Qt::Tool flag and modal off, the panel stays open beside the editor, and input still
  // goes to the editor.
  setWindowTitle(Q(editor::kSearchPanelTitle));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  down_ = new QPushButton(Q(editor::kPanelDownButton), this);
  up_ = new QPushButton(Q(editor::kPanelUpButton), this);
  close_ = new QPushButton(Q(editor::kPanelCloseButton), this);
  // With autoDefault off, a focused button does not become the default, so Enter presses none of
  // 下, 上 and 閉じる.
  for (QPushButton* b : {down_, up_, close_}) {
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  layout->addLayout(row);
  text_ = new QLineEdit(this);
  text_->setReadOnly(true);
  layout->addWidget(text_);
  connect(down_, &QPushButton::clicked, this, [this] {
    // The model is fetched at each click, because the commands may have dropped the panel; with
    // none, the click only runs `acted_`.
    if (editor::SearchPanelModel* panel = commands_.searchPanel()) panel->Down();
    if (acted_) acted_();
  });
  connect(up_, &QPushButton::clicked, this, [this] {
    if (editor::SearchPanelModel* panel = commands_.searchPanel()) panel->Up();
    if (acted_) acted_();
  });
  // 閉じる goes through the reject override below, as Esc does.
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  Refresh();
}

void SearchPanel::Refresh() {
  const editor::SearchPanelModel* panel = commands_.searchPanel();
  // The panel's text is read as UTF-8 by fromStdString; with no model the field is emptied.
  text_->setText(panel != nullptr ? QString::fromStdString(panel->Text()) : QString());
}

void SearchPanel::reject() {
  // 閉じる and Esc: the commands forget the panel, which closes this window through the host.
  if (commands_.searchPanel() != nullptr) {
    commands_.CloseSearchPanel();
  } else {
    // With no panel model left, the window closes as an ordinary dialog.
    QDialog::reject();
  }
}

// ---------------------------------------------------------------------------------------------
// 文字列置換 (the panel)

ReplacePanel::ReplacePanel(editor::FindCommands& commands, std::function<void()> acted, QWidget* parent)
    : QDialog(parent, Qt::Tool), commands_(commands), acted_(std::move(acted)) {
  setWindowTitle(Q(editor::kReplacePanelTitle));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  // The table order sets the buttons' left-to-right order; each slot in buttons_ is indexed by the
  // enum value, not by position in the table.
  const std::pair<editor::ReplacePanelButton, std::string_view> labels[] = {
      {editor::ReplacePanelButton::Replace, editor::kReplaceButton},
      {editor::ReplacePanelButton::Skip, editor::kSkipButton},
      {editor::ReplacePanelButton::ReplaceAll, editor::kReplaceAllButton},
      {editor::ReplacePanelButton::Up, editor::kPanelUpButton},
      {editor::ReplacePanelButton::Down, editor::kPanelDownButton},
      {editor::ReplacePanelButton::Close, editor::kPanelCloseButton},
  };
  for (const auto& [b, label] : labels) {
    auto* button = new QPushButton(Q(label), this);
    button->setAutoDefault(false);
    buttons_[static_cast<int>(b)] = button;
    row->addWidget(button);
    // The init-capture copies the enum value, because structured bindings cannot be captured by
    // name before C++20.
    connect(button, &QPushButton::clicked, this, [this, b = b] { Press(b); });
  }
  layout->addLayout(row);
  text_ = new QLabel(this);
  layout->addWidget(text_);
  Refresh();
}

void ReplacePanel::Press(editor::ReplacePanelButton b) {
  editor::ReplacePanelModel* panel = commands_.replacePanel();
  // 閉じる, or any button once the panel model is gone, goes to reject.
  if (b == editor::ReplacePanelButton::Close || panel == nullptr) {
    reject();
    return;
  }
  switch (b) {
    case editor::ReplacePanelButton::Replace: panel->Replace(); break;
    case editor::ReplacePanelButton::Skip: panel->Skip(); break;
    case editor::ReplacePanelButton::ReplaceAll: panel->ReplaceAll(); break;
    case editor::ReplacePanelButton::Up: panel->SetDirection(editor::SearchDirection::Up); break;
    case editor::ReplacePanelButton::Down: panel->SetDirection(editor::SearchDirection::Down); break;
    default: break;
  }
  // The panel shows its new state before `acted_` tells the editor.
  Refresh();
  if (acted_) acted_();
}

void ReplacePanel::Refresh() {
  const editor::ReplacePanelModel* panel = commands_.replacePanel();
  // Walks the six slots and casts each index back to its enum, so slot i and enum value i match.
  for (int i = 0; i < 6; ++i) {
    const auto b = static_cast<editor::ReplacePanelButton>(i);
    // 閉じる is always enabled; every other button needs a model that enables it.
    buttons_[i]->setEnabled(b == editor::ReplacePanelButton::Close || (panel != nullptr && panel->IsEnabled(b)));
  }
  // The chosen direction shows as the pressed one of 上 and 下.
  const bool up = panel != nullptr && panel->Direction() == editor::SearchDirection::Up;
  // With no panel, `up` is false, so 下 shows as the chosen one.
  button(editor::ReplacePanelButton::Up)->setDefault(up);
  button(editor::ReplacePanelButton::Down)->setDefault(!up);
  text_->setText(panel != nullptr ? QString::fromStdString(panel->Text()) : QString());
}

void ReplacePanel::reject() {
  if (commands_.replacePanel() != nullptr) {
    commands_.CloseReplacePanel();
  } else {
    QDialog::reject();
  }
}

// ---------------------------------------------------------------------------------------------
// The host

QtFindHost::QtFindHost(QWidget* parent, platform::UserPrompt& prompt, std::function<void()> changed)
    : parent_(parent), prompt_(prompt), changed_(std::move(changed)) {}

// data() is null once a panel was deleted elsewhere, and deleting null does nothing; a panel still
// alive is deleted here even though parent_ also owns it.
QtFindHost::~QtFindHost() {
  delete searchPanel_.data();
  delete replacePanel_.data();
}

bool QtFindHost::Run(QDialog& dialog) {
  // Either path yields a result code; only QDialog::Accepted counts as accepted.
  if (runner_) return runner_(dialog) == QDialog::Accepted;
  return dialog.exec() == QDialog::Accepted;
}

bool QtFindHost::RunSearchDialog(editor::SearchDialogModel& model) {
  // The dialog lives on the stack for the call; Qt removes it from parent_'s children when it is
  // destroyed.
  SearchDialog dialog(model, prompt_, parent_);
  return Run(dialog);
}

bool QtFindHost::RunReplaceDialog(editor::ReplaceDialogModel& model) {
  ReplaceDialog dialog(model, prompt_, parent_);
  return Run(dialog);
}

bool QtFindHost::RunSearchMarkDialog(editor::SearchMarkDialogModel& model) {
  // Without a history, an empty list is passed; the temporary outlives the constructor call, and
  // HistoryField copies its entries into the box.
  SearchMarkDialog dialog(model, history_ != nullptr ? history_->Entries() : std::vector<std::string>{}, prompt_,
                          parent_);
  return Run(dialog);
}

bool QtFindHost::RunMarkListDialog(editor::MarkListModel& model) {
  MarkListDialog dialog(model, parent_);
  return Run(dialog);
}

bool QtFindHost::RunOutlineJumpDialog(editor::OutlineJumpModel& model) {
  OutlineJumpDialog dialog(model, parent_);
  return Run(dialog);
}

bool QtFindHost::RunDictionaryOptionsDialog(editor::DictionaryOptionsModel& model) {
  DictionaryOptionsDialog dialog(model, parent_);
  return Run(dialog);
}

void QtFindHost::ShowSearchPanel(editor::SearchPanelModel& panel) {
  (void)panel;
  // Nothing is shown until SetCommands gives the host its commands; the window reads its model
  // from them at each Refresh.
  if (commands_ == nullptr) return;
  // Built once and reused; after the panel is deleted the QPointer turns null, and the next call
  // builds a new one.
  if (!searchPanel_) searchPanel_ = new SearchPanel(*commands_, changed_, parent_);
  searchPanel_->Refresh();
  searchPanel_->show();
  searchPanel_->raise();
}

void QtFindHost::ShowReplacePanel(editor::ReplacePanelModel& panel) {
  (void)panel;
  if (commands_ == nullptr) return;
  if (!replacePanel_) replacePanel_ = new ReplacePanel(*commands_, changed_, parent_);
  replacePanel_->Refresh();
  replacePanel_->show();
  replacePanel_->raise();
}

void QtFindHost::PanelChanged() {
  if (commands_ == nullptr) return;
  // A panel the commands closed goes; an open one shows its new text.
  if (searchPanel_) {
    if (commands_->searchPanel() == nullptr) {
      searchPanel_->hide();
      // deleteLater, not delete: this can run inside the panel's own reject through
      // CloseSearchPanel, and deleting it there would leave that call running on a freed object.
      searchPanel_->deleteLater();
      // Clearing the pointer lets ShowSearchPanel build a fresh panel next time.
      searchPanel_ = nullptr;
    } else {
      searchPanel_->Refresh();
    }
  }
  if (replacePanel_) {
    if (commands_->replacePanel() == nullptr) {
      replacePanel_->hide();
      replacePanel_->deleteLater();
      replacePanel_ = nullptr;
    } else {
      replacePanel_->Refresh();
    }
  }
}

void QtFindHost::MarksChanged(int32_t firstLine, int32_t lastLine) {
  (void)firstLine;
  (void)lastLine;
  // The line range is not used; every mark change runs the same callback.
  if (changed_) changed_();
}

}  // namespace kibako::ui
