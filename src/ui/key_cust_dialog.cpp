// The key customisation and key entry dialogs.
#include "ui/key_cust_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/command_messages.h"
#include "ui/key_mapping.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

// Converts using the view's explicit length, so the text needs no terminating NUL.
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Keys that keep their meaning in the dialog rather than being taken into a binding.
bool IsDialogKey(const QKeyEvent* e) {
  // Plain means none of Shift, Ctrl or Alt is held. Ctrl+Tab or Shift+Return is therefore captured
  // as a binding, not handled by the dialog.
  const int key = e->key();
  const bool plain = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  return plain && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape ||
                   key == Qt::Key_Return || key == Qt::Key_Enter);
}

// Shared by every extra button of both dialogs, so Return always reaches the button box's OK.
QPushButton* PlainButton(const char* label, QWidget* parent) {
  auto* b = new QPushButton(Q(label), parent);
  // Return in the dialog means OK, never one of these.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Read-only, so key presses never edit the text. The text changes only through Refresh, from the
// model.
KeyCaptureField::KeyCaptureField(app::KeyCKeyDialogModel& model, QWidget* parent)
    : QLineEdit(parent), model_(model) {
  setReadOnly(true);
  Refresh();
}

void KeyCaptureField::Refresh() { setText(Q(model_.Text())); }

bool KeyCaptureField::event(QEvent* e) {
  // Shortcuts of the window (menu keys, the line edit's own copy and select-all) must not take
  // the keys the user wants to bind.
  if (e->type() == QEvent::ShortcutOverride && !IsDialogKey(static_cast<QKeyEvent*>(e))) {
    // Accepting a ShortcutOverride makes Qt deliver the key as a key press to this field instead
    // of firing the shortcut.
    e->accept();
    return true;
  }
  return QLineEdit::event(e);
}

void KeyCaptureField::keyPressEvent(QKeyEvent* e) {
  // Ignored keys propagate to the dialog, where Esc rejects and Return presses the default button.
  if (IsDialogKey(e)) {
    e->ignore();
    return;
  }
  model_.Press(KeyCodeOf(e->key(), e->modifiers()));
  Refresh();
  e->accept();
}

KeyEntryDialog::KeyEntryDialog(app::KeyCKeyDialogModel& model, QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q(app::KeyCKeyDialogModel::Caption()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Q(app::KeyCKeyDialogModel::PromptText()), this));
  field_ = new KeyCaptureField(model, this);
  layout->addWidget(field_);
  auto* row = new QHBoxLayout;
  tab_ = PlainButton(app::cmdmsg::kKeyEntryTab, this);
  esc_ = PlainButton(app::cmdmsg::kKeyEntryEsc, this);
  ret_ = PlainButton(app::cmdmsg::kKeyEntryRet, this);
  clear_ = PlainButton(app::cmdmsg::kKeyEntryClear, this);
  for (QPushButton* b : {tab_, esc_, ret_, clear_}) row->addWidget(b);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  layout->addWidget(buttons);
  // Wraps each button's model action so the field then shows the new binding and takes the focus
  // back. The next key pressed is therefore captured again.
  auto press = [this](std::function<void()> f) {
    return [this, f] {
      f();
      field_->Refresh();
      field_->setFocus();
    };
  };
  // These four buttons enter what the field refuses to capture: Tab, Esc and Return themselves,
  // plus clearing the binding.
  connect(tab_, &QPushButton::clicked, this, press([&model] { model.PressTab(); }));
  connect(esc_, &QPushButton::clicked, this, press([&model] { model.PressEsc(); }));
  connect(ret_, &QPushButton::clicked, this, press([&model] { model.PressReturn(); }));
  connect(clear_, &QPushButton::clicked, this, press([&model] { model.Clear(); }));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  field_->setFocus();
}

KeyCustDialog::KeyCustDialog(app::CUmeCmd& bindings, platform::UserPrompt& prompt,
                             platform::ProfileStore& profile, AskBinding askBinding, QWidget* parent)
    : QDialog(parent), bindings_(bindings), model_(bindings), prompt_(prompt), profile_(profile), askBinding_(std::move(askBinding)) {
  // The default asker runs a modal KeyEntryDialog over a model seeded with the slot's current
  // binding. It returns that model's binding on OK and nullopt otherwise.
  if (!askBinding_) {
    askBinding_ = [this](app::KeyBinding initial) -> std::optional<app::KeyBinding> {
      app::KeyCKeyDialogModel entry(initial);
      KeyEntryDialog dialog(entry, this);
      if (dialog.exec() != QDialog::Accepted) return std::nullopt;
      return entry.binding();
    };
  }
  setWindowTitle(Q(app::KeyCustDialogModel::Caption()));
  auto* layout = new QVBoxLayout(this);
  sections_ = new QComboBox(this);
  for (const app::KeyCustSection& s : app::KeyCustDialogModel::Sections()) {
    // Each section's item carries its row in the command list as item data, which the activated
    // handler below reads.
    sections_->addItem(Q(s.label), app::KeyCustDialogModel::SectionListNumber(s));
  }
  layout->addWidget(sections_);
  list_ = new QListWidget(this);
  for (const std::string& line : app::KeyCustDialogModel::ListLines()) list_->addItem(Q(line));
  layout->addWidget(list_);

  auto* grid = new QGridLayout;
  binding1_ = new QLabel(this);
  binding2_ = new QLabel(this);
  auto* change1 = PlainButton(app::cmdmsg::kChangeBinding1, this);
  auto* change2 = PlainButton(app::cmdmsg::kChangeBinding2, this);
  grid->addWidget(binding1_, 0, 0);
  grid->addWidget(change1, 0, 1);
  grid->addWidget(binding2_, 1, 0);
  grid->addWidget(change2, 1, 1);
  layout->addLayout(grid);
  result_ = new QLabel(this);
  result_->setWordWrap(true);
  layout->addWidget(result_);

  auto* row = new QHBoxLayout;
  auto* first = PlainButton(app::cmdmsg::kFirstLayoutButton, this);
  auto* windows = PlainButton(app::cmdmsg::kWindowsLayoutButton, this);
  auto* listing = PlainButton(app::cmdmsg::kListingButton, this);
  row->addWidget(first);
  row->addWidget(windows);
  row->addWidget(listing);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  layout->addWidget(buttons);

  // activated fires only on the user's choice. It selects the section's row and scrolls it to the
  // top.
  connect(sections_, &QComboBox::activated, this, [this](int index) {
    const int n = sections_->itemData(index).toInt();
    list_->setCurrentRow(n);
    list_->scrollToItem(list_->item(n), QAbstractItemView::PositionAtTop);
  });
  // Every selection change, including the initial setCurrentRow below, moves the model's selection
  // and refreshes both binding labels and the result text.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    model_.Select(row);
    Refresh();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ChangeBinding(0); });
  connect(change1, &QPushButton::clicked, this, [this] { ChangeBinding(0); });
  connect(change2, &QPushButton::clicked, this, [this] { ChangeBinding(1); });
  // Labels are redrawn only when RestoreLayout reports true.
  connect(first, &QPushButton::clicked, this, [this] {
    if (model_.RestoreLayout(app::KeyLayout::First, prompt_)) Refresh();
  });
  connect(windows, &QPushButton::clicked, this, [this] {
    if (model_.RestoreLayout(app::KeyLayout::Windows, prompt_)) Refresh();
  });
  connect(listing, &QPushButton::clicked, this, [this] { model_.WriteListing(prompt_, profile_); });
  connect(buttons, &QDialogButtonBox::accepted, this, &KeyCustDialog::Ok);
  connect(buttons, &QDialogButtonBox::rejected, this, &KeyCustDialog::reject);
  // Done after the connections, so the currentRowChanged handler brings the model and labels to
  // the model's selected row.
  list_->setCurrentRow(model_.selected());
  Refresh();
}

void KeyCustDialog::Refresh() {
  binding1_->setText(Q(model_.BindingText(0)));
  binding2_->setText(Q(model_.BindingText(1)));
  result_->setText(Q(model_.resultText()));
}

void KeyCustDialog::ChangeBinding(int slot) {
  // The starting binding is read from the command table for the selected row and slot. A cancel
  // leaves the model untouched.
  const std::optional<app::KeyBinding> binding = askBinding_(bindings_.Binding(model_.selected(), slot));
  if (!binding) return;
  model_.SetBinding(slot, *binding);
  Refresh();
}

void KeyCustDialog::Ok() {
  // When the model refuses OK, the dialog stays open and Refresh shows the model's result text.
  if (!model_.Ok(prompt_, profile_)) {
    Refresh();
    return;
  }
  accept();
}

// QDialog routes Esc and the title bar's close to reject, so each of these has the model cancel
// before the dialog closes.
void KeyCustDialog::reject() {
  model_.Cancel();
  QDialog::reject();
}

}  // namespace kibako::ui
