// The main window on a sample data file: its title, the record menu, the status bar, editing
// keys, the close command and a coarse look at the rendered window.
#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QImage>
#include <QSet>
#include <QTest>

#include "app/command_table.h"
#include "app/settings.h"
#include "editor/line_encoding.h"
#include "platform/cp932.h"
#include "ui/editor_widget.h"
#include "ui/main_window.h"
#include "ui/sample_data.h"
#include "ui_test.h"

using kibako::platform::Cp932Literal;

namespace {

QString Title(const std::string& path, const char* status) {
  return QString::fromUtf8("木箱の情報 PRO - ") + QString::fromStdString(path) + QString::fromUtf8(status);
}

}  // namespace

void UiTest::initTestCase() {
  QVERIFY(dir_.isValid());
  // The window's settings come from the test's own configuration: no user-name dialog.
  profile_ = std::make_unique<kibako::platform::ProfileStore>(kibako::app::kSettingsKey);
  QVERIFY(WriteString(*profile_, kibako::app::kOptUserName, "tester"));
  QVERIFY(WriteInt(*profile_, kibako::app::kOptDontShowUserInput, 1));
  dataPath_ = dir_.filePath(QStringLiteral("sample.KPM")).toStdString();
  kibako::platform::SilentPrompt silent;
  QVERIFY(kibako::ui::MakeSampleDataFile(dataPath_, silent));
}

void UiTest::init() {
  prompt_ = kibako::ui::test::RecordingPrompt{};
  window_ = std::make_unique<kibako::ui::MainWindow>(*profile_, bindings_, &prompt_);
  QVERIFY(window_->OpenPath(dataPath_));
  ShowAndFocus();
}

void UiTest::cleanup() { window_.reset(); }

void UiTest::ShowAndFocus() {
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  Editor()->setFocus();
  QTRY_VERIFY(Editor()->hasFocus());
}

kibako::ui::EditorWidget* UiTest::Editor() const { return window_->editor(); }

std::string UiTest::Body() const { return window_->document().lines().BodyText(); }

void UiTest::titleNamesFileAndPosition() {
  QCOMPARE(window_->windowTitle(), Title(dataPath_, "(1/5)"));
  QCOMPARE(Body().substr(0, 12), Cp932Literal("木箱の情報へ"));
}

void UiTest::recordActionsMoveAndRetitle() {
  struct Step {
    int command;
    const char* status;
  };
  const Step steps[] = {
      {kibako::app::cmd::kNextData, "(2/5)"},     {kibako::app::cmd::kLastData, "(5/5)"},
      {kibako::app::cmd::kNextData, "(1/5)"},     // from the last back to the first
      {kibako::app::cmd::kPreviousData, "(5/5)"}, {kibako::app::cmd::kFirstData, "(1/5)"},
  };
  for (const Step& s : steps) {
    QAction* action = window_->ActionFor(s.command);
    QVERIFY(action != nullptr);
    action->trigger();
    QCOMPARE(window_->windowTitle(), Title(dataPath_, s.status));
  }
  window_->ActionFor(kibako::app::cmd::kNextData)->trigger();
  QCOMPARE(Body(), Cp932Literal("牛乳\r\n卵　１０個\r\n食パン\r\nりんご（３個）\r\n"));

  prompt_.newRecordChoices.push_back(kibako::app::NewRecordChoice::NewScreen);
  window_->ActionFor(kibako::app::cmd::kNewData)->trigger();
  QCOMPARE(window_->windowTitle(), Title(dataPath_, "(0/5) 新規データ"));
  QVERIFY(Body().empty());
}

void UiTest::statusPanesFollowCursorAndRecord() {
  using Pane = kibako::ui::MainWindow::Pane;
  QCOMPARE(window_->PaneText(Pane::kCodePane), QStringLiteral("96D8"));  // 木
  QCOMPARE(window_->PaneText(Pane::kUndoPane), QStringLiteral("UD:0000"));
  QCOMPARE(window_->PaneText(Pane::kPositionPane), QStringLiteral("001:00001 "));
  QVERIFY(window_->PaneText(Pane::kAttachmentPane).isEmpty());
  QTest::keyClick(Editor(), Qt::Key_Right);  // over a double-byte character: column 3
  QTest::keyClick(Editor(), Qt::Key_Down);
  QCOMPARE(window_->PaneText(Pane::kPositionPane), QStringLiteral("003:00002 "));
  window_->ActionFor(kibako::app::cmd::kNextData)->trigger();
  window_->ActionFor(kibako::app::cmd::kNextData)->trigger();  // the record with attachments
  QCOMPARE(window_->PaneText(Pane::kAttachmentPane), QString::fromUtf8("！添付2"));
  QCOMPARE(window_->PaneText(Pane::kPositionPane), QStringLiteral("001:00001 "));
}

void UiTest::typingAndEditingKeysChangeTheBody() {
  window_->ActionFor(kibako::app::cmd::kLastData)->trigger();  // "The quick brown fox..."
  const std::string original = Body();
  QTest::keyClicks(Editor(), "ab");
  QCOMPARE(Body(), "ab" + original);
  QVERIFY(window_->document().IsModified());
  QTest::keyClick(Editor(), Qt::Key_Return);
  QCOMPARE(Body(), "ab\r\n" + original);
  QTest::keyClick(Editor(), Qt::Key_Backspace);  // joins the lines again
  QTest::keyClick(Editor(), Qt::Key_Backspace);
  QCOMPARE(Body(), "a" + original);
  QTest::keyClick(Editor(), Qt::Key_Delete);  // the T
  QCOMPARE(Body(), "a" + original.substr(1));
  QTest::keyClick(Editor(), Qt::Key_Tab);
  QCOMPARE(Body().substr(0, 3), std::string("a\th"));
  // Leaving the changed record asks first; 保存しない keeps the sample file as it was.
  prompt_.answers.push_back(kibako::platform::Answer::No);
  window_->ActionFor(kibako::app::cmd::kFirstData)->trigger();
  QCOMPARE(prompt_.questions.size(), size_t{1});
  QCOMPARE(window_->windowTitle(), Title(dataPath_, "(1/5)"));
  // Backspace at the start of the body changes nothing.
  const std::string first = Body();
  QTest::keyClick(Editor(), Qt::Key_Backspace);
  QCOMPARE(Body(), first);
  QVERIFY(!window_->document().IsModified());
}

void UiTest::startupCreatesMissingDataFileAndRefusesDamagedOne() {
  // A missing file whose name says .kpm is made as an empty data file and opened at a new record.
  const std::string fresh = dir_.filePath(QStringLiteral("fresh.kpm")).toStdString();
  kibako::ui::MainWindow created(*profile_, bindings_, &prompt_);
  QVERIFY(created.OpenStartupFile(fresh));
  QVERIFY(created.document().IsDataFile());
  QCOMPARE(created.document().RecordCount(), 0);
  QVERIFY(created.windowTitle().contains(QString::fromUtf8("(0/0) 新規データ")));

  // A file named like a data file whose bytes are not one is refused with a message, untouched.
  const QString damagedPath = dir_.filePath(QStringLiteral("damaged.KPM"));
  QFile damaged(damagedPath);
  QVERIFY(damaged.open(QIODevice::WriteOnly));
  damaged.write(QByteArray(2064, '\x5A'));
  damaged.close();
  kibako::ui::MainWindow refused(*profile_, bindings_, &prompt_);
  QVERIFY(!refused.OpenStartupFile(damagedPath.toStdString()));
  QVERIFY(!prompt_.messages.empty());
  QVERIFY(!refused.document().IsOpen());
  QFile check(damagedPath);
  QVERIFY(check.open(QIODevice::ReadOnly));
  QCOMPARE(check.readAll(), QByteArray(2064, '\x5A'));
}

void UiTest::closeCommandLeavesAnEmptyWindow() {
  QAction* close = window_->ActionFor(kibako::app::cmd::kClose);
  QVERIFY(close != nullptr);
  close->trigger();
  QVERIFY(!window_->document().IsOpen());
  QVERIFY(window_->windowTitle().startsWith(QString::fromUtf8("木箱の情報 PRO - 無題 ")));
  QVERIFY(window_->isVisible());
  // Typing into the empty window starts an untitled text.
  QTest::keyClicks(Editor(), "x");
  QCOMPARE(Body(), std::string("x"));
}

void UiTest::closingAChangedWindowAsksFirst() {
  QVERIFY(window_->close());  // unchanged: closes without a question
  QVERIFY(prompt_.questions.empty());
  QVERIFY(!window_->document().IsOpen());

  QVERIFY(window_->OpenPath(dataPath_));
  ShowAndFocus();
  QTest::keyClicks(Editor(), "z");
  prompt_.answers.push_back(kibako::platform::Answer::Cancel);
  QVERIFY(!window_->close());
  QVERIFY(window_->isVisible());
  QVERIFY(window_->document().IsModified());
  QCOMPARE(prompt_.questions.size(), size_t{1});
  prompt_.answers.push_back(kibako::platform::Answer::No);  // 保存しない: the file stays as it was
  QVERIFY(window_->close());
  QVERIFY(!window_->document().IsOpen());
}

void UiTest::scrollBarsStandForTheCursor() {
  QScrollBar* v = Editor()->verticalScrollBar();
  const int count = window_->document().lines().Count();
  QCOMPARE(v->maximum(), count - 1);  // lines 1..count
  QCOMPARE(v->value(), 0);
  QTest::keyClick(Editor(), Qt::Key_Down);
  QCOMPARE(v->value(), 1);
  v->setValue(3);  // the user drags the bar: the cursor goes to that line
  QCOMPARE(window_->document().lines().CurrentLineIndex(), 3);

  // A body of one line still gets the range 1 to 2.
  window_->ActionFor(kibako::app::cmd::kLastData)->trigger();
  Editor()->RunEditorCommand(8);
  QTest::keyClick(Editor(), Qt::Key_Return);
  prompt_.answers.push_back(kibako::platform::Answer::No);
  prompt_.newRecordChoices.push_back(kibako::app::NewRecordChoice::NewScreen);
  window_->ActionFor(kibako::app::cmd::kNewData)->trigger();
  QTest::keyClicks(Editor(), "x");
  QCOMPARE(window_->document().lines().Count(), 1);
  QCOMPARE(v->maximum(), 1);
  v->setValue(1);  // past the only line: the cursor stays on it
  QCOMPARE(window_->document().lines().CurrentLineIndex(), 0);
}

void UiTest::renderedWindowIsNotBlank() {
  const QImage image = window_->grab().toImage();
  QVERIFY(!image.isNull());
  QVERIFY(image.width() > 100 && image.height() > 100);
  QSet<QRgb> colours;
  int dark = 0;
  const QRect area = Editor()->geometry();
  for (int y = area.top(); y < area.bottom(); y += 2) {
    for (int x = area.left(); x < area.right(); x += 2) {
      const QRgb c = image.pixel(x, y);
      colours.insert(c);
      if (qGray(c) < 128) ++dark;
    }
  }
  QVERIFY2(colours.size() > 2, "the editor area is one colour");
  QVERIFY2(dark > 200, "the editor area shows hardly any text");
}
