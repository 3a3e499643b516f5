// The small modal dialogs of the application prompt.
#include "ui/prompt_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/cp932.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

// Two overloads, for C strings and for std::string, both read as UTF-8.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// choice_ is set only by the two choice buttons just before accept(); cancel and closing the
// window leave it empty.
NewRecordDialog::NewRecordDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q(kNewRecordCaption));
  auto* layout = new QHBoxLayout(this);
  newScreen_ = new QPushButton(Q(kNewRecordNewScreen), this);
  copy_ = new QPushButton(Q(kNewRecordCopyCurrent), this);
  auto* cancel = new QPushButton(Q(kCancelLabel), this);
  layout->addWidget(newScreen_);
  layout->addWidget(copy_);
  layout->addWidget(cancel);
  // The new-screen button is the default, so Enter picks it.
  newScreen_->setDefault(true);
  connect(newScreen_, &QPushButton::clicked, this, [this] {
    choice_ = app::NewRecordChoice::NewScreen;
    accept();
  });
  connect(copy_, &QPushButton::clicked, this, [this] {
    choice_ = app::NewRecordChoice::CopyCurrent;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

RecordNumberDialog::RecordNumberDialog(int current, QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q(kJumpCaption));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Q(kJumpLabel), this));
  field_ = new QSpinBox(this);
  // Record numbers are 16-bit; the document clamps to the count.
  field_->setRange(0, 65535);
  // The value is set after the range, so QSpinBox clamps a current number outside 0..65535 into
  // it.
  field_->setValue(current);
  row->addWidget(field_);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The number starts selected so that typing replaces it.
  field_->selectAll();
}

int RecordNumberDialog::number() const { return field_->value(); }

// The name field and the check box write to the model as they change; cancelling undoes nothing in
// the model.
UserNameDialog::UserNameDialog(app::UserNameDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(app::UserNameDialogModel::Caption()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Q(model.dataFileName()), this));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Q(app::UserNameDialogModel::NameLabel()), this));
  name_ = new QLineEdit(Q(model.name()), this);
  row->addWidget(name_);
  layout->addLayout(row);
  dontShow_ = new QCheckBox(Q(app::UserNameDialogModel::DontShowLabel()), this);
  dontShow_->setChecked(model.dontShowAgain());
  layout->addWidget(dontShow_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  layout->addWidget(buttons);
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The field holds what fits the share file's name slot, as the model cuts it.
    const QString kept = Q(model_.SetName(text.toStdString()));
    // The field is reset only when the model cut the text; setText() does not emit textEdited, so
    // this does not call back into the handler.
    if (kept != text) name_->setText(kept);
  });
  connect(dontShow_, &QCheckBox::toggled, this, [this](bool on) { model_.SetDontShowAgain(on); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // The dialog stays open whenever Validate() returns true.
    if (!model_.Validate()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PasswordDialog::PasswordDialog(storage::PasswordDialogModel& model, platform::UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt) {
  setWindowTitle(Q(storage::PasswordDialogModel::kCaption));
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(Q(model.label()), this);
  layout->addWidget(label_);
  field_ = new QLineEdit(this);
  field_->setEchoMode(QLineEdit::Password);
  layout->addWidget(field_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::Ok);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PasswordDialog::Ok() {
  // A password that has no CP932 form gets a warning and an empty field, and the dialog stays open
  // without asking the model.
  const std::optional<std::string> cp932 = platform::Utf8ToCp932(field_->text().toStdString());
  if (!cp932) {
    // A lossy conversion would silently make a different password than the one typed.
    prompt_.Message(platform::MessageKind::Warning, kMsgPasswordNotInCp932);
    field_->clear();
    return;
  }
  model_.SetField(*cp932);
  const storage::PasswordDialogModel::OkOutcome outcome = model_.Ok();
  if (outcome.message != nullptr) prompt_.Message(platform::MessageKind::Warning, outcome.message);
  // The label is read back after every OK, since the model may change it between steps; the field
  // is emptied so each step starts blank, and the dialog ends only when the outcome is done.
  label_->setText(Q(model_.label()));
  field_->clear();
  if (outcome.done) accept();
}

QuitRequestDialog::QuitRequestDialog(app::QuitRequestModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(app::QuitRequestModel::Caption()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Q(app::QuitRequestModel::Text()), this));
  users_ = new QListWidget(this);
  layout->addWidget(users_);
  auto* row = new QHBoxLayout;
  notify_ = new QPushButton(Q(app::QuitRequestModel::NotifyLabel()), this);
  auto* cancel = new QPushButton(Q(app::QuitRequestModel::CancelLabel()), this);
  row->addWidget(notify_);
  row->addWidget(cancel);
  layout->addLayout(row);
  timer_ = new QTimer(this);
  // The model's interval is cast to the int that QTimer takes.
  timer_->setInterval(static_cast<int>(app::QuitRequestModel::kRelistIntervalMs));
  // Each tick lets the model re-list the users, then Refresh() shows the list and closes the
  // dialog if the model has finished.
  connect(timer_, &QTimer::timeout, this, [this] {
    model_.Tick();
    Refresh();
  });
  connect(notify_, &QPushButton::clicked, this, [this] {
    model_.Notify();
    Refresh();
  });
  connect(cancel, &QPushButton::clicked, this, &QuitRequestDialog::reject);
  timer_->start();
  // The first Refresh() fills the list at once, without waiting a full interval for the first
  // tick.
  Refresh();
}

// The list is rebuilt from scratch each time.
void QuitRequestDialog::Refresh() {
  users_->clear();
  for (const std::string& name : model_.users()) users_->addItem(Q(name));
  notify_->setEnabled(model_.IsNotifyEnabled());
  if (model_.state() == app::QuitRequestModel::State::Accepted) {
    timer_->stop();
    accept();
  } else if (model_.state() == app::QuitRequestModel::State::Cancelled) {
    timer_->stop();
    // The base reject is called here rather than this class's own, so that Cancel() is not sent to
    // a model that is already cancelled.
    QDialog::reject();
  }
}

// A user cancel (the button, Esc, the title bar) stops the timer before telling the model, so no
// tick runs after Cancel().
void QuitRequestDialog::reject() {
  timer_->stop();
  model_.Cancel();
  QDialog::reject();
}

}  // namespace kibako::ui
