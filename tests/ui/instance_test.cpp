// Several main windows in one test process, each with its own entry in a private instances'
// folder: published titles, 次のｳｲﾝﾄﾞｳ表示, ｳｲﾝﾄﾞｳ一覧選択, 木箱の情報を終了 and
// すべてを保存して閉じる across windows, and requests from a stranger.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/key_bindings.h"
#include "app/settings.h"
#include "platform/instance_dir.h"
#include "platform/profile_store.h"
#include "recording_prompt.h"
#include "ui/command_router.h"
#include "ui/instance_feature.h"
#include "ui/main_window.h"

using kibako::platform::InstanceDir;
using kibako::platform::InstanceEntry;
using kibako::ui::InstanceFeature;
using kibako::ui::MainWindow;

// Each test builds its windows through NewWindow and leaves them in windows_; cleanup destroys
// them after every test, so each test starts with no windows listed in the shared instances'
// folder.
class InstanceUiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();

  void windowsPublishTheirTitlesAndFiles();
  void nextWindowVisitsEveryWindowInTurn();
  void windowListActivatesTheChosenWindow();
  void endAllClosesEveryWindowAskingAboutChanges();
  void saveAndCloseAllSavesChangedTexts();
  void requestsFromStrangersAndGarbage();

 private:
  MainWindow& NewWindow(const QString& textFile = QString());
  // Dereferences findChild without a check, so every MainWindow is expected to carry an
  // InstanceFeature child; a missing one would crash the test.
  static InstanceFeature& Feature(MainWindow& w) { return *w.findChild<InstanceFeature*>(); }
  // Runs a command by its number as if it had been chosen from the window's menu.
  static void Run(MainWindow& w, int command) {
    w.router().executor().Execute(command, kibako::app::CommandSource::Menu);
  }
  // Marks the document changed without touching the file on disk; the saved contents checked later
  // (a\r\n then a2\r\n) show that LoadLines adds lines after the loaded ones.
  static void Change(MainWindow& w, const char* text) {
    w.document().lines().LoadLines(text);
    w.document().SetModified();
  }
  QString TextFile(const char* name, const char* content);
  // A file that cannot be opened yields an empty array, so the comparison fails instead of the
  // test crashing.
  static QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // QVERIFY in this void helper only returns from the helper on failure; the calling test goes on.
  static void Activate(MainWindow& w) {
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
  }

  QTemporaryDir dir_;
  std::unique_ptr<kibako::platform::ProfileStore> profile_;
  kibako::app::CUmeCmd bindings_;
  kibako::ui::test::RecordingPrompt prompt_;
  std::vector<std::unique_ptr<MainWindow>> windows_;
};

void InstanceUiTest::initTestCase() {
  QVERIFY(dir_.isValid());
  // Set before any window exists, so windows created later use the private inst folder inside the
  // temporary directory.
  qputenv("KIBAKO_INSTANCE_DIR", dir_.filePath(QStringLiteral("inst")).toLocal8Bit());
  // One profile is shared by every window of every test, so the settings written below hold for
  // all of them.
  profile_ = std::make_unique<kibako::platform::ProfileStore>(kibako::app::kSettingsKey);
  QVERIFY(WriteString(*profile_, kibako::app::kOptUserName, "tester"));
  QVERIFY(WriteInt(*profile_, kibako::app::kOptDontShowUserInput, 1));
  QVERIFY(WriteInt(*profile_, kibako::app::kOptBackup, 0));
}

void InstanceUiTest::cleanup() {
  // Hidden before they go, without the close question of a changed text.
  for (auto& w : windows_) w->hide();
  windows_.clear();
  // Clears the recorded questions, queued answers and messages so the next test's counts start at
  // zero.
  prompt_ = kibako::ui::test::RecordingPrompt{};
}

MainWindow& InstanceUiTest::NewWindow(const QString& textFile) {
  // Windows are held by unique_ptr, so the returned reference stays valid when the vector grows.
  windows_.push_back(std::make_unique<MainWindow>(*profile_, bindings_, &prompt_));
  MainWindow& w = *windows_.back();
  if (!textFile.isEmpty()) w.OpenPath(textFile.toStdString());
  w.show();
  // QVERIFY returns void, which cannot compile in a function returning a reference, so it runs
  // inside a lambda; a failure returns only from that lambda.
  [&w] { QVERIFY(QTest::qWaitForWindowExposed(&w)); }();
  return w;
}

QString InstanceUiTest::TextFile(const char* name, const char* content) {
  const QString path = dir_.filePath(QString::fromUtf8(name));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
  return path;
}

void InstanceUiTest::windowsPublishTheirTitlesAndFiles() {
  const QString memo = TextFile("memo.txt", "one\r\n");
  MainWindow& a = NewWindow(memo);
  MainWindow& b = NewWindow();
  // Listed from b, the entries include both a and b.
  const std::vector<InstanceEntry> entries = Feature(b).instances().List();
  QCOMPARE(entries.size(), size_t{2});
  const std::string aId = Feature(a).instances().id();
  const std::string bId = Feature(b).instances().id();
  for (const InstanceEntry& e : entries) {
    if (e.id == aId) {
      QCOMPARE(e.path, memo.toStdString());
      QCOMPARE(QString::fromStdString(e.title), a.windowTitle());
    } else {
      QCOMPARE(e.id, bId);
      QCOMPARE(e.path, std::string());
      QCOMPARE(QString::fromStdString(e.title), b.windowTitle());
      // A window without a file has an empty path and a positive untitled number instead.
      QVERIFY(e.untitledNumber > 0);
    }
  }
  // A window that closes leaves the list; the others see it at once.
  b.close();
  // Only a remains and List(false) returns nothing, so that form leaves out the caller's own
  // entry.
  QCOMPARE(Feature(a).instances().List(false).size(), size_t{0});
}

void InstanceUiTest::nextWindowVisitsEveryWindowInTurn() {
  MainWindow& a = NewWindow(TextFile("a.txt", "a\r\n"));
  MainWindow& b = NewWindow(TextFile("b.txt", "b\r\n"));
  MainWindow& c = NewWindow(TextFile("c.txt", "c\r\n"));
  // Stacking from the top: a, b, c.
  Activate(c);
  Activate(b);
  Activate(a);
  // From a, the command goes down the stacking order to b, then c, then wraps to a and b again.
  MainWindow* expected[] = {&b, &c, &a, &b};
  MainWindow* active = &a;
  for (MainWindow* next : expected) {
    Run(*active, 503);
    QTRY_VERIFY(next->isActiveWindow());
    active = next;
  }
  // Alone, a window stays active.
  c.close();
  b.close();
  Activate(a);
  Run(a, 503);
  // Waits so that any activation the command would cause has time to arrive before the check.
  QTest::qWait(50);
  QVERIFY(a.isActiveWindow());
}

void InstanceUiTest::windowListActivatesTheChosenWindow() {
  MainWindow& a = NewWindow(TextFile("a.txt", "a\r\n"));
  const QString bPath = TextFile("b.txt", "b\r\n");
  MainWindow& b = NewWindow(bPath);
  Activate(a);
  // The list dialog itself: both windows listed, this one chosen; choose the other.
  int rows = 0;
  int initial = -1;
  // The zero timer fires inside the modal dialog's event loop started by Run; rows and initial are
  // captured by reference and checked after Run returns.
  QTimer::singleShot(0, this, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog != nullptr);
    auto* list = dialog->findChild<QListWidget*>();
    QVERIFY(list != nullptr);
    rows = list->count();
    initial = list->currentRow();
    // Rows are matched by the exact file path text.
    const QList<QListWidgetItem*> hits = list->findItems(bPath, Qt::MatchExactly);
    QCOMPARE(hits.size(), 1);
    list->setCurrentItem(hits.front());
    dialog->accept();
  });
  Run(a, 501);
  QCOMPARE(rows, 2);
  QVERIFY(initial >= 0);
  QTRY_VERIFY(b.isActiveWindow());

  // Cancelling the list changes nothing.
  Feature(b).chooseRow = [](const kibako::app::WindowListModel&) { return std::optional<int>(); };
  Run(b, 501);
  QTest::qWait(50);
  QVERIFY(b.isActiveWindow());
}

void InstanceUiTest::endAllClosesEveryWindowAskingAboutChanges() {
  const QString kept = TextFile("kept.txt", "one\r\n");
  MainWindow& a = NewWindow(TextFile("a.txt", "a\r\n"));
  MainWindow& b = NewWindow(kept);
  MainWindow& c = NewWindow();
  Change(b, "two\r\n");
  // The single queued answer serves the only question, asked for the changed window b; a and c are
  // unchanged and close without asking.
  prompt_.answers.push_back(kibako::platform::Answer::Cancel);  // b keeps its window
  Run(a, 405);
  QTRY_VERIFY(!a.isVisible());
  QTRY_VERIFY(!c.isVisible());
  QTRY_COMPARE(prompt_.questions.size(), size_t{1});
  QVERIFY(QString::fromStdString(prompt_.questions[0]).contains(QStringLiteral("文章に変更があります")));
  QTest::qWait(50);
  QVERIFY(b.isVisible());
  QVERIFY(b.document().IsModified());
  // Cancelling also kept b from saving, so the file on disk is untouched.
  QCOMPARE(Contents(kept), QByteArray("one\r\n"));
  // Only the window left is listed.
  const std::vector<InstanceEntry> left = Feature(b).instances().List();
  QCOMPARE(left.size(), size_t{1});
  QCOMPARE(left[0].id, Feature(b).instances().id());
}

void InstanceUiTest::saveAndCloseAllSavesChangedTexts() {
  const QString aPath = TextFile("a.txt", "a\r\n");
  const QString bPath = TextFile("b.txt", "b\r\n");
  MainWindow& a = NewWindow(aPath);
  MainWindow& b = NewWindow(bPath);
  Change(a, "a2\r\n");
  Change(b, "b2\r\n");
  Run(a, 406);
  QTRY_VERIFY(!a.isVisible());
  QTRY_VERIFY(!b.isVisible());
  QCOMPARE(Contents(aPath), QByteArray("a\r\na2\r\n"));
  QCOMPARE(Contents(bPath), QByteArray("b\r\nb2\r\n"));
  // Saving and closing every window asks no questions at all.
  QVERIFY(prompt_.questions.empty());
}

void InstanceUiTest::requestsFromStrangersAndGarbage() {
  MainWindow& a = NewWindow(TextFile("a.txt", "a\r\n"));
  // A second InstanceDir on the same folder acts as an outside sender addressing a by its id.
  InstanceDir stranger(InstanceDir::DefaultFolder());
  const std::string aId = Feature(a).instances().id();
  // ok only means the request was delivered; the checks after the wait show a ignored the unknown
  // and binary requests.
  QVERIFY(stranger.Send(aId, "format-disk").ok());
  QVERIFY(stranger.Send(aId, std::string("\0\xff", 2)).ok());
  QTest::qWait(50);
  QVERIFY(a.isVisible());
  QVERIFY(a.document().IsOpen());
  // A request it knows: close the file, the window stays.
  QVERIFY(stranger.Send(aId, "close-file").ok());
  // The request is handled later by the window, hence the retrying check.
  QTRY_VERIFY(!a.document().IsOpen());
  QVERIFY(a.isVisible());
}

QTEST_MAIN(InstanceUiTest)
#include "instance_test.moc"
