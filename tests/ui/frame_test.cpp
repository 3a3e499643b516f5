// The main frame: menus built from the command table with key names, greying by the state check,
// the menu kinds, keys through the window to the title and status bar, the recent-file list, the
// bars, the frame's commands and the steps after a start-up open.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/key_bindings.h"
#include "app/menu_kind.h"
#include "app/mru_list.h"
#include "app/settings.h"
#include "app/startup_plan.h"
#include "editor/marks.h"
#include "platform/profile_store.h"
#include "recording_prompt.h"
#include "ui/editor_widget.h"
#include "ui/frame_commands.h"
#include "ui/frame_menus.h"
#include "ui/main_window.h"
#include "ui/menu_layout.h"
#include "ui/sample_data.h"
#include "ui/startup_sequence.h"

using kibako::app::MenuKind;
using kibako::ui::FrameItem;
using kibako::ui::MainWindow;

namespace {

QString Title(const std::string& path, const char* status) {
  return QString::fromUtf8("木箱の情報 PRO - ") + QString::fromStdString(path) + QString::fromUtf8(status);
}

// Every action reachable from a menu, submenus included.
void CollectActions(const QMenu* menu, QList<QAction*>* out) {
  for (QAction* a : menu->actions()) {
    if (a->menu() != nullptr) {
      CollectActions(a->menu(), out);
    } else if (!a->isSeparator()) {
      out->push_back(a);
    }
  }
}

QList<QAction*> MenuBarActions(MainWindow& w) {
  QList<QAction*> out;
  for (const QMenu* m : w.menus().menus()) CollectActions(m, &out);
  return out;
}

// Opens (and closes) every menu as a user would, so that texts, greying and the recent list are
// prepared as they are when a menu is shown.
void OpenMenus(MainWindow& w) {
  for (QMenu* m : w.menus().menus()) emit m->aboutToShow();
}

}  // namespace

class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void layoutHoldsEveryMenuCommandOnce();
  void menusShowTheTableCommandsWithKeyNames();
  void itemsAreGreyedByTheStateCheckWhenAMenuOpens();
  void menuKindSwitchesTheItemSet();
  void keysRunThroughTheWindowToTitleAndStatusBar();
  void recentFileListFollowsOpeningAndCanBeCleared();
  void barsAreToggledAndStored();
  void newWindowAndOpeningElsewhereStartAnotherProcess();
  void windowPositionIsStoredAndRestored();
  void startupOpenAppliesRecordLineAndSearch();

 private:
  std::unique_ptr<MainWindow> NewWindow();
  void ShowAndFocus(MainWindow& w);

  QTemporaryDir dir_;
  std::string dataPath_;
  std::unique_ptr<kibako::platform::ProfileStore> profile_;
  kibako::app::CUmeCmd bindings_;
  kibako::ui::test::RecordingPrompt prompt_;
  std::unique_ptr<MainWindow> window_;
  std::vector<std::vector<std::string>> started_;
};

void FrameTest::initTestCase() {
  QVERIFY(dir_.isValid());
  profile_ = std::make_unique<kibako::platform::ProfileStore>(kibako::app::kSettingsKey);
  QVERIFY(WriteString(*profile_, kibako::app::kOptUserName, "tester"));
  QVERIFY(WriteInt(*profile_, kibako::app::kOptDontShowUserInput, 1));
  dataPath_ = dir_.filePath(QStringLiteral("sample.KPM")).toStdString();
  kibako::platform::SilentPrompt silent;
  QVERIFY(kibako::ui::MakeSampleDataFile(dataPath_, silent));
  kibako::ui::SetProgramStarter([this](const std::vector<std::string>& args) {
    started_.push_back(args);
    return true;
  });
}

void FrameTest::init() {
  prompt_ = kibako::ui::test::RecordingPrompt{};
  started_.clear();
  QVERIFY(kibako::app::ClearRecentFiles(*profile_));
  QVERIFY(profile_->DeleteSection(kibako::app::kCtrlBarSection));
  QVERIFY(WriteInt(*profile_, kibako::app::kOptStdMenu, 1));
  window_ = NewWindow();
}

void FrameTest::cleanup() { window_.reset(); }

std::unique_ptr<MainWindow> FrameTest::NewWindow() {
  return std::make_unique<MainWindow>(*profile_, bindings_, &prompt_);
}

void FrameTest::ShowAndFocus(MainWindow& w) {
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.editor()->setFocus();
  QTRY_VERIFY(w.editor()->hasFocus());
}

void FrameTest::layoutHoldsEveryMenuCommandOnce() {
  QMap<int, int> seen;
  for (const kibako::ui::TopMenu& top : kibako::ui::MenuLayout()) {
    int depth = 0;
    for (const kibako::ui::MenuEntry& e : top.entries) {
      if (e.kind == kibako::ui::MenuEntry::Kind::Command) {
        ++seen[e.commandId];
        const kibako::app::CommandInfo* c = kibako::app::FindCommand(e.commandId);
        QVERIFY2(c != nullptr && c->menuId != kibako::app::kNoMenu, qPrintable(QString::number(e.commandId)));
      }
      if (e.kind == kibako::ui::MenuEntry::Kind::Submenu) ++depth;
      if (e.kind == kibako::ui::MenuEntry::Kind::EndSubmenu) --depth;
      QVERIFY(depth >= 0);
    }
    QCOMPARE(depth, 0);
  }
  for (const kibako::app::CommandInfo& c : kibako::app::CommandTable()) {
    if (c.menuId == kibako::app::kNoMenu) continue;
    QVERIFY2(seen.value(c.id) == 1, qPrintable(QString::fromUtf8(c.name.data(), c.name.size())));
  }
}

void FrameTest::menusShowTheTableCommandsWithKeyNames() {
  window_->menus().Build(MenuKind::Extended);
  OpenMenus(*window_);
  const QList<QAction*> actions = MenuBarActions(*window_);
  for (const kibako::app::CommandInfo& c : kibako::app::CommandTable()) {
    if (c.menuId == kibako::app::kNoMenu) continue;
    QAction* a = window_->ActionFor(c.id);
    QVERIFY(a != nullptr);
    QVERIFY2(actions.contains(a), qPrintable(a->text()));
    QVERIFY(a->text().startsWith(QString::fromUtf8(c.name.data(), c.name.size())));
    // Every item with a binding shows it after a tab; the others show none.
    const kibako::app::KeyBinding first = bindings_.Binding(c.listNumber, 0);
    QCOMPARE(a->text().contains(QLatin1Char('\t')), !first.IsEmpty());
  }
  QCOMPARE(window_->ActionFor(7)->text(), QString::fromUtf8("先頭へジャンプ\tCtrl+Q Ctrl+R"));
  QCOMPARE(window_->ActionFor(701)->text(), QString::fromUtf8("前のデータへ\tCtrl+↑"));
  // A second binding follows after ",".
  QCOMPARE(window_->ActionFor(504)->text(), QString::fromUtf8("ｳｲﾝﾄﾞｳを上下最大化\tCtrl+Q ↑,Ctrl+Q Ctrl+M"));
  QCOMPARE(window_->ActionFor(411)->text(), QString::fromUtf8("木箱ﾌｧｲﾙを開く"));
  QCOMPARE(window_->ActionFor(702)->toolTip(), QString::fromUtf8("次のデータへ (Ctrl+↓)"));

  // A changed binding shows when the menu opens next.
  const int row = kibako::app::RowOf(kibako::app::FindCommand(411)->listNumber);
  bindings_.SetBinding(row, {kibako::app::Ctrl(kibako::app::kVkF1 + 1), 0});
  OpenMenus(*window_);
  QCOMPARE(window_->ActionFor(411)->text(), QString::fromUtf8("木箱ﾌｧｲﾙを開く\tCtrl+F2"));
  bindings_.RestoreDefaults(kibako::app::KeyLayout::First);

  // A menu item runs its command through the executor.
  QVERIFY(window_->OpenPath(dataPath_));
  window_->ActionFor(715)->trigger();
  QCOMPARE(window_->windowTitle(), Title(dataPath_, "(5/5)"));
}

void FrameTest::itemsAreGreyedByTheStateCheckWhenAMenuOpens() {
  // The empty window: commands that need a data file are greyed, opening a file is not.
  OpenMenus(*window_);
  QVERIFY(!window_->ActionFor(702)->isEnabled());  // 次のデータへ (F)
  QVERIFY(!window_->ActionFor(704)->isEnabled());  // データ検索 (F)
  QVERIFY(window_->ActionFor(411)->isEnabled());
  QVERIFY(window_->ActionFor(601)->isEnabled());
  // The tool bar's buttons are the same actions.
  QVERIFY(window_->menus().toolBar()->actions().contains(window_->ActionFor(702)));

  QVERIFY(window_->OpenPath(dataPath_));
  OpenMenus(*window_);
  QVERIFY(window_->ActionFor(702)->isEnabled());
  QVERIFY(window_->ActionFor(704)->isEnabled());

  // 閉じる empties the window again; the idle step greys the tool bar without a menu opening.
  window_->ActionFor(kibako::app::cmd::kClose)->trigger();
  window_->IdleStep();
  QVERIFY(!window_->ActionFor(702)->isEnabled());
}

void FrameTest::menuKindSwitchesTheItemSet() {
  QCOMPARE(window_->menus().kind(), MenuKind::Standard);
  QAction* rectangleCopy = window_->ActionFor(605);
  QVERIFY(!MenuBarActions(*window_).contains(rectangleCopy));
  QVERIFY(MenuBarActions(*window_).contains(window_->ActionFor(601)));

  window_->menus().FrameAction(FrameItem::MenuKind)->trigger();  // 拡張/標準メニュー
  QCOMPARE(window_->menus().kind(), MenuKind::Extended);
  QCOMPARE(kibako::app::CurrentMenuKind(*profile_), MenuKind::Extended);
  QVERIFY(MenuBarActions(*window_).contains(rectangleCopy));
  // A window created later starts with the stored kind.
  QCOMPARE(NewWindow()->menus().kind(), MenuKind::Extended);

  window_->menus().FrameAction(FrameItem::MenuKind)->trigger();
  QCOMPARE(window_->menus().kind(), MenuKind::Standard);
  QVERIFY(!MenuBarActions(*window_).contains(rectangleCopy));
}

void FrameTest::keysRunThroughTheWindowToTitleAndStatusBar() {
  using Pane = MainWindow::Pane;
  QVERIFY(window_->OpenPath(dataPath_));
  ShowAndFocus(*window_);
  QWidget* editor = window_->editor();
  QTest::keyClick(editor, Qt::Key_Down);
  QTest::keyClick(editor, Qt::Key_Down);
  QCOMPARE(window_->PaneText(Pane::kPositionPane), QStringLiteral("001:00003 "));
  // The first stroke of a two-stroke binding shows its name in the position pane.
  QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(window_->PaneText(Pane::kPositionPane), QStringLiteral("Ctrl+Q"));
  QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);  // 先頭へジャンプ
  QCOMPARE(window_->PaneText(Pane::kPositionPane), QStringLiteral("001:00001 "));
  QCOMPARE(window_->windowTitle(), Title(dataPath_, "(1/5)"));
  QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);  // 次のデータへ
  QCOMPARE(window_->windowTitle(), Title(dataPath_, "(2/5)"));
  QTest::keyClick(editor, Qt::Key_Up, Qt::ControlModifier);  // 前のデータへ
  QCOMPARE(window_->windowTitle(), Title(dataPath_, "(1/5)"));
  QCOMPARE(window_->PaneText(Pane::kUndoPane).left(3), QStringLiteral("UD:"));
}

void FrameTest::recentFileListFollowsOpeningAndCanBeCleared() {
  QVERIFY(window_->OpenPath(dataPath_));  // an opened data file enters the list
  const std::string missing = dir_.filePath(QStringLiteral("gone.KPM")).toStdString();
  QVERIFY(kibako::app::AddRecentFile(*profile_, missing));
  OpenMenus(*window_);
  const QList<QAction*>& recent = window_->menus().recentActions();
  QCOMPARE(recent.size(), 2);
  QCOMPARE(recent.at(0)->text(), QString::fromStdString("&1 " + missing));
  QCOMPARE(recent.at(1)->text(), QString::fromStdString("&2 " + dataPath_));
  // The list stands in the file menu, before 履歴削除.
  QMenu* file = window_->menus().menus().front();
  const QList<QAction*> items = file->actions();
  QVERIFY(items.indexOf(recent.at(1)) + 1 == items.indexOf(window_->menus().FrameAction(FrameItem::ClearRecent)));

  // A listed file that no longer exists.
  recent.at(0)->trigger();
  QCOMPARE(prompt_.messages.size(), size_t{1});
  QCOMPARE(prompt_.messages.back(), std::string("ファイルが見つかりません"));
  QVERIFY(started_.empty());
  // An existing one, while this window shows a file: another process opens it.
  recent.at(1)->trigger();
  QCOMPARE(started_.size(), size_t{1});
  QCOMPARE(started_.back(), std::vector<std::string>{dataPath_});

  // The list's size follows the option ﾌｧｲﾙ履歴最大数.
  QVERIFY(WriteInt(*profile_, kibako::app::kOptMru, 1));
  OpenMenus(*window_);
  QCOMPARE(window_->menus().recentActions().size(), 1);
  QVERIFY(WriteInt(*profile_, kibako::app::kOptMru, 8));

  window_->menus().FrameAction(FrameItem::ClearRecent)->trigger();  // 履歴削除
  QVERIFY(window_->menus().recentActions().isEmpty());
  QVERIFY(kibako::app::ReadRecentFiles(*profile_).empty());
  OpenMenus(*window_);
  QVERIFY(!window_->menus().FrameAction(FrameItem::ClearRecent)->isEnabled());
}

void FrameTest::barsAreToggledAndStored() {
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QVERIFY(window_->menus().toolBar()->isVisible());
  QVERIFY(window_->statusBar()->isVisible());
  QAction* toolBar = window_->menus().FrameAction(FrameItem::ToolBar);
  QAction* statusBar = window_->menus().FrameAction(FrameItem::StatusBar);
  QVERIFY(toolBar->isChecked() && statusBar->isChecked());
  toolBar->trigger();
  statusBar->trigger();
  QVERIFY(!window_->menus().toolBar()->isVisible());
  QVERIFY(!window_->statusBar()->isVisible());
  QCOMPARE(ReadInt(*profile_, kibako::app::kCtrlBarToolBar), 0);
  QCOMPARE(ReadInt(*profile_, kibako::app::kCtrlBarStatusBar), 0);
  window_->menus().FrameAction(FrameItem::ToolBarTip)->trigger();
  QCOMPARE(ReadInt(*profile_, kibako::app::kCtrlBarToolBarTip), 0);

  // The next window starts with the stored bars.
  std::unique_ptr<MainWindow> next = NewWindow();
  next->show();
  QVERIFY(QTest::qWaitForWindowExposed(next.get()));
  QVERIFY(!next->menus().toolBar()->isVisible());
  QVERIFY(!next->statusBar()->isVisible());
  QVERIFY(!next->menus().FrameAction(FrameItem::ToolBar)->isChecked());
  next->menus().FrameAction(FrameItem::ToolBar)->trigger();
  QVERIFY(next->menus().toolBar()->isVisible());
  QCOMPARE(ReadInt(*profile_, kibako::app::kCtrlBarToolBar), 1);

  // Every tool-bar command has an icon and the name as its tip.
  for (QAction* a : next->menus().toolBar()->actions()) {
    if (a->isSeparator()) continue;
    QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
    QVERIFY(!a->toolTip().isEmpty());
  }
}

void FrameTest::newWindowAndOpeningElsewhereStartAnotherProcess() {
  window_->ActionFor(409)->trigger();  // 新規
  QCOMPARE(started_.size(), size_t{1});
  QVERIFY(started_.back().empty());
  QCOMPARE(ReadInt(*profile_, kibako::app::kOptMudai), 1);
  QVERIFY(WriteInt(*profile_, kibako::app::kOptMudai, 0));

  // Opening from a menu fills the empty window itself, and starts a process once it shows a file.
  kibako::ui::OpenChosenFile(*window_, dataPath_);
  QVERIFY(window_->document().IsDataFile());
  QCOMPARE(started_.size(), size_t{1});
  kibako::ui::OpenChosenFile(*window_, dataPath_, true);
  QCOMPARE(started_.size(), size_t{2});
  QCOMPARE(started_.back(), (std::vector<std::string>{dataPath_, "-PO"}));

  // Files dropped on an empty window: the first opens here, the next in another process.
  std::unique_ptr<MainWindow> empty = NewWindow();
  QMimeData data;
  const QString text = dir_.filePath(QStringLiteral("dropped.txt"));
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dataPath_)), QUrl::fromLocalFile(text)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(empty.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(empty.get(), &drop);
  QVERIFY(empty->document().IsDataFile());
  QCOMPARE(started_.size(), size_t{3});
  QCOMPARE(started_.back(), std::vector<std::string>{text.toStdString()});
}

void FrameTest::windowPositionIsStoredAndRestored() {
  QVERIFY(window_->OpenPath(dataPath_));
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->setGeometry(40, 50, 500, 400);
  QTRY_COMPARE(window_->geometry(), QRect(40, 50, 500, 400));
  window_->ActionFor(506)->trigger();  // ｳｲﾝﾄﾞｳの位置記憶
  QCOMPARE(profile_->GetString(kibako::app::kWindowPosSection, "sample.KPM", ""), std::string("0032 01c2 0028 021c"));
  window_->setGeometry(10, 20, 300, 200);
  QTRY_COMPARE(window_->geometry(), QRect(10, 20, 300, 200));
  window_->ActionFor(507)->trigger();  // ｳｲﾝﾄﾞｳの位置復活
  QTRY_COMPARE(window_->geometry(), QRect(40, 50, 500, 400));

  // The stretch commands keep the other direction as it is.
  window_->ActionFor(504)->trigger();  // ｳｲﾝﾄﾞｳを上下最大化
  QTRY_VERIFY(window_->geometry().height() > 400);
  QCOMPARE(window_->geometry().width(), 500);
  QCOMPARE(window_->geometry().x(), 40);
  window_->ActionFor(505)->trigger();  // ｳｲﾝﾄﾞｳの左右最大化
  QTRY_VERIFY(window_->geometry().width() > 500);
}

void FrameTest::startupOpenAppliesRecordLineAndSearch() {
  // The record of the last session.
  kibako::app::StartupPlan plan;
  plan.kind = kibako::app::StartupPlan::Kind::Open;
  plan.path = dataPath_;
  plan.resumeRecord = 3;
  QVERIFY(kibako::ui::OpenPlannedFile(*window_, plan));
  QCOMPARE(window_->windowTitle(), Title(dataPath_, "(3/5)"));
  // A record number the file no longer has leaves the first record shown.
  std::unique_ptr<MainWindow> other = NewWindow();
  plan.resumeRecord = 99;
  QVERIFY(kibako::ui::OpenPlannedFile(*other, plan));
  QCOMPARE(other->windowTitle(), Title(dataPath_, "(1/5)"));

  other.reset();

  // " -PO": record 1, for reference only, and not held against other users.
  std::unique_ptr<MainWindow> preview = NewWindow();
  const kibako::app::StartupPlan previewPlan = kibako::app::PlanStartup(
      *profile_, kibako::app::ParseArguments({dataPath_, "-PO"}), [](const std::string&) { return true; });
  QVERIFY(previewPlan.commandLine.previewOnly);
  QVERIFY(kibako::ui::OpenPlannedFile(*preview, previewPlan));
  QVERIFY(preview->document().IsReferenceOnly());
  QCOMPARE(preview->document().CurrentRecordNumber(), 1);
  QVERIFY2(preview->windowTitle().endsWith(QString::fromUtf8("(1/5)<参照>")), qPrintable(preview->windowTitle()));
  std::unique_ptr<MainWindow> editing = NewWindow();
  QVERIFY(editing->OpenPath(dataPath_));
  QCOMPARE(editing->document().CurrentRecordNumber(), 1);
  QVERIFY(!editing->document().IsCurrentInUse());
  editing.reset();
  preview.reset();

  // A text file at a line, with its searched lines marked.
  const QString textPath = dir_.filePath(QStringLiteral("notes.txt"));
  QFile text(textPath);
  QVERIFY(text.open(QIODevice::WriteOnly));
  text.write("alpha\r\nbeta\r\ngamma BETA\r\ndelta\r\n");
  text.close();
  std::unique_ptr<MainWindow> textWindow = NewWindow();
  const kibako::app::StartupPlan fromLine =
      kibako::app::PlanStartup(*profile_, kibako::app::ParseCommandLine(textPath.toStdString() + "(4)"),
                               [](const std::string&) { return true; });
  QVERIFY(kibako::ui::OpenPlannedFile(*textWindow, fromLine));
  QCOMPARE(textWindow->document().lines().CurrentLineIndex(), 3);
  QCOMPARE(textWindow->PaneText(MainWindow::kPositionPane), QStringLiteral("001:00004 "));

  std::unique_ptr<MainWindow> searched = NewWindow();
  const kibako::app::StartupPlan withSearch = kibako::app::PlanStartup(
      *profile_, kibako::app::ParseArguments({textPath.toStdString(), "-[beta"}), [](const std::string&) { return true; });
  QVERIFY(kibako::ui::OpenPlannedFile(*searched, withSearch));
  std::vector<int> marked;
  int index = 0;
  for (auto* n = searched->document().lines().Head(); n != nullptr; n = n->Next(), ++index) {
    if (kibako::editor::IsMarked(*n)) marked.push_back(index);
  }
  QCOMPARE(marked, (std::vector<int>{1, 2}));  // "-[" ignores case
  QCOMPARE(searched->document().lines().CurrentLineIndex(), 1);

  // A missing ".kpm" is created; a failed open says so and the window is to close.
  std::unique_ptr<MainWindow> fresh = NewWindow();
  plan = {};
  plan.kind = kibako::app::StartupPlan::Kind::Open;
  plan.path = dir_.filePath(QStringLiteral("new.kpm")).toStdString();
  QVERIFY(kibako::ui::OpenPlannedFile(*fresh, plan));
  QVERIFY(fresh->document().IsDataFile());
}

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
