// The application prompt with Qt's message boxes, file dialogs and the prompt dialogs.
#include "ui/qt_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <vector>

#include "app/document_messages.h"
#include "storage/record_cipher.h"
#include "ui/prompt_dialogs.h"

namespace kibako::ui {

namespace {

QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QString Caption(const std::string& caption) {
  return caption.empty() ? Q(app::docmsg::kAppTitle) : Q(caption);
}

}  // namespace

QString FileDialogFilter(const std::string& pipeFilter) {
  const QStringList parts = Q(pipeFilter).split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& name = parts[i];
    if (name.isEmpty()) break;  // the "||" that ends the list
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      patterns << p.trimmed();
      if (p.trimmed().toLower() != p.trimmed()) patterns << p.trimmed().toLower();
    }
    entries << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
  }
  return entries.join(QStringLiteral(";;"));
}

QtPrompt::QtPrompt(QWidget* parent, std::function<void(const QString&)> statusSink)
    : parent_(parent), statusSink_(std::move(statusSink)) {}

void QtPrompt::Message(platform::MessageKind kind, std::string_view text) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == platform::MessageKind::Warning) icon = QMessageBox::Warning;
  if (kind == platform::MessageKind::Error) icon = QMessageBox::Critical;
  QMessageBox box(icon, Q(app::docmsg::kAppTitle), Q(text), QMessageBox::Ok, parent_);
  box.exec();
}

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
    const QString label = i < q.labels.size() ? Q(q.labels[i]) : standardLabel(answers[i]);
    const QMessageBox::ButtonRole role = answers[i] == Answer::Cancel ? QMessageBox::RejectRole
                                         : answers[i] == Answer::No   ? QMessageBox::NoRole
                                                                      : QMessageBox::AcceptRole;
    QPushButton* b = box.addButton(label, role);
    buttons.emplace_back(b, answers[i]);
    if (answers[i] == q.defaultAnswer) box.setDefaultButton(b);
  }
  box.exec();
  for (const auto& [button, answer] : buttons) {
    if (box.clickedButton() == button) return answer;
  }
  // Closed without a button: the box's escape answer.
  return answers.size() == 2 && q.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

std::optional<std::string> QtPrompt::AskFilePath(const platform::FilePathRequest& r) {
  const QString title = Q(r.title);
  const QString filter = FileDialogFilter(r.filter);
  const QString start = Q(r.initialPath);
  QString path = r.save ? QFileDialog::getSaveFileName(parent_, title, start, filter)
                        : QFileDialog::getOpenFileName(parent_, title, start, filter);
  if (path.isEmpty()) return std::nullopt;
  if (r.save && !r.defaultExtension.empty() && QFileInfo(path).suffix().isEmpty()) {
    path += QLatin1Char('.') + Q(r.defaultExtension);
  }
  return path.toStdString();
}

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

std::optional<app::UserNameResult> QtPrompt::AskUserName(const app::UserNameRequest& request) {
  app::UserNameDialogModel model(request);
  UserNameDialog dialog(model, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return model.Result();
}

std::optional<std::string> QtPrompt::AskPassword(bool confirmMode) {
  storage::PasswordDialogModel model(confirmMode);
  PasswordDialog dialog(model, *this, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return model.password();
}

bool QtPrompt::RunQuitRequest(app::QuitRequestModel& model) {
  if (model.IsFinished()) return model.state() == app::QuitRequestModel::State::Accepted;
  QuitRequestDialog dialog(model, parent_);
  dialog.exec();
  return model.state() == app::QuitRequestModel::State::Accepted;
}

void QtPrompt::StatusText(std::string_view text) {
  if (statusSink_) statusSink_(Q(text));
}

void QtPrompt::Beep() { QApplication::beep(); }

}  // namespace kibako::ui
