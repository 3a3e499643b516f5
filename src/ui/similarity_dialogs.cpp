// The dialogs of the similarity commands.
#include "ui/similarity_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "platform/cp932.h"
#include "search/similarity_messages.h"
#include "ui/ui_messages.h"

namespace kibako::ui {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The editable index list: "10" .. "90", at most two characters, starting at the model's text.
QComboBox* IndexField(const search::SimilarityIndexField& field, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  // NoInsert keeps typed values out of the drop-down, so the list only ever offers the model's
  // choices; what was typed is read back through currentText.
  combo->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& choice : search::SimilarityIndexField::Choices()) {
    combo->addItem(QString::fromStdString(choice));
  }
  // The length cap is the only check made here: a typed value such as "7x" still reaches the
  // model, and the command judges it.
  combo->lineEdit()->setMaxLength(static_cast<int>(search::SimilarityIndexField::kIndexMaxChars));
  // Set after the choices are added, so the field starts at the model's text even when that text
  // is not one of the choices.
  combo->setEditText(QString::fromStdString(field.indexText));
  return combo;
}

// 検索(S) and ｷｬﾝｾﾙ.
QDialogButtonBox* SearchButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  // Only rejection is connected here; each dialog connects accepted to its own Search, so it can
  // check or copy its fields before it accepts.
  QPushButton* search = buttons->addButton(Q(search::msg::kSearchButton), QDialogButtonBox::AcceptRole);
  search->setDefault(true);
  buttons->addButton(Q(kCancelLabel), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// A body text as the field shows it: CR LF and CR become line breaks.
QString ShownText(const std::string& cp932) {
  QString text = QString::fromStdString(platform::Cp932ToUtf8(cp932));
  // CR LF must be replaced before a lone CR; in the other order "a\r\nb" would become "a\n\nb", an
  // extra empty line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

SimilarTextDialog::SimilarTextDialog(search::SimilarTextDialogModel& model, platform::UserPrompt& prompt,
                                     QWidget* parent)
    : QDialog(parent), model_(model), prompt_(prompt), shownText_(ShownText(model.text)) {
  setWindowTitle(Q(search::msg::kSimilarTextCaption));
  auto* layout = new QVBoxLayout(this);
  auto* textLabel = new QLabel(Q(search::msg::kSearchTextLabel), this);
  text_ = new QPlainTextEdit(shownText_, this);
  // Tab moves on to the index field instead of typing a tab into the text.
  text_->setTabChangesFocus(true);
  textLabel->setBuddy(text_);
  layout->addWidget(textLabel);
  layout->addWidget(text_);
  auto* form = new QFormLayout;
  index_ = IndexField(model.index, this);
  auto* indexLabel = new QLabel(Q(search::msg::kSimilarTextIndexLabel), this);
  indexLabel->setBuddy(index_);
  form->addRow(indexLabel, index_);
  layout->addLayout(form);
  QDialogButtonBox* buttons = SearchButtons(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &SimilarTextDialog::Search);
  text_->setFocus();
  // Focus and a full selection let a new search text simply be typed over the old one.
  text_->selectAll();
}

void SimilarTextDialog::Search() {
  const QString shown = text_->toPlainText();
  // An untouched text leaves model_.text alone, so its bytes come back unchanged, including lone
  // CR line ends that ShownText turned into line breaks.
  if (shown != shownText_) {
    QString text = shown;
    // Every line break goes back as CR LF before the conversion, so an edited text always has CR
    // LF line ends.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const std::optional<std::string> cp932 = platform::Utf8ToCp932(text.toStdString());
    // On a character outside CP932 the dialog stays open with the text as typed, and neither the
    // text nor the index reaches the model.
    if (!cp932) {
      prompt_.Message(platform::MessageKind::Warning, kMsgSimilarTextNotInCp932);
      return;
    }
    model_.text = *cp932;
    // Keeps shownText_ in step with model_.text, so another Search with the same text does not
    // convert it again.
    shownText_ = shown;
  }
  // The index is stored as typed; the command checks it and may show the dialog again.
  model_.index.indexText = index_->currentText().toStdString();
  accept();
}

SimilarDataDialog::SimilarDataDialog(search::SimilarDataDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(search::msg::kSimilarDataCaption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  index_ = IndexField(model.index, this);
  auto* label = new QLabel(Q(search::msg::kSimilarDataIndexLabel), this);
  label->setBuddy(index_);
  form->addRow(label, index_);
  layout->addLayout(form);
  QDialogButtonBox* buttons = SearchButtons(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &SimilarDataDialog::Search);
  index_->setFocus();
}

void SimilarDataDialog::Search() {
  model_.index.indexText = index_->currentText().toStdString();
  accept();
}

DuplicateCheckDialog::DuplicateCheckDialog(search::DuplicateCheckDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(Q(search::msg::kDuplicateCheckCaption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Q(search::msg::kDuplicateCheckText), this));
  auto* form = new QFormLayout;
  level_ = new QComboBox(this);
  for (const auto& choice : search::DuplicateCheckDialogModel::Choices()) {
    level_->addItem(QString::fromUtf8(choice.label.data(), static_cast<qsizetype>(choice.label.size())),
                    static_cast<int>(choice.level));
    // Each item carries its level as item data; the item whose level equals the model's becomes
    // current, and when none matches the first item stays current.
    if (choice.level == model.level) level_->setCurrentIndex(level_->count() - 1);
  }
  auto* label = new QLabel(Q(search::msg::kDuplicateLevelLabel), this);
  label->setBuddy(level_);
  form->addRow(label, level_);
  layout->addLayout(form);
  layout->addWidget(new QLabel(Q(search::msg::kDuplicateCheckAdvice), this));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(kCancelLabel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &DuplicateCheckDialog::Ok);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  level_->setFocus();
}

void DuplicateCheckDialog::Ok() {
  // The level is read from the item data, not from the row, so it does not depend on the order of
  // Choices.
  model_.level = static_cast<search::DuplicateLevel>(level_->currentData().toInt());
  accept();
}

}  // namespace kibako::ui
