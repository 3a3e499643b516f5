// The application prompt with Qt's message boxes, file dialogs and the prompt dialogs.
#include "ui/qt_prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <vector>

#include "app/document_messages.h"
#include "platform/cp932.h"
#include "storage/record_cipher.h"
#include "ui/jump_line_dialog.h"
#include "ui/prompt_dialogs.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

// Passes the view's length explicitly, so the view does not need a terminating NUL.
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// An empty caption falls back to the application title.
QString Caption(const std::string& caption) {
  return caption.empty() ? Q(app::docmsg::kAppTitle) : Q(caption);
}

}  // namespace

// For example, "Text|*.TXT;*.log||" splits into ["Text", "*.TXT;*.log", "", ""]. The first pair
// gives "Text (*.TXT *.txt *.log)". At i = 2 the empty name stops the loop. An empty filter splits
// into [""], so the loop never runs.
QString FileDialogFilter(const std::string& pipeFilter) {
  const QStringList parts = Q(pipeFilter).split(QLatin1Char('|'));
  QStringList entries;
  // The i + 1 bound drops a trailing name that has no pattern part.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& name = parts[i];
    if (name.isEmpty()) break;  // the "||" that ends the list
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      patterns << p.trimmed();
      // The lower-case copy is added only when it differs, so "*.log" is not listed twice.
      if (p.trimmed().toLower() != p.trimmed()) patterns << p.trimmed().toLower();
    }
    // ";;" is the separator Qt's file dialogs expect between filter entries.
    entries << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
  }
  return entries.join(QStringLiteral(";;"));
}

QtPrompt::QtPrompt(QWidget* parent, std::function<void(const QString&)> statusSink)
    : parent_(parent), statusSink_(std::move(statusSink)) {}

// Any kind other than Warning or Error keeps the Information icon. The box is modal and returns
// only after it is dismissed.
void QtPrompt::Message(platform::MessageKind kind, std::string_view text) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == platform::MessageKind::Warning) icon = QMessageBox::Warning;
  if (kind == platform::MessageKind::Error) icon = QMessageBox::Critical;
  QMessageBox box(icon, Q(app::docmsg::kAppTitle), Q(text), QMessageBox::Ok, parent_);
  box.exec();
}

// Builds the list of answers from the button set, adds one button per answer, and maps the clicked
// button back to its answer. SaveDontSaveCancel yields the same Yes/No/Cancel answers as
// YesNoCancel; only its default labels differ.
platform::Answer QtPrompt::Ask(const platform::Question& q) {
  using platform::Answer;
  using platform::Buttons;
  std::vector<Answer> answers;
  switch (q.buttons) {
    case Buttons::Ok: answers = {Answer::Ok}; break;
    case Buttons::OkCancel: answers = {Answer::Ok, Answer::Cancel}; break;
    case Buttons::YesNo: answers = {Answer::Yes, Answer::No}; break;
    case Buttons::YesNoCancel:
    case Buttons::SaveDontSaveCancel: answers = {Answer::Yes, Answer::No, Answer::Cancel}; break;
  }
  // Gives the label used when the question supplies none at that position; every answer other than
  // Ok, Yes and No gets the cancel label.
  auto standardLabel = [&](Answer a) -> QString {
    switch (a) {
      case Answer::Ok: return QStringLiteral("OK");
      case Answer::Yes: return q.buttons == Buttons::SaveDontSaveCancel ? Q("保存する") : Q("はい(&Y)");
      case Answer::No: return q.buttons == Buttons::SaveDontSaveCancel ? Q("保存しない") : Q("いいえ(&N)");
      default: return Q("ｷｬﾝｾﾙ");
    }
  };
  QMessageBox box(QMessageBox::Question, Caption(q.caption), Q(q.text), QMessageBox::NoButton, parent_);
  std::vector<std::pair<QAbstractButton*, Answer>> buttons;
  for (size_t i = 0; i < answers.size(); ++i) {
    // Caller labels replace the standard ones by position, so with two labels on YesNoCancel only
    // the Cancel button keeps its standard text.
    const QString label = i < q.labels.size() ? Q(q.labels[i]) : standardLabel(answers[i]);
    // Cancel takes the reject role and No the no role; every other answer takes the accept role.
    const QMessageBox::ButtonRole role = answers[i] == Answer::Cancel ? QMessageBox::RejectRole
                                         : answers[i] == Answer::No   ? QMessageBox::NoRole
                                                                      : QMessageBox::AcceptRole;
    QPushButton* b = box.addButton(label, role);
    buttons.emplace_back(b, answers[i]);
    // The button of the default answer becomes the one Enter presses.
    if (answers[i] == q.defaultAnswer) box.setDefaultButton(b);
  }
  box.exec();
  // The recorded pairs are the only link from the clicked button back to an answer; no match means
  // the box was closed without a button.
  for (const auto& [button, answer] : buttons) {
    if (box.clickedButton() == button) return answer;
  }
  // Closed without a button: the box's escape answer.
  return answers.size() == 2 && q.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

// An empty path from the dialog means it was cancelled, which yields nullopt.
std::optional<std::string> QtPrompt::AskFilePath(const platform::FilePathRequest& r) {
  const QString title = Q(r.title);
  const QString filter = FileDialogFilter(r.filter);
  const QString start = Q(r.initialPath);
  QString path = r.save ? QFileDialog::getSaveFileName(parent_, title, start, filter)
                        : QFileDialog::getOpenFileName(parent_, title, start, filter);
  if (path.isEmpty()) return std::nullopt;
  // The default extension is added only when saving and only when the chosen name has no suffix:
  // "memo" becomes "memo.kpm" (with extension "kpm"), while "memo.txt" is kept.
  if (r.save && !r.defaultExtension.empty() && QFileInfo(path).suffix().isEmpty()) {
    path += QLatin1Char('.') + Q(r.defaultExtension);
  }
  return path.toStdString();
}

// Each of the dialog-backed asks returns nullopt for any result other than Accepted, including a
// window close.
std::optional<app::NewRecordChoice> QtPrompt::AskNewRecord() {
  NewRecordDialog dialog(parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}

std::optional<int> QtPrompt::AskRecordNumber(int current) {
  RecordNumberDialog dialog(current, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.number();
}

std::optional<int> QtPrompt::AskLineNumber(int current, int last) {
  JumpLineDialog dialog(current, last, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.number();
}

// The dialog edits `model` in place, and the result is read from the model after acceptance.
// Declaring the model first keeps it alive for the whole life of the dialog.
std::optional<app::UserNameResult> QtPrompt::AskUserName(const app::UserNameRequest& request) {
  app::UserNameDialogModel model(request);
  UserNameDialog dialog(model, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return model.Result();
}

std::optional<std::string> QtPrompt::AskPassword(bool confirmMode) {
  storage::PasswordDialogModel model(confirmMode);
  // The dialog receives this prompt, so any warnings it shows go through Message.
  PasswordDialog dialog(model, *this, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return model.password();
}

// A model that is already finished needs no dialog. In both paths the answer comes from the
// model's state, not from the exec() result.
bool QtPrompt::RunQuitRequest(app::QuitRequestModel& model) {
  if (model.IsFinished()) return model.state() == app::QuitRequestModel::State::Accepted;
  QuitRequestDialog dialog(model, parent_);
  dialog.exec();
  return model.state() == app::QuitRequestModel::State::Accepted;
}

// Without a sink the status text is dropped.
void QtPrompt::StatusText(std::string_view text) {
  if (statusSink_) statusSink_(Q(text));
}

void QtPrompt::Beep() { QApplication::beep(); }

// ---------------------------------------------------------------------------------------------
// The insertion dialogs of the editor: 日付の挿入 and 登録文字列入力

namespace {

// "(&X)" in these labels marks X as the mnemonic key in Qt.
constexpr char kDateDialogCaption[] = "日付の挿入";
constexpr char kDateYearLabel[] = "年(&Y)";
constexpr char kDateMonthLabel[] = "月(&M)";
constexpr char kDateDayLabel[] = "日(&D)";
constexpr char kDateFormatLabel[] = "形式(&F)";
constexpr char kDateEraNameLabel[] = "元号(&G)";
constexpr char kDateEraFirstYearLabel[] = "元年の西暦(&N)";
constexpr char kRegisteredStringCaption[] = "登録文字列入力";

// The button box is parented to the dialog and so is deleted with it. Connecting to
// QDialog::accept calls the virtual accept(), so an override such as DateInsertDialog::accept
// still validates on OK.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// Each field starts from the model's value; a spin box clamps a value outside its range, so a
// model month of 13 shows as 12.
DateInsertDialog::DateInsertDialog(editor::DateInsertDialogModel& model, platform::UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt) {
  setWindowTitle(Q(kDateDialogCaption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  year_ = new QSpinBox(this);
  year_->setRange(1, 9999);
  year_->setValue(model.year);
  month_ = new QSpinBox(this);
  month_->setRange(1, 12);
  month_->setValue(model.month);
  day_ = new QSpinBox(this);
  day_->setRange(1, 31);
  day_->setValue(model.day);
  format_ = new QComboBox(this);
  for (const std::string& name : editor::DateInsertDialogModel::FormatNames()) format_->addItem(Q(name));
  // The combo index is used directly as the DateFormat value, so FormatNames() must list the
  // formats in enum order.
  format_->setCurrentIndex(static_cast<int>(model.format));
  eraName_ = new QLineEdit(Q(model.eraName), this);
  eraFirstYear_ = new QLineEdit(Q(model.eraFirstYearText), this);
  form->addRow(Q(kDateYearLabel), year_);
  form->addRow(Q(kDateMonthLabel), month_);
  form->addRow(Q(kDateDayLabel), day_);
  form->addRow(Q(kDateFormatLabel), format_);
  form->addRow(Q(kDateEraNameLabel), eraName_);
  form->addRow(Q(kDateEraFirstYearLabel), eraFirstYear_);
  layout->addLayout(form);
  layout->addWidget(OkCancel(this));
  // The fields are copied into the model before the enabled state is recomputed, because IsEnabled
  // reads the model's format; the model therefore changes even if the dialog is later cancelled.
  connect(format_, &QComboBox::currentIndexChanged, this, [this] {
    TakeFields();
    UpdateEnabled();
  });
  // Sets the era fields' initial enabled state for the starting format.
  UpdateEnabled();
}

void DateInsertDialog::TakeFields() {
  model_.year = year_->value();
  model_.month = month_->value();
  model_.day = day_->value();
  // currentIndex() is -1 when nothing is selected, and that case is mapped to format 0.
  model_.format = static_cast<editor::DateFormat>(std::max(0, format_->currentIndex()));
  model_.eraName = eraName_->text().toStdString();
  model_.eraFirstYearText = eraFirstYear_->text().toStdString();
}

void DateInsertDialog::UpdateEnabled() {
  eraName_->setEnabled(model_.IsEnabled(editor::DateField::EraName));
  eraFirstYear_->setEnabled(model_.IsEnabled(editor::DateField::EraFirstYear));
}

// Any message from Validate keeps the dialog open, and focus moves to the era first-year field.
void DateInsertDialog::accept() {
  TakeFields();
  if (const std::optional<std::string> message = model_.Validate()) {
    prompt_.Message(platform::MessageKind::Warning, *message);
    eraFirstYear_->setFocus();
    return;
  }
  QDialog::accept();
}

// The strings are shown converted from CP932. A non-empty list starts with its first row selected,
// and a double-click accepts.
RegisteredStringDialog::RegisteredStringDialog(const std::vector<std::string>& strings, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Q(kRegisteredStringCaption));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  for (const std::string& s : strings) list_->addItem(QString::fromStdString(platform::Cp932ToUtf8(s)));
  if (!strings.empty()) list_->setCurrentRow(0);
  layout->addWidget(list_);
  layout->addWidget(OkCancel(this));
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// currentRow() is -1 when no row is selected.
std::optional<size_t> RegisteredStringDialog::choice() const {
  const int row = list_->currentRow();
  if (row < 0) return std::nullopt;
  return static_cast<size_t>(row);
}

// On acceptance the model already holds the fields, because accept() copied them before closing.
bool QtPrompt::RunDateDialog(editor::DateInsertDialogModel& model) {
  DateInsertDialog dialog(model, *this, parent_);
  return dialog.exec() == QDialog::Accepted;
}

// An empty list returns nullopt without showing a dialog.
std::optional<size_t> QtPrompt::ChooseRegisteredString(const std::vector<std::string>& strings) {
  if (strings.empty()) return std::nullopt;
  RegisteredStringDialog dialog(strings, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}

}  // namespace kibako::ui
