// The search dialog bound to its model.
#include "ui/search_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/search_commands.h"
#include "app/settings.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "search/data_search_messages.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
// Converts CP932 text to UTF-8 for display in Qt.
QString FromCp932(const std::string& cp932) { return QString::fromStdString(platform::Cp932ToUtf8(cp932)); }

// Labels with "(X)" get their mnemonic: "検索(S)" -> "検索(&S)".
QString Mnemonic(std::string_view utf8) {
  QString s = Q(utf8);
  const qsizetype open = s.lastIndexOf(QLatin1Char('('));
  // Acts only when exactly one character sits between a final "(" and ")": "(S)" gets the '&',
  // while "(AB)" or a label without parentheses is returned unchanged.
  if (open >= 0 && open + 2 < s.size() && s.endsWith(QLatin1Char(')')) && s.size() - open == 3)
    s.insert(open + 1, QLatin1Char('&'));
  return s;
}

// The position in this list sets each button's grid cell (index b goes to row b / 2, column b % 2)
// and is also the index that button() searches.
constexpr search::SearchDialogButton kButtons[] = {
    search::SearchDialogButton::Date,    search::SearchDialogButton::String,  search::SearchDialogButton::Tree,
    search::SearchDialogButton::Dictionary, search::SearchDialogButton::Special, search::SearchDialogButton::Previous,
    search::SearchDialogButton::Search,  search::SearchDialogButton::Cancel};

}  // namespace

// Builds every widget, connects each one to the model, and only then fills the widgets from the
// model.
DataSearchDialog::DataSearchDialog(search::SearchDialogModel& model, platform::UserPrompt& prompt, QWidget* parent,
                                   Today today, Runner runner, Pickers pickers)
    : QDialog(parent),
      model_(model),
      prompt_(prompt),
      today_(std::move(today)),
      runner_(std::move(runner)),
      pickers_(std::move(pickers)) {
  setWindowTitle(Q(search::SearchDialogModel::Caption()));
  auto* layout = new QHBoxLayout(this);

  // The fourteen keys in two columns of seven.
  auto* keyBox = new QGroupBox(Mnemonic(search::msg::kKeyLabel), this);
  auto* keyGrid = new QGridLayout(keyBox);
  // Each key takes three grid columns: number, field and type button. For example, i = 8 (key 9)
  // lands in row 1, starting at column 3.
  for (int i = 0; i < search::kMaxKeys; ++i) {
    const int row = i % 7;
    const int column = (i / 7) * 3;
    keyGrid->addWidget(new QLabel(QString::number(i + 1), keyBox), row, column);
    keys_[i] = new QLineEdit(keyBox);
    keys_[i]->setMaxLength(static_cast<int>(search::kMaxKeyBytes));
    // The dialog's event filter records which key field last had focus, for the date and picker
    // buttons.
    keys_[i]->installEventFilter(this);
    keyGrid->addWidget(keys_[i], row, column + 1);
    types_[i] = new QPushButton(keyBox);
    types_[i]->setFixedWidth(32);
    // Without focus the type button leaves focus, and lastKeyField_, on the key field.
    types_[i]->setFocusPolicy(Qt::NoFocus);
    keyGrid->addWidget(types_[i], row, column + 2);
    // textEdited fires only for typing, not for setText, so filling the fields from the model does
    // not write back into it.
    connect(keys_[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      // The count follows what is typed; 検索 checks the text strictly.
      model_.SetKey(i, platform::Utf8ToCp932Lossy(text.toStdString()));
      RefreshCount();
    });
    // The label is read back from the model after cycling, so the model decides the next type.
    connect(types_[i], &QPushButton::clicked, this, [this, i] {
      model_.CycleType(i);
      types_[i]->setText(Q(search::SearchDialogModel::TypeLabel(model_.TypeState(i))));
      RefreshCount();
    });
  }
  layout->addWidget(keyBox, 1);

  auto* side = new QVBoxLayout;
  auto* targetBox = new QGroupBox(this);
  auto* targetLayout = new QVBoxLayout(targetBox);
  targets_ = new QButtonGroup(this);
  const char* targetLabels[] = {search::msg::kTargetAll, search::msg::kTargetNarrow, search::msg::kTargetAdd};
  for (int t = 0; t < 3; ++t) {
    auto* radio = new QRadioButton(Mnemonic(targetLabels[t]), targetBox);
    // Each target option is enabled or disabled according to the model.
    radio->setEnabled(model_.IsTargetEnabled(t));
    targets_->addButton(radio, t);
    targetLayout->addWidget(radio);
  }
  connect(targets_, &QButtonGroup::idClicked, this, [this](int t) { model_.SetTarget(t); });
  side->addWidget(targetBox);

  auto* methodBox = new QGroupBox(this);
  auto* methodLayout = new QVBoxLayout(methodBox);
  methods_ = new QButtonGroup(this);
  const char* methodLabels[] = {search::msg::kMethodFast, search::msg::kMethodNormal, search::msg::kMethodFullText};
  for (int m = 0; m < 3; ++m) {
    auto* radio = new QRadioButton(Mnemonic(methodLabels[m]), methodBox);
    methods_->addButton(radio, m);
    methodLayout->addWidget(radio);
  }
  connect(methods_, &QButtonGroup::idClicked, this, [this](int m) { model_.SetMethod(m); });
  side->addWidget(methodBox);

  auto* requiredRow = new QHBoxLayout;
  auto* requiredLabel = new QLabel(Mnemonic(search::msg::kRequiredMatches), this);
  required_ = new QComboBox(this);
  // Items run from 0 to kMaxKeys, so an item's index equals the count it shows.
  for (int n = 0; n <= search::kMaxKeys; ++n) required_->addItem(QString::number(n));
  requiredLabel->setBuddy(required_);
  ordinaryCount_ = new QLabel(this);
  requiredRow->addWidget(requiredLabel);
  requiredRow->addWidget(required_);
  requiredRow->addWidget(ordinaryCount_);
  // activated fires only on a user choice, not on setCurrentIndex in LoadFromModel.
  connect(required_, &QComboBox::activated, this, [this](int n) { model_.SetRequiredIndex(n); });
  side->addLayout(requiredRow);

  case_ = new QCheckBox(Mnemonic(search::msg::kCaseCheck), this);
  listAfter_ = new QCheckBox(Mnemonic(search::msg::kListAfterSearchDialogCheck), this);
  strict_ = new QCheckBox(Mnemonic(search::msg::kStrictCheck), this);
  // toggled also fires when LoadFromModel checks a box, which writes back the value just read.
  connect(case_, &QCheckBox::toggled, this, [this](bool on) { model_.SetCaseSensitive(on); });
  connect(listAfter_, &QCheckBox::toggled, this, [this](bool on) { model_.SetListAfterSearch(on); });
  connect(strict_, &QCheckBox::toggled, this, [this](bool on) { model_.SetStrict(on); });
  side->addWidget(case_);
  side->addWidget(listAfter_);
  side->addWidget(strict_);

  auto* buttonGrid = new QGridLayout;
  for (size_t b = 0; b < std::size(kButtons); ++b) {
    auto* button = new QPushButton(Mnemonic(search::SearchDialogModel::ButtonLabel(kButtons[b])), this);
    // Without auto-default, Enter does not press whichever button has focus; the default Search
    // button takes it.
    button->setAutoDefault(false);
    button->setVisible(model_.IsVisible(kButtons[b]));
    buttons_[b] = button;
    buttonGrid->addWidget(button, static_cast<int>(b / 2), static_cast<int>(b % 2));
  }
  side->addLayout(buttonGrid);
  side->addStretch();
  layout->addLayout(side);

  // The keyword tree has no source here yet; the pickers come from the window.
  button(search::SearchDialogButton::Tree)->setEnabled(false);
  // The picker buttons are enabled only when the window supplied the matching callback.
  button(search::SearchDialogButton::Dictionary)->setEnabled(static_cast<bool>(pickers_.dictionaryEntry));
  button(search::SearchDialogButton::String)->setEnabled(static_cast<bool>(pickers_.registeredString));
  connect(button(search::SearchDialogButton::String), &QPushButton::clicked, this, [this] {
    if (pickers_.registeredString) InsertPicked(pickers_.registeredString());
  });
  connect(button(search::SearchDialogButton::Dictionary), &QPushButton::clicked, this, [this] {
    if (pickers_.dictionaryEntry) InsertPicked(pickers_.dictionaryEntry());
  });
  QPushButton* searchButton = button(search::SearchDialogButton::Search);
  searchButton->setDefault(true);
  connect(searchButton, &QPushButton::clicked, this, &DataSearchDialog::Search);
  connect(button(search::SearchDialogButton::Cancel), &QPushButton::clicked, this, &QDialog::reject);
  connect(button(search::SearchDialogButton::Date), &QPushButton::clicked, this, &DataSearchDialog::ToggleDate);
  connect(button(search::SearchDialogButton::Previous), &QPushButton::clicked, this, &DataSearchDialog::Previous);
  connect(button(search::SearchDialogButton::Special), &QPushButton::clicked, this, &DataSearchDialog::Special);

  // The widgets are filled from the model only after all connections exist, and focus starts on
  // key 1.
  LoadFromModel();
  keys_[0]->setFocus();
}

// Finds the button by its position in kButtons; returns nullptr for a button not in that list.
QPushButton* DataSearchDialog::button(search::SearchDialogButton b) const {
  for (size_t i = 0; i < std::size(kButtons); ++i)
    if (kButtons[i] == b) return buttons_[i];
  return nullptr;
}

// Records the index of a key field that gains focus and passes every event on unchanged.
bool DataSearchDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (int i = 0; i < search::kMaxKeys; ++i)
      if (watched == keys_[i]) lastKeyField_ = i;
  }
  return QDialog::eventFilter(watched, event);
}

void DataSearchDialog::LoadFromModel() {
  for (int i = 0; i < search::kMaxKeys; ++i) {
    keys_[i]->setText(FromCp932(model_.Key(i)));
    keys_[i]->setReadOnly(model_.IsReadOnly(i));
    types_[i]->setText(Q(search::SearchDialogModel::TypeLabel(model_.TypeState(i))));
  }
  if (QAbstractButton* t = targets_->button(model_.target())) t->setChecked(true);
  if (QAbstractButton* m = methods_->button(model_.method())) m->setChecked(true);
  required_->setCurrentIndex(model_.requiredIndex());
  case_->setChecked(model_.caseSensitive());
  listAfter_->setChecked(model_.listAfterSearch());
  strict_->setChecked(model_.strict());
  RefreshCount();
}

void DataSearchDialog::RefreshCount() { ordinaryCount_->setText(QString::fromStdString(model_.OrdinaryCountLabel())); }

// Works on the key field that last had focus. The date comes from today_ when one was injected,
// otherwise from the system date. The model decides the resulting text and read-only state, and
// the field is refreshed from both.
void DataSearchDialog::ToggleDate() {
  const int i = lastKeyField_;
  std::array<int, 3> date{};
  if (today_) {
    date = today_();
  } else {
    const QDate d = QDate::currentDate();
    date = {d.year(), d.month(), d.day()};
  }
  model_.ToggleDate(i, date[0], date[1], date[2]);
  keys_[i]->setText(FromCp932(model_.Key(i)));
  keys_[i]->setReadOnly(model_.IsReadOnly(i));
  keys_[i]->setFocus();
  RefreshCount();
}

// An absent or empty pick only returns focus to the field. A read-only (date) field beeps instead
// of taking the text.
void DataSearchDialog::InsertPicked(const std::optional<std::string>& cp932) {
  const int i = lastKeyField_;
  QLineEdit* field = keys_[i];
  if (!cp932 || cp932->empty()) {
    field->setFocus();
    return;
  }
  if (model_.IsReadOnly(i)) {
    // A date field takes nothing else until 日付入力 empties it.
    QApplication::beep();
    field->setFocus();
    return;
  }
  // Inserts at the cursor and then hands the whole field text to the model, because the model
  // stores the complete key.
  field->insert(FromCp932(*cp932));
  model_.SetKey(i, platform::Utf8ToCp932Lossy(field->text().toStdString()));
  // The model keeps at most a key's bytes: the field shows what was kept.
  const QString kept = FromCp932(model_.Key(i));
  if (kept != field->text()) field->setText(kept);
  field->setFocus();
  RefreshCount();
}

// Replaces every field with the previous search conditions.
void DataSearchDialog::Previous() {
  model_.LoadPrevious();
  LoadFromModel();
}

// The option is edited in a local copy, and the model changes only when the option dialog is
// accepted.
void DataSearchDialog::Special() {
  int option = model_.binarySearch();
  if (AskBinaryOption(option, this, runner_)) model_.SetBinarySearch(option);
}

// Each key is set strictly in order, and the first refusal stops the search with focus on that
// field. Only after all keys pass is the dialog checked as a whole. The dialog closes only when
// every check passes.
void DataSearchDialog::Search() {
  for (int i = 0; i < search::kMaxKeys; ++i) {
    if (const std::optional<std::string> refusal = app::SetSearchKeyText(model_, i, keys_[i]->text().toStdString())) {
      prompt_.Message(platform::MessageKind::Warning, *refusal);
      keys_[i]->setFocus();
      return;
    }
  }
  if (const std::optional<std::string> refusal = app::ValidateSearchDialog(model_)) {
    prompt_.Message(platform::MessageKind::Warning, *refusal);
    keys_[lastKeyField_]->setFocus();
    return;
  }
  accept();
}

// When `run` is given it runs the dialog in place of exec() and returns the result code. OK is
// refused while the text has a character CP932 cannot hold; the warning names that character, or
// "?" and U+FFFD when none is found.
bool AskCharFrequency(search::CharFrequencyDialogModel& model, platform::UserPrompt& prompt, QWidget* parent,
                      const std::function<int(QDialog&)>& run) {
  QDialog dialog(parent);
  dialog.setWindowTitle(Q(search::CharFrequencyDialogModel::Caption()));
  auto* layout = new QVBoxLayout(&dialog);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(Q(search::CharFrequencyDialogModel::FieldLabel()), &dialog);
  auto* field = new QComboBox(&dialog);
  field->setEditable(true);
  for (const std::string& choice : model.Choices()) field->addItem(FromCp932(choice));
  field->setCurrentText(FromCp932(model.word()));
  field->lineEdit()->setMaxLength(static_cast<int>(search::CharFrequencyDialogModel::kMaxWordBytes));
  label->setBuddy(field);
  row->addWidget(label);
  row->addWidget(field, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(search::msg::kCancelButton));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    const std::string text = field->currentText().toStdString();
    if (!platform::Utf8ToCp932(text)) {
      const std::optional<app::CharWithoutCp932> bad = app::FindCharWithoutCp932(text);
      prompt.Message(platform::MessageKind::Warning,
                     platform::Printf(ui::kMsgCommitNotInCp932, bad ? bad->utf8.c_str() : "?",
                                      bad ? static_cast<unsigned>(bad->codePoint) : 0xFFFDu));
      return;
    }
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // A fixed width of 360 pixels with the height the layout needs.
  dialog.resize(360, dialog.sizeHint().height());
  if ((run ? run(dialog) : dialog.exec()) != QDialog::Accepted) return false;
  // The accepted text is stored as CP932; an empty word returns false even though OK was pressed.
  model.SetWord(*platform::Utf8ToCp932(field->currentText().toStdString()));
  return !model.word().empty();
}

// `option` is both the starting choice and the result; on cancel it is left unchanged.
bool AskBinaryOption(int& option, QWidget* parent, const std::function<int(QDialog&)>& run) {
  QDialog dialog(parent);
  dialog.setWindowTitle(Q(search::msg::kBinTypeCaption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* group = new QButtonGroup(&dialog);
  const std::vector<std::string_view> labels = search::SearchDialogModel::BinaryOptionLabels();
  for (size_t i = 0; i < labels.size(); ++i) {
    auto* radio = new QRadioButton(Mnemonic(labels[i]), &dialog);
    group->addButton(radio, static_cast<int>(i));
    layout->addWidget(radio);
  }
  // An option with no matching radio button leaves none checked, and then OK still returns false.
  if (QAbstractButton* b = group->button(option)) b->setChecked(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(search::msg::kCancelButton));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if ((run ? run(dialog) : dialog.exec()) != QDialog::Accepted || group->checkedId() < 0) return false;
  option = group->checkedId();
  return true;
}

}  // namespace kibako::ui
