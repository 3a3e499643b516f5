// 任意の行へジャンプ on the window: its dialog starts at the given line and takes the typed
// number, the Qt prompt returns what was confirmed, and the command moves the editor's cursor to
// the line the status bar then shows; the view tools' menu items follow the state check.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/command_executor.h"
#include "app/key_bindings.h"
#include "app/settings.h"
#include "app/view_tools.h"
#include "platform/profile_store.h"
#include "recording_prompt.h"
#include "ui/command_router.h"
#include "ui/editor_widget.h"
#include "ui/frame_menus.h"
#include "ui/jump_line_dialog.h"
#include "ui/main_window.h"
#include "ui/qt_prompt.h"

using namespace kibako;

class JumpUiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void dialogStartsAtTheGivenLineAndTakesTheTypedNumber();
  void qtPromptReturnsTheConfirmedNumberOrCancel();
  void commandMovesTheCursorToTheChosenLine();

 private:
  QTemporaryDir dir_;
  std::unique_ptr<platform::ProfileStore> profile_;
  app::CUmeCmd bindings_;
};

namespace {

void ClickOk(QDialog& dialog) {
  auto* box = dialog.findChild<QDialogButtonBox*>();
  QVERIFY(box != nullptr);
  QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

}  // namespace

void JumpUiTest::initTestCase() {
  QVERIFY(dir_.isValid());
  profile_ = std::make_unique<platform::ProfileStore>(app::kSettingsKey);
}

void JumpUiTest::dialogStartsAtTheGivenLineAndTakesTheTypedNumber() {
  ui::JumpLineDialog dialog(3, 10);
  QCOMPARE(dialog.field()->value(), 3);
  QCOMPARE(dialog.field()->minimum(), 1);
  QCOMPARE(dialog.field()->maximum(), 10);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // The starting number is selected: typing replaces it, and OK takes what was typed even
  // before the field finished editing.
  dialog.field()->setFocus();
  dialog.field()->selectAll();
  QTest::keyClicks(dialog.field(), "7");
  ClickOk(dialog);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.number(), 7);

  // A start past the end is shown as the last line.
  ui::JumpLineDialog past(50, 10);
  QCOMPARE(past.field()->value(), 10);
}

void JumpUiTest::qtPromptReturnsTheConfirmedNumberOrCancel() {
  ui::QtPrompt prompt;
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<ui::JumpLineDialog*>(QApplication::activeModalWidget());
    QVERIFY(d != nullptr);
    QCOMPARE(d->field()->value(), 2);
    d->field()->setValue(4);
    ClickOk(*d);
  });
  QCOMPARE(prompt.AskLineNumber(2, 5), std::optional<int>(4));

  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<ui::JumpLineDialog*>(QApplication::activeModalWidget());
    QVERIFY(d != nullptr);
    d->reject();
  });
  QCOMPARE(prompt.AskLineNumber(2, 5), std::optional<int>());
}

void JumpUiTest::commandMovesTheCursorToTheChosenLine() {
  const QString path = dir_.filePath(QStringLiteral("lines.txt"));
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\n");
  }
  ui::test::RecordingPrompt prompt;
  ui::MainWindow window(*profile_, bindings_, &prompt);
  QVERIFY(window.OpenPath(path.toStdString()));
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  window.menus().RefreshStates();
  QAction* jump = window.ActionFor(app::cmd::kJumpToLine);
  QVERIFY(jump != nullptr);
  QVERIFY(jump->isEnabled());

  prompt.lineNumbers = {5};
  QCOMPARE(window.router().RunMenuCommand(app::cmd::kJumpToLine), app::ExecuteResult::Ran);
  QCOMPARE(window.editor()->view().Cursor().line, 4);
  window.RefreshStatus();
  QVERIFY(window.PaneText(ui::MainWindow::kPositionPane).startsWith(QStringLiteral("001:00005")));

  // Cancelled (no answer queued): the cursor stays.
  QCOMPARE(window.router().RunMenuCommand(app::cmd::kJumpToLine), app::ExecuteResult::Ran);
  QCOMPARE(window.editor()->view().Cursor().line, 4);

  // 画面を消す keeps the text; ワードラップ without its setting leaves the text unchanged.
  QCOMPARE(window.router().RunMenuCommand(app::cmd::kClearScreen), app::ExecuteResult::Ran);
  QCOMPARE(window.router().RunMenuCommand(app::cmd::kWordWrap), app::ExecuteResult::Ran);
  QCOMPARE(window.document().lines().BodyText(), std::string("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\n"));
  QVERIFY(!window.document().IsModified());
  QVERIFY(prompt.messages.empty());
}

QTEST_MAIN(JumpUiTest)
#include "jump_test.moc"
