// The settings dialogs: widgets bound to the fields of their models.
#include "ui/settings_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/settings_messages.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

// Uses the view's size rather than a terminator, so a view need not be null-terminated.
QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The note behind 注意(&W) of the colour dialog.
constexpr char kPaletteNote[] =
    "パレット色に関する注意\n\n"
    "表示できる色数の少ない画面では、選んだ色がそのまま表示されず、近い色で表示されることがあります。"
    "文字色と背景色には、はっきり見分けられる色を選んでください。";

// Only Cancel is wired here; each caller connects accepted itself, so it can validate before
// accepting.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// ColorRef keeps red in the low byte, then green, then blue. For example, 0x00FF8000 gives red
// 0x00, green 0x80 and blue 0xFF.
QColor ToQColor(app::ColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The inverse of ToQColor: alpha is dropped and the three channels are packed by MakeColorRef.
app::ColorRef ToColorRef(const QColor& c) {
  return app::MakeColorRef(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                           static_cast<uint8_t>(c.blue()));
}

using app::OptionField;

// The check boxes of the options dialog and the settings they stand for.
struct FlagField {
  OptionField field;
  bool app::ViewSettings::*value;
};
// One table drives both the construction and ToModel, so one entry here is enough to add a flag.
// Entry i lands at grid row i/2, column i%2: Kinsoku at (0,0), AutoIndent at (0,1), AutoSave at
// (1,0).
constexpr FlagField kFlagFields[] = {
    {OptionField::Kinsoku, &app::ViewSettings::kinsoku},
    {OptionField::AutoIndent, &app::ViewSettings::autoIndent},
    {OptionField::AutoSave, &app::ViewSettings::autoSave},
    {OptionField::Backup, &app::ViewSettings::backup},
    {OptionField::FreeCur, &app::ViewSettings::freeCur},
    {OptionField::RegExp, &app::ViewSettings::regExp},
    {OptionField::EmptyWin, &app::ViewSettings::emptyWin},
    {OptionField::WordWrap, &app::ViewSettings::wordWrap},
    {OptionField::WordComp, &app::ViewSettings::wordComp},
    {OptionField::Justification, &app::ViewSettings::justification},
    {OptionField::StdBlkDel, &app::ViewSettings::stdBlkDel},
    {OptionField::FastScr, &app::ViewSettings::fastScr},
    {OptionField::ListAfterSearch, &app::ViewSettings::listAfterSearch},
    {OptionField::InitDialog, &app::ViewSettings::initDialog},
    {OptionField::Ime, &app::ViewSettings::ime},
    {OptionField::UseScrBar, &app::ViewSettings::useScrBar},
    {OptionField::ShowCr, &app::ViewSettings::showCr},
    {OptionField::Resume, &app::ViewSettings::resume},
    {OptionField::Hoshie, &app::ViewSettings::hoshie},
    {OptionField::DontShowOpening, &app::ViewSettings::dontShowOpening},
    {OptionField::DontShowUserInput, &app::ViewSettings::dontShowUserInput},
};

// Numeric options stay as text in the model; parsing and range checks are left to Validate in
// Finish.
struct NumberField {
  OptionField field;
  std::string app::OptionDialogModel::*text;
};
constexpr NumberField kNumberFields[] = {
    {OptionField::AutoInterval, &app::OptionDialogModel::autoIntervalText},
    {OptionField::TabNum, &app::OptionDialogModel::tabNumText},
    {OptionField::Width, &app::OptionDialogModel::widthText},
    {OptionField::Mru, &app::OptionDialogModel::mruText},
};

// Each choice carries its value as item data, which ToModel reads back. The last item whose value
// equals current becomes selected. If none matches, the combo keeps the first item, and that
// item's value is written back on OK.
void FillChoices(QComboBox* box, const std::vector<app::OptionChoice>& choices, int current) {
  for (const app::OptionChoice& c : choices) {
    box->addItem(Q(c.label), c.value);
    if (c.value == current) box->setCurrentIndex(box->count() - 1);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Font

QFont FontFromSettings(const app::FontSettings& settings) {
  QFont font(Q(settings.name));
  // The size's sign is dropped, so -16 and 16 both give 16 pixels; 0 keeps the default size.
  const int height = std::abs(settings.size);
  if (height > 0) font.setPixelSize(height);
  // A non-positive weight means 400; other weights are clamped into 100..900, so 1000 becomes 900.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(settings.weight <= 0 ? 400 : settings.weight, 100, 900)));
  font.setItalic(settings.italic != 0);
  return font;
}

app::FontSettings SettingsFromFont(const QFont& font, int logicalDpi) {
  app::FontSettings s;
  s.name = font.family().toStdString();
  int pixels = font.pixelSize();
  // A point-sized font is converted to pixels. For example, 12 pt at 96 dpi gives 12*96/72 = 16; a
  // non-positive dpi counts as 96.
  if (pixels <= 0) pixels = static_cast<int>(std::lround(font.pointSizeF() * (logicalDpi > 0 ? logicalDpi : 96) / 72.0));
  // Stored negative and never below 1 in magnitude: 16 pixels becomes -16, and 0 becomes -1.
  s.size = -std::max(1, pixels);
  s.weight = static_cast<int>(font.weight());
  s.italic = font.italic() ? 1 : 0;
  return s;
}

std::optional<app::FontSettings> AskEditorFont(const app::FontSettings& current, QWidget* parent) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, FontFromSettings(current), parent, Q(app::kFontButton),
                                            QFontDialog::ScalableFonts);
  // Cancel gives nullopt and the settings are left untouched.
  if (!ok) return std::nullopt;
  // Without a parent, 96 dpi is assumed.
  app::FontSettings s = SettingsFromFont(chosen, parent ? parent->logicalDpiY() : 96);
  // The font dialog cannot set escapement or orientation, so both are carried over from the
  // current settings.
  s.escapement = current.escapement;
  s.orientation = current.orientation;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Options

OptionsDialog::OptionsDialog(app::OptionDialogModel& model, platform::UserPrompt& prompt, Hooks hooks, QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt), hooks_(std::move(hooks)) {
  setWindowTitle(Q(app::kOptionDialogCaption));
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* checks = new QGridLayout;
  int i = 0;
  for (const FlagField& f : kFlagFields) {
    auto* box = new QCheckBox(Q(app::OptionDialogModel::Label(f.field)), this);
    box->setChecked(model.settings.*f.value);
    checks->addWidget(box, i / 2, i % 2);
    // ToModel looks each field up with at(), so every table entry must have a box here.
    checks_[f.field] = box;
    ++i;
  }
  columns->addLayout(checks);

  auto* form = new QFormLayout;
  for (const NumberField& f : kNumberFields) {
    auto* edit = new QLineEdit(Q(model.*f.text), this);
    // Limits typing only; the value range is checked by Validate.
    edit->setMaxLength(8);
    form->addRow(Q(app::OptionDialogModel::Label(f.field)), edit);
    numbers_[f.field] = edit;
  }
  prop_ = new QComboBox(this);
  FillChoices(prop_, app::OptionDialogModel::PropChoices(), model.settings.prop);
  form->addRow(Q(app::OptionDialogModel::Label(OptionField::Prop)), prop_);
  lineSpacing_ = new QComboBox(this);
  FillChoices(lineSpacing_, app::OptionDialogModel::LineSpacingChoices(), model.settings.lineSpacing);
  form->addRow(Q(app::OptionDialogModel::Label(OptionField::LineSpacing)), lineSpacing_);
  auto* scr = new QGroupBox(this);
  auto* scrLayout = new QVBoxLayout(scr);
  for (const app::OptionChoice& c : app::OptionDialogModel::ScrModeChoices()) {
    auto* radio = new QRadioButton(Q(c.label), scr);
    // The radio whose value equals scrMode starts checked; if none matches, none is checked.
    radio->setChecked(static_cast<int>(model.settings.scrMode) == c.value);
    scrLayout->addWidget(radio);
    scrModes_[c.value] = radio;
  }
  form->addRow(scr);
  columns->addLayout(form);
  layout->addLayout(columns);

  auto* subDialogs = new QHBoxLayout;
  // A button whose hook is empty stays disabled, so its lambda can never call an empty function.
  auto addSub = [&](const char* label, bool enabled, auto run) {
    auto* b = new QPushButton(Q(label), this);
    b->setEnabled(enabled);
    subDialogs->addWidget(b);
    connect(b, &QPushButton::clicked, this, run);
  };
  // ToModel runs first, so the sub-dialog sees the edits made so far. Those values stay in the
  // model even if this dialog is later cancelled.
  addSub(app::kFontButton, static_cast<bool>(hooks_.font), [this] {
    ToModel();
    hooks_.font(model_);
  });
  addSub(app::kKeyButton, static_cast<bool>(hooks_.keys), [this] { hooks_.keys(); });
  addSub(app::kColorButton, static_cast<bool>(hooks_.colors), [this] {
    ToModel();
    hooks_.colors(model_);
  });
  addSub(app::kOtherSettingsButton, static_cast<bool>(hooks_.other), [this] {
    ToModel();
    hooks_.other(model_);
  });
  layout->addLayout(subDialogs);

  auto* row = new QHBoxLayout;
  once_ = new QPushButton(Q(app::kApplyOnceButton), this);
  store_ = new QPushButton(Q(app::kStoreButton), this);
  auto* cancel = new QPushButton(Q(kCancelLabel), this);
  row->addStretch();
  row->addWidget(once_);
  row->addWidget(store_);
  row->addWidget(cancel);
  layout->addLayout(row);
  // Enter applies the options once rather than storing them.
  once_->setDefault(true);
  connect(once_, &QPushButton::clicked, this, [this] { Finish(app::OptionsChoice::Temporary); });
  connect(store_, &QPushButton::clicked, this, [this] { Finish(app::OptionsChoice::Store); });
  // Cancel rejects without ToModel, so widget edits not yet written by a sub-dialog button are
  // dropped.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns nullptr for a field that kNumberFields does not list.
QLineEdit* OptionsDialog::numericField(app::OptionField field) const {
  const auto it = numbers_.find(field);
  return it == numbers_.end() ? nullptr : it->second;
}

QCheckBox* OptionsDialog::checkBox(app::OptionField field) const {
  const auto it = checks_.find(field);
  return it == checks_.end() ? nullptr : it->second;
}

void OptionsDialog::ToModel() {
  for (const FlagField& f : kFlagFields) model_.settings.*f.value = checks_.at(f.field)->isChecked();
  // Numeric text is trimmed before it is stored.
  for (const NumberField& f : kNumberFields) model_.*f.text = numbers_.at(f.field)->text().trimmed().toStdString();
  model_.settings.prop = prop_->currentData().toInt();
  model_.settings.lineSpacing = lineSpacing_->currentData().toInt();
  // scrMode changes only if some radio is checked; otherwise it keeps its old value.
  for (const auto& [value, radio] : scrModes_) {
    if (radio->isChecked()) model_.settings.scrMode = static_cast<app::ScreenMode>(value);
  }
}

void OptionsDialog::Finish(app::OptionsChoice choice) {
  ToModel();
  // On a refusal the warning is shown and the dialog stays open with choice_ unchanged.
  if (const std::optional<std::string> refusal = model_.Validate()) {
    prompt_.Message(platform::MessageKind::Warning, *refusal);
    return;
  }
  choice_ = choice;
  accept();
}

// ---------------------------------------------------------------------------------------------
// Other settings

namespace {
struct TextField {
  app::OtherSettingsField field;
  std::string app::OtherSettingsDialogModel::*text;
};
constexpr TextField kTextFields[] = {
    {app::OtherSettingsField::StopAt, &app::OtherSettingsDialogModel::stopAt},
    {app::OtherSettingsField::StopNext, &app::OtherSettingsDialogModel::stopNext},
    {app::OtherSettingsField::KinRight, &app::OtherSettingsDialogModel::kinRight},
    {app::OtherSettingsField::KinLeft, &app::OtherSettingsDialogModel::kinLeft},
    {app::OtherSettingsField::AsvPath, &app::OtherSettingsDialogModel::asvPath},
    {app::OtherSettingsField::Filter, &app::OtherSettingsDialogModel::filter},
};
constexpr char kBrowseLabel[] = "参照";
}  // namespace

OtherSettingsDialog::OtherSettingsDialog(app::OtherSettingsDialogModel& model, platform::UserPrompt& prompt,
                                         QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt) {
  setWindowTitle(Q(app::kOtherSettingsCaption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  for (const TextField& f : kTextFields) {
    auto* edit = new QLineEdit(Q(model.*f.text), this);
    fields_[f.field] = edit;
    // Only the path field gets a 参照 button next to its edit.
    if (f.field == app::OtherSettingsField::AsvPath) {
      auto* row = new QHBoxLayout;
      row->addWidget(edit);
      auto* browse = new QPushButton(Q(kBrowseLabel), this);
      row->addWidget(browse);
      connect(browse, &QPushButton::clicked, this, [this, edit] {
        // The model is filled from all fields first, so BrowseAsvPath sees the current texts. On
        // success only the path edit is refreshed from the model.
        ToModel();
        if (model_.BrowseAsvPath(prompt_)) edit->setText(Q(model_.asvPath));
      });
      form->addRow(Q(app::OtherSettingsDialogModel::Label(f.field)), row);
    } else {
      form->addRow(Q(app::OtherSettingsDialogModel::Label(f.field)), edit);
    }
  }
  layout->addLayout(form);
  QDialogButtonBox* buttons = OkCancel(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &OtherSettingsDialog::Ok);
}

void OtherSettingsDialog::ToModel() {
  // Unlike the options dialog, these texts are not trimmed.
  for (const TextField& f : kTextFields) model_.*f.text = fields_.at(f.field)->text().toStdString();
}

void OtherSettingsDialog::Ok() {
  ToModel();
  if (const std::optional<std::string> refusal = model_.Validate()) {
    prompt_.Message(platform::MessageKind::Warning, *refusal);
    return;
  }
  accept();
}

// ---------------------------------------------------------------------------------------------
// Colours

ColorDialog::ColorDialog(app::ColorDialogModel& model, platform::UserPrompt& prompt, ColorPicker pick,
                         QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(app::kColorDialogCaption));
  // The default picker opens QColorDialog at the current colour; an invalid result (cancel)
  // becomes nullopt.
  if (!pick) {
    pick = [this](app::ColorRef start) -> std::optional<app::ColorRef> {
      const QColor c = QColorDialog::getColor(ToQColor(start), this);
      if (!c.isValid()) return std::nullopt;
      return ToColorRef(c);
    };
  }
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int i = 0;
  for (app::ColorTarget t : app::kColorTargets) {
    auto* b = new QPushButton(Q(app::ColorDialogModel::Label(t)), this);
    grid->addWidget(b, i / 2, i % 2);
    buttons_[t] = b;
    // Each button starts the picker at its target's current colour. Nothing in the model changes
    // unless a colour comes back.
    connect(b, &QPushButton::clicked, this, [this, t, pick] {
      if (const std::optional<app::ColorRef> c = pick(model_.Get(t))) {
        model_.Set(t, *c);
        Refresh();
      }
    });
    ++i;
  }
  layout->addLayout(grid);
  auto* row = new QHBoxLayout;
  reset_ = new QPushButton(Q(app::ColorDialogModel::ResetLabel()), this);
  auto* note = new QPushButton(Q(app::ColorDialogModel::NoteLabel()), this);
  row->addWidget(reset_);
  row->addWidget(note);
  layout->addLayout(row);
  connect(reset_, &QPushButton::clicked, this, [this] {
    model_.ResetToSystem();
    Refresh();
  });
  connect(note, &QPushButton::clicked, this,
          [&prompt] { prompt.Message(platform::MessageKind::Information, kPaletteNote); });
  QDialogButtonBox* buttons = OkCancel(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // Paints the initial swatches; afterwards each change or reset calls Refresh again.
  Refresh();
}

void ColorDialog::Refresh() {
  for (const auto& [t, b] : buttons_) {
    // Each target button shows a 16 by 16 icon filled with the model's colour.
    QPixmap swatch(16, 16);
    swatch.fill(ToQColor(model_.Get(t)));
    b->setIcon(QIcon(swatch));
  }
}

// ---------------------------------------------------------------------------------------------
// Menu kind

MenuSelDialog::MenuSelDialog(app::MenuSelDialogModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(Q(app::MenuSelDialogModel::Caption()));
  auto* layout = new QVBoxLayout(this);
  auto* standard = new QRadioButton(Q(app::MenuSelDialogModel::Label(app::MenuKind::Standard)), this);
  auto* extended = new QRadioButton(Q(app::MenuSelDialogModel::Label(app::MenuKind::Extended)), this);
  // If the model holds neither kind, neither radio is checked, and OK then stores Standard.
  standard->setChecked(model.choice == app::MenuKind::Standard);
  extended->setChecked(model.choice == app::MenuKind::Extended);
  layout->addWidget(standard);
  layout->addWidget(extended);
  QDialogButtonBox* buttons = OkCancel(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this, extended] {
    model_.choice = extended->isChecked() ? app::MenuKind::Extended : app::MenuKind::Standard;
    accept();
  });
}

// ---------------------------------------------------------------------------------------------
// Zoom

ZoomDialog::ZoomDialog(app::ZoomDialogModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(Q(app::ZoomDialogModel::Caption()));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(Q(app::ZoomDialogModel::FieldLabel()), this);
  list_ = new QComboBox(this);
  for (const int percent : app::ZoomDialogModel::Values()) {
    list_->addItem(Q(app::ZoomDialogModel::ValueLabel(percent)), percent);
  }
  // The model's choice is used directly as a list index, so it must be a position in Values().
  list_->setCurrentIndex(static_cast<int>(model.choice()));
  label->setBuddy(list_);
  layout->addWidget(label);
  layout->addWidget(list_);
  QDialogButtonBox* buttons = OkCancel(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &ZoomDialog::Ok);
}

void ZoomDialog::Ok() {
  // An empty list gives index -1, and then nothing is chosen.
  if (list_->currentIndex() >= 0) model_.Choose(static_cast<size_t>(list_->currentIndex()));
  accept();
}

// ---------------------------------------------------------------------------------------------
// Line width and tab stop

LineWidthDialog::LineWidthDialog(app::LineWidthDialogModel& model, platform::UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt) {
  setWindowTitle(Q(app::kLineWidthDialogCaption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  field_ = new QLineEdit(Q(model.widthText), this);
  field_->setMaxLength(8);
  // The whole width text is preselected, so typing replaces it.
  field_->selectAll();
  form->addRow(Q(app::kLineWidthFieldLabel), field_);
  layout->addLayout(form);
  storeBox_ = new QCheckBox(Q(app::kStoreAsDefaultButton), this);
  layout->addWidget(storeBox_);
  QDialogButtonBox* buttons = OkCancel(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &LineWidthDialog::Ok);
}

// The caller reads this after the dialog closes; it does not touch the model.
bool LineWidthDialog::storeAsDefault() const { return storeBox_->isChecked(); }

void LineWidthDialog::Ok() {
  // On a refusal the trimmed text is reselected and focused for retyping, and the dialog stays
  // open.
  model_.widthText = field_->text().trimmed().toStdString();
  if (const std::optional<std::string> refusal = model_.Validate()) {
    prompt_.Message(platform::MessageKind::Warning, *refusal);
    field_->selectAll();
    field_->setFocus();
    return;
  }
  accept();
}

TabStopDialog::TabStopDialog(app::TabStopDialogModel& model, platform::ProfileStore& profile,
                             platform::UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(app::kTabStopDialogCaption));
  auto* layout = new QVBoxLayout(this);
  list_ = new QComboBox(this);
  for (int t : app::TabStopDialogModel::Choices()) {
    list_->addItem(QString::number(t), t);
    // Selects the entry equal to the model's tab; if none matches, the first entry stays selected.
    if (t == model.Tab()) list_->setCurrentIndex(list_->count() - 1);
  }
  layout->addWidget(list_);
  // tab is written on every change, before OK, so the model keeps the last pick even when the
  // dialog is cancelled.
  connect(list_, &QComboBox::currentIndexChanged, this, [this] { model_.tab = list_->currentData().toInt(); });
  auto* store = new QPushButton(Q(app::kStoreAsDefaultButton), this);
  layout->addWidget(store);
  // Storing happens at click time, apart from OK; profile and prompt are captured by reference and
  // must outlive the dialog.
  connect(store, &QPushButton::clicked, this, [this, &profile, &prompt] { model_.StoreAsDefault(profile, prompt); });
  QDialogButtonBox* buttons = OkCancel(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

}  // namespace kibako::ui
