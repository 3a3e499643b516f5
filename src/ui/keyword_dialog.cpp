// The dialogs of keyword and title entry.
#include "ui/keyword_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/keyword_messages.h"
#include "platform/byte_kind.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

namespace kw = app::kwmsg;

// How often the dialog looks whether the record changed from elsewhere (the editor's hand-over
// of a selection, another window's command).
constexpr int kSyncIntervalMs = 500;

// For the file's fixed UTF-8 message texts.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
// Converts the CP932 bytes to UTF-8 and builds the QString from that.
QString FromCp932(const std::string& cp932) { return QString::fromStdString(platform::Cp932ToUtf8(cp932)); }

// Names the first character of `text` that code page 932 cannot hold.
void ReportNotInCp932(const QString& text, platform::UserPrompt& prompt) {
  // Each code point is converted on its own. Only the first that fails is reported, with the
  // character and its code point number. Text that converts completely reports nothing.
  for (const char32_t ch : text.toUcs4()) {
    const QString one = QString::fromUcs4(&ch, 1);
    if (!platform::Utf8ToCp932(one.toStdString())) {
      prompt.Message(platform::MessageKind::Warning,
                     platform::Printf(kMsgCommitNotInCp932, one.toStdString().c_str(), static_cast<unsigned>(ch)));
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 索引・表題入力

KeywordEntryDialog::KeywordEntryDialog(app::CUmeDoc& doc, platform::ProfileStore& profile, app::AppPrompt& prompt,
                                       Pickers pickers, QWidget* parent)
    : QDialog(parent), doc_(&doc), prompt_(prompt), pickers_(std::move(pickers)) {
  setWindowTitle(Q(kw::kEntryCaption));
  // The dialog is modeless and deletes itself once closed. The session it creates over the
  // document and profile is owned by the dialog.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  session_ = std::make_unique<app::KeywordEntrySession>(doc, profile);

  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  auto* titleLabel = new QLabel(Q(kw::kTitleLabel), this);
  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("title"));
  // QLineEdit's limit counts characters, not bytes. The byte limit is kept by the model, whose
  // kept text TitleEdited writes back.
  title_->setMaxLength(static_cast<int>(app::kTitleMaxBytes));
  titleLabel->setBuddy(title_);
  titleRow->addWidget(titleLabel);
  titleRow->addWidget(title_, 1);
  layout->addLayout(titleRow);

  auto* keywords = new QGroupBox(Q(kw::kKeywordsLabel), this);
  auto* grid = new QGridLayout(keywords);
  // Fields are laid out in two column pairs. Field i goes to row i % kRows, in columns (i / kRows)
  // * 2 and the next one. With kRows 5, field 7 lands in row 2, columns 2 and 3.
  constexpr int kRows = app::KeywordEntryModel::kVisibleFields / 2;
  for (int i = 0; i < app::KeywordEntryModel::kVisibleFields; ++i) {
    numbers_[i] = new QLabel(keywords);
    numbers_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields_[i] = new QLineEdit(keywords);
    fields_[i]->setObjectName(QStringLiteral("keyword%1").arg(i));
    fields_[i]->setMaxLength(static_cast<int>(app::kKeywordMaxBytes));
    // The filter records which keyword field last took the focus, for the date toggle and entry
    // insertion.
    fields_[i]->installEventFilter(this);
    const int column = (i / kRows) * 2;
    grid->addWidget(numbers_[i], i % kRows, column);
    grid->addWidget(fields_[i], i % kRows, column + 1);
    // textEdited fires only for the user's edits, not for setText. ShowModel's writes therefore
    // never loop back into the model.
    connect(fields_[i], &QLineEdit::textEdited, this, [this, i] { FieldEdited(i); });
  }
  auto* page = new QPushButton(Q(kw::kPageButton), keywords);
  // The page button joins buttons_ so that ShowModel enables it by the model, as it does the row
  // buttons.
  buttons_.emplace_back(Button::Page, page);
  grid->addWidget(page, kRows, 3, Qt::AlignRight);
  layout->addWidget(keywords);

  auto* fileRow = new QHBoxLayout;
  auto* fileLabel = new QLabel(Q(kw::kFileNameLabel), this);
  fileName_ = new QLineEdit(this);
  fileName_->setObjectName(QStringLiteral("fileName"));
  fileName_->setMaxLength(static_cast<int>(app::kConvertedFileNameMaxBytes));
  fileLabel->setBuddy(fileName_);
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(fileName_, 1);
  layout->addLayout(fileRow);

  auto* infoRow = new QHBoxLayout;
  registrant_ = new QLabel(this);
  dates_ = new QLabel(this);
  for (QLabel* l : {registrant_, dates_}) {
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  infoRow->addWidget(new QLabel(Q(kw::kRegistrantLabel), this));
  infoRow->addWidget(registrant_, 1);
  infoRow->addWidget(new QLabel(Q(kw::kDatesLabel), this));
  infoRow->addWidget(dates_, 2);
  layout->addLayout(infoRow);

  auto* optionRow = new QHBoxLayout;
  titleFromBody_ = new QCheckBox(Q(kw::kTitleFromBodyOption), this);
  autoDate_ = new QCheckBox(Q(kw::kAutoDateOption), this);
  auto* mode = new QGroupBox(Q(kw::kAutoDateModeLabel), this);
  auto* modeLayout = new QHBoxLayout(mode);
  always_ = new QRadioButton(Q(kw::kAutoDateAlways), mode);
  whenEmpty_ = new QRadioButton(Q(kw::kAutoDateWhenEmpty), mode);
  modeLayout->addWidget(always_);
  modeLayout->addWidget(whenEmpty_);
  optionRow->addWidget(titleFromBody_);
  optionRow->addWidget(autoDate_);
  optionRow->addWidget(mode);
  layout->addLayout(optionRow);
  const app::AutoEntryOptions& options = session_->options();
  // The check boxes start from the session's options. Later clicks send all four states back
  // through OptionsChanged.
  titleFromBody_->setChecked(options.titleFromBody);
  autoDate_->setChecked(options.autoDate);
  (options.onlyWhenEmpty ? whenEmpty_ : always_)->setChecked(true);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{titleFromBody_, autoDate_, always_, whenEmpty_}) {
    connect(b, &QAbstractButton::clicked, this, &KeywordEntryDialog::OptionsChanged);
  }

  auto* buttonRow = new QHBoxLayout;
  const std::pair<Button, const char*> buttonTexts[] = {
      {Button::Save, kw::kSaveButton},         {Button::Date, kw::kDateButton},
      {Button::Tree, kw::kTreeButton},         {Button::String, kw::kStringButton},
      {Button::Dictionary, kw::kDictionaryButton}, {Button::Previous, kw::kPreviousButton},
      {Button::Next, kw::kNextButton},         {Button::Close, kw::kCloseButton},
  };
  for (const auto& [b, text] : buttonTexts) {
    auto* pb = new QPushButton(Q(text), this);
    // Keeps Return from pressing a row button while the user types in a field.
    pb->setAutoDefault(false);
    buttons_.emplace_back(b, pb);
    buttonRow->addWidget(pb);
  }
  layout->addLayout(buttonRow);

  connect(title_, &QLineEdit::textEdited, this, &KeywordEntryDialog::TitleEdited);
  connect(fileName_, &QLineEdit::textEdited, this, &KeywordEntryDialog::FileNameEdited);
  connect(page, &QPushButton::clicked, this, [this] {
    session_->TogglePage();
    ShowModel();
  });
  // The Save, Previous and Next handlers check session_, since Detach may have dropped it. Refresh
  // also repaints the parent window.
  connect(button(Button::Save), &QPushButton::clicked, this, [this] {
    if (session_) session_->Save();
    Refresh();
  });
  connect(button(Button::Date), &QPushButton::clicked, this, &KeywordEntryDialog::ToggleDate);
  // A picker may be unset or return nullopt; InsertEntry ignores a nullopt.
  connect(button(Button::String), &QPushButton::clicked, this, [this] {
    if (pickers_.registeredString) InsertEntry(pickers_.registeredString());
  });
  connect(button(Button::Dictionary), &QPushButton::clicked, this, [this] {
    if (pickers_.dictionaryEntry) InsertEntry(pickers_.dictionaryEntry());
  });
  connect(button(Button::Previous), &QPushButton::clicked, this, [this] {
    if (session_) session_->MovePrevious();
    Refresh();
  });
  connect(button(Button::Next), &QPushButton::clicked, this, [this] {
    if (session_) session_->MoveNext();
    Refresh();
  });
  connect(button(Button::Close), &QPushButton::clicked, this, &QDialog::close);

  // Whenever the session reloads its record, every field is redrawn and the focus goes to the
  // first empty field.
  session_->SetReloadedHandler([this] {
    ShowModel();
    FocusFirstEmpty();
  });
  // Polls the session every kSyncIntervalMs while the dialog is open; done() stops it.
  syncTimer_ = new QTimer(this);
  connect(syncTimer_, &QTimer::timeout, this, &KeywordEntryDialog::Sync);
  syncTimer_->start(kSyncIntervalMs);
  ShowModel();
  FocusFirstEmpty();
}

KeywordEntryDialog::~KeywordEntryDialog() = default;

// A linear search of the buttons built in the constructor; nullptr when the button is not among
// them.
QPushButton* KeywordEntryDialog::button(Button b) const {
  for (const auto& [which, pb] : buttons_) {
    if (which == b) return pb;
  }
  return nullptr;
}

// The session is dropped before close(), so done() skips StoreFields and nothing is written into
// the document being detached. Every handler that checks session_ then does nothing.
void KeywordEntryDialog::Detach() {
  syncTimer_->stop();
  session_.reset();
  doc_ = nullptr;
  close();
}

void KeywordEntryDialog::Sync() {
  if (session_) session_->Sync();
}

void KeywordEntryDialog::ShowModel() {
  if (!session_) return;
  const app::KeywordEntryModel& m = session_->model();
  title_->setText(FromCp932(m.title()));
  title_->setReadOnly(m.IsReadOnly());
  for (int i = 0; i < app::KeywordEntryModel::kVisibleFields; ++i) {
    numbers_[i]->setText(QString::fromStdString(m.NumberLabel(i)));
    fields_[i]->setText(FromCp932(m.VisibleField(i).text));
    fields_[i]->setReadOnly(m.IsFieldReadOnly(i));
  }
  fileName_->setText(FromCp932(m.fileName()));
  fileName_->setReadOnly(m.IsReadOnly());
  registrant_->setText(FromCp932(m.registrant()));
  dates_->setText(QString::fromStdString(m.datesLine()));
  // Each button, the page button included, is enabled as the model decides.
  for (const auto& [which, pb] : buttons_) pb->setEnabled(m.IsEnabled(which));
}

void KeywordEntryDialog::FocusFirstEmpty() {
  if (!session_) return;
  // With no field to focus, the title takes the focus and currentField_ keeps its previous value.
  const std::optional<int> field = session_->model().FocusField();
  QLineEdit* target = field ? fields_[*field] : title_;
  target->setFocus();
  if (field) currentField_ = field;
}

bool KeywordEntryDialog::TakeText(QLineEdit* field, std::string* cp932) {
  // On a failed conversion the first unconvertible character is reported, and *cp932 is left
  // untouched.
  const std::optional<std::string> converted = platform::Utf8ToCp932(field->text().toStdString());
  if (!converted) {
    ReportNotInCp932(field->text(), prompt_);
    return false;
  }
  *cp932 = *converted;
  return true;
}

void KeywordEntryDialog::TitleEdited() {
  if (!session_) return;
  std::string text;
  const bool taken = TakeText(title_, &text);
  if (taken) session_->EditTitle(text);
  // What the model kept (cut to its bytes, or unchanged after a refusal) is what is shown.
  const std::string& kept = session_->model().title();
  // setText moves the cursor to the end, so the field is rewritten only when the shown text
  // differs from what the model kept.
  if (!taken || kept != text) title_->setText(FromCp932(kept));
}

void KeywordEntryDialog::FileNameEdited() {
  if (!session_) return;
  std::string text;
  const bool taken = TakeText(fileName_, &text);
  if (taken) session_->EditFileName(text);
  const std::string& kept = session_->model().fileName();
  if (!taken || kept != text) fileName_->setText(FromCp932(kept));
}

// Works like TitleEdited, for keyword field i of the visible page.
void KeywordEntryDialog::FieldEdited(int i) {
  if (!session_) return;
  std::string text;
  const bool taken = TakeText(fields_[i], &text);
  if (taken) session_->EditField(i, text);
  const std::string& kept = session_->model().VisibleField(i).text;
  if (!taken || kept != text) fields_[i]->setText(FromCp932(kept));
}

void KeywordEntryDialog::ToggleDate() {
  if (!session_) return;
  // Targets the field that last had the focus, else the model's focus field, else field 0.
  const int i = currentField_.value_or(session_->model().FocusField().value_or(0));
  session_->ToggleDate(i);
  ShowModel();
  fields_[i]->setFocus();
}

void KeywordEntryDialog::InsertEntry(const std::optional<std::string>& cp932) {
  if (!session_ || !cp932) return;
  // The model decides where an entry may go, starting from the last focused field. With no target,
  // the user hears a beep and the entry is dropped.
  const std::optional<int> target = session_->model().EntryTarget(currentField_);
  if (!target) {
    prompt_.Beep();
    return;
  }
  QLineEdit* field = fields_[*target];
  // Into the field at its cursor; an empty field simply takes the entry.
  field->insert(FromCp932(*cp932));
  // Called directly, so the model receives the field's new text, and any cut is shown, just as
  // after typing.
  FieldEdited(*target);
  field->setFocus();
  currentField_ = target;
}

void KeywordEntryDialog::OptionsChanged() {
  if (!session_) return;
  // All three settings are read from the widgets each time, so one click sends the whole option
  // set.
  app::AutoEntryOptions o;
  o.titleFromBody = titleFromBody_->isChecked();
  o.autoDate = autoDate_->isChecked();
  o.onlyWhenEmpty = whenEmpty_->isChecked();
  session_->SetOptions(o);
}

void KeywordEntryDialog::Refresh() {
  ShowModel();
  if (parentWidget() != nullptr) parentWidget()->update();
}

void KeywordEntryDialog::done(int result) {
  // 閉じる, Esc and the title bar all end here. Typed fields are not lost with the window: they
  // go into the record, which stays changed.
  if (session_) session_->StoreFields();
  // Stops polling so the session is no longer synced after the dialog has ended.
  syncTimer_->stop();
  QDialog::done(result);
}

bool KeywordEntryDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (int i = 0; i < app::KeywordEntryModel::kVisibleFields; ++i) {
      // Only keyword fields are tracked. Focus on the title or file name keeps the last keyword
      // field as the target.
      if (watched == fields_[i]) currentField_ = i;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The keyword dictionary

KeywordDictionaryDialog::KeywordDictionaryDialog(const std::vector<std::string>& entries, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Q(kw::kDictionaryCaption));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  for (const std::string& e : entries) list_->addItem(FromCp932(e));
  // The first entry starts selected, so OK without a click picks it. An empty list has no current
  // row.
  if (list_->count() > 0) list_->setCurrentRow(0);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double-click accepts with the clicked row current.
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::optional<int> KeywordDictionaryDialog::chosen() const {
  const int row = list_->currentRow();
  // No current row, as with an empty list, gives nullopt.
  if (row < 0) return std::nullopt;
  return row;
}

// ---------------------------------------------------------------------------------------------
// 索引一括入力

BulkKeywordInputDialog::BulkKeywordInputDialog(app::BulkKeywordDialogModel& model, platform::UserPrompt& prompt,
                                               QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt) {
  setWindowTitle(Q(app::BulkKeywordDialogModel::Caption()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Q(app::BulkKeywordDialogModel::Text()), this));
  // Starts from the model's text, all selected so that typing replaces it.
  field_ = new QLineEdit(FromCp932(model.text), this);
  field_->setMaxLength(static_cast<int>(app::BulkKeywordDialogModel::kMaxInputBytes));
  layout->addWidget(field_);
  layout->addWidget(new QLabel(Q(app::BulkKeywordDialogModel::ReplaceHint()), this));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &BulkKeywordInputDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  field_->setFocus();
  field_->selectAll();
}

void BulkKeywordInputDialog::accept() {
  // Text that cannot be converted is reported, and the dialog stays open. Otherwise the text is
  // cut to kMaxInputBytes bytes: the field's limit counts characters, and a double-byte character
  // takes two bytes in CP932.
  const std::optional<std::string> cp932 = platform::Utf8ToCp932(field_->text().toStdString());
  if (!cp932) {
    ReportNotInCp932(field_->text(), prompt_);
    return;
  }
  model_.text = std::string(platform::SafeCut(*cp932, app::BulkKeywordDialogModel::kMaxInputBytes));
  QDialog::accept();
}

}  // namespace kibako::ui
