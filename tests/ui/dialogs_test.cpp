// The settings, key customisation, command list and maintenance dialogs: validation messages
// keep a dialog open, keys pressed in the capturing field become a stored binding, the file check
// shows its counts on a healthy and a damaged file, the feature's commands reach the window, and
// the zoom rate chosen in its dialog is stored and resizes the editor's cells.
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/command_list_model.h"
#include "app/command_messages.h"
#include "app/command_table.h"
#include "app/favorites.h"
#include "app/key_bindings.h"
#include "app/maintenance_commands.h"
#include "app/settings.h"
#include "app/settings_messages.h"
#include "platform/profile_store.h"
#include "recording_prompt.h"
#include "storage/kib_file.h"
#include "storage/main_file_format.h"
#include "ui/command_list_dialog.h"
#include "ui/command_router.h"
#include "ui/dialogs_feature.h"
#include "ui/editor_widget.h"
#include "ui/frame_menus.h"
#include "ui/key_cust_dialog.h"
#include "ui/main_window.h"
#include "ui/maintenance_dialogs.h"
#include "ui/settings_dialogs.h"

using namespace kibako;

// Qt Test runs each private slot as one test, after initTestCase; all of them share one temporary
// folder and one profile store.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void lineWidthDialogRefusesOutOfRangeAndStaysOpen();
  void optionsDialogTestsItsFieldsInOrder();
  void keyEntryTakesStrokesAndTheDialogKeysByButton();
  void keyCustomisationStoresACapturedBindingAndRefusesAConflict();
  void commandListTogglesFavouritesAndRunsTheChosenCommand();
  void fileCheckDialogShowsTheCountsOfItsFile();
  void featureRegistersItsCommandsOnTheWindow();
  void optionsReachTheOpenWindowWithoutBeingStored();
  void featureMenuStaysWhenTheMenuBarIsRebuilt();
  void zoomDialogPreselectsTheRateAndOkTakesTheChoice();
  void zoomIsStoredAndResizesTheEditorCells();

 private:
  // Returns an empty path when any step fails, which every caller checks before using it.
  std::string MakeDataFile(const QString& name, int records);

  QTemporaryDir dir_;
  std::unique_ptr<platform::ProfileStore> profile_;
};

// Runs once before all slots, writing the user name and a kOptDontShowUserInput value of 1 into
// the profile under kSettingsKey, which the dialogs and windows built later read.
void DialogsTest::initTestCase() {
  QVERIFY(dir_.isValid());
  profile_ = std::make_unique<platform::ProfileStore>(app::kSettingsKey);
  QVERIFY(WriteString(*profile_, app::kOptUserName, "tester"));
  QVERIFY(WriteInt(*profile_, app::kOptDontShowUserInput, 1));
}

std::string DialogsTest::MakeDataFile(const QString& name, int records) {
  const std::string path = dir_.filePath(name).toStdString();
  // A silent prompt keeps the setup from raising any message or dialog.
  platform::SilentPrompt silent;
  if (!storage::CKibFile::CreateDataFile(path, silent)) return {};
  storage::CKibFile f(path, platform::OpenMode::ReadWrite, false, silent);
  if (!f.Open()) return {};
  // Each pass saves one record with the same title, keyword and body, so records = 3 gives the
  // three records the file check counts later.
  for (int i = 1; i <= records; ++i) {
    f.GoTo(0);
    storage::DataRecord r;
    r.title = "t";
    r.AddKeyword("k");
    if (!f.SaveCurrentTextBody(false, "body\r\n", r)) return {};
  }
  return path;
}

void DialogsTest::lineWidthDialogRefusesOutOfRangeAndStaysOpen() {
  ui::test::RecordingPrompt prompt;
  app::LineWidthDialogModel model(76);
  ui::LineWidthDialog shown(model, prompt);
  shown.show();
  QCOMPARE(shown.field()->text(), QStringLiteral("76"));
  struct Case {
    const char* typed;
    bool accepted;
  };
  // 4 (too small), 256 (too large), a non-number and an empty field all get the same range
  // message; 255 is accepted, so it is the upper bound.
  for (const Case& c : {Case{"4", false}, Case{"256", false}, Case{"abc", false}, Case{"", false}, Case{"255", true}}) {
    // Messages are cleared on each pass, so each refusal is checked for exactly one message.
    prompt.messages.clear();
    shown.field()->setText(QString::fromUtf8(c.typed));
    shown.Ok();
    QCOMPARE(shown.result() == QDialog::Accepted, c.accepted);
    if (c.accepted) {
      QVERIFY(prompt.messages.empty());
      QCOMPARE(model.Width(), 255);
    } else {
      QCOMPARE(prompt.messages, std::vector<std::string>{app::kLineWidthRange});
      QVERIFY2(shown.isVisible(), c.typed);
    }
  }
}

void DialogsTest::optionsDialogTestsItsFieldsInOrder() {
  ui::test::RecordingPrompt prompt;
  app::OptionDialogModel model{app::ViewSettings{}};
  ui::OptionsDialog dialog(model, prompt, {});
  dialog.show();
  using F = app::OptionField;
  // Both the interval (361) and the MRU count (9) are out of range, but only the interval is
  // reported: the check stops at the first bad field.
  dialog.numericField(F::AutoInterval)->setText(QStringLiteral("361"));
  dialog.numericField(F::Mru)->setText(QStringLiteral("9"));
  dialog.checkBox(F::Kinsoku)->setChecked(false);
  dialog.Finish(app::OptionsChoice::Store);
  QCOMPARE(prompt.messages, std::vector<std::string>{app::kAutoIntervalRange});
  QVERIFY(dialog.isVisible());
  dialog.numericField(F::AutoInterval)->setText(QStringLiteral("360"));
  dialog.Finish(app::OptionsChoice::Store);
  // Once the interval is valid, the MRU field is the next one to be refused.
  QCOMPARE(prompt.messages.back(), std::string(app::kMruRange));
  QVERIFY(dialog.isVisible());
  dialog.numericField(F::Mru)->setText(QStringLiteral("1"));
  // With every field valid, Temporary closes the dialog as accepted and adds no message, so the
  // count stays at 2.
  dialog.Finish(app::OptionsChoice::Temporary);
  QCOMPARE(prompt.messages.size(), size_t{2});
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.choice(), app::OptionsChoice::Temporary);
  // The result carries all three edits, including the cleared kinsoku box.
  const app::ViewSettings result = model.Result();
  QCOMPARE(result.autoInterval, 360);
  QCOMPARE(result.mru, 1);
  QVERIFY(!result.kinsoku);
}

void DialogsTest::keyEntryTakesStrokesAndTheDialogKeysByButton() {
  app::KeyCKeyDialogModel model;
  ui::KeyEntryDialog dialog(model);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // Ctrl+Q then Ctrl+Z: a two-stroke binding; Shift alone is no key.
  QTest::keyClick(dialog.field(), Qt::Key_Shift, Qt::ShiftModifier);
  QTest::keyClick(dialog.field(), Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(dialog.field(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(model.binding(), (app::KeyBinding{0x2051, 0x205A}));
  QCOMPARE(dialog.field()->text(), QString::fromStdString(app::BindingName(model.binding())));
  // The next key starts a new binding.
  QTest::keyClick(dialog.field(), Qt::Key_F11);
  QCOMPARE(model.binding(), (app::KeyBinding{0x7Au, 0}));
  // Tab, Esc and Return come by button; Esc typed into the field is the dialog's cancel.
  QTest::mouseClick(dialog.clearButton(), Qt::LeftButton);
  QCOMPARE(model.binding(), app::KeyBinding{});
  // Esc and then Tab by button fill the first and second slots in that order.
  QTest::mouseClick(dialog.escButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.tabButton(), Qt::LeftButton);
  QCOMPARE(model.binding(), (app::KeyBinding{app::kVkEscape, app::kVkTab}));
  // Return after a complete binding again starts a new one.
  QTest::mouseClick(dialog.retButton(), Qt::LeftButton);
  QCOMPARE(model.binding(), (app::KeyBinding{app::kVkReturn, 0}));
  QVERIFY(dialog.isVisible());
  // Esc typed into the field rejects the dialog and leaves the binding as it was.
  QTest::keyClick(dialog.field(), Qt::Key_Escape);
  QCOMPARE(model.binding(), (app::KeyBinding{app::kVkReturn, 0}));
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void DialogsTest::keyCustomisationStoresACapturedBindingAndRefusesAConflict() {
  ui::test::RecordingPrompt prompt;
  app::CUmeCmd bindings;
  // 検索文字行のﾏｰｸ設定 (list number 41) has no binding of its own.
  const int listNumber = app::FindCommand(307)->listNumber;
  QCOMPARE(listNumber, 41);
  std::vector<app::KeyBinding> offered;
  using Stroke = std::pair<Qt::Key, Qt::KeyboardModifiers>;
  std::vector<Stroke> next{{Qt::Key_Q, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier}};
  // The callback stands in for the key entry dialog: it is given the slot's current binding and
  // returns the new one, while offered records each binding given.
  ui::KeyCustDialog dialog(bindings, prompt, *profile_, [&](app::KeyBinding initial) -> std::optional<app::KeyBinding> {
    offered.push_back(initial);
    // The key entry dialog as the user works it: the strokes typed into its field.
    app::KeyCKeyDialogModel model(initial);
    ui::KeyEntryDialog entry(model);
    entry.show();
    // The strokes come from next, so the test changes next before each ChangeBinding.
    for (const Stroke& s : next) QTest::keyClick(entry.field(), s.first, s.second);
    return model.binding();
  });
  dialog.show();
  dialog.list()->setCurrentRow(listNumber);
  // Slot 1 of the selected command gets the two strokes, and the labels show its name and no
  // conflict.
  dialog.ChangeBinding(1);
  QCOMPARE(bindings.Binding(listNumber, 1), (app::KeyBinding{0x2051, 0x205A}));
  QCOMPARE(dialog.bindingLabel(1)->text(), QString::fromStdString(app::BindingName({0x2051, 0x205A})));
  QCOMPARE(dialog.resultLabel()->text(), QString::fromUtf8(app::cmdmsg::kNoConflict));

  // Ctrl+Q alone is the first stroke of many two-stroke bindings: a conflict keeps OK from closing.
  next = {{Qt::Key_Q, Qt::ControlModifier}};
  // Slot 0 had no binding yet, so the callback is offered an empty one, as the check on offered
  // shows.
  dialog.ChangeBinding(0);
  QVERIFY(dialog.resultLabel()->text().contains(QStringLiteral("矛盾")));
  // Because of the conflict, OK shows a message and leaves the dialog open.
  dialog.Ok();
  QVERIFY(dialog.isVisible());
  QVERIFY(!prompt.messages.empty());
  QCOMPARE(offered.back(), app::KeyBinding{});

  // Cleared again, OK stores the table.
  next = {{Qt::Key_F11, Qt::NoModifier}};
  // The entry starts from the stored Ctrl+Q binding, and F11 then replaces it, since a new key
  // starts a new binding.
  dialog.ChangeBinding(0);
  QCOMPARE(offered.back(), (app::KeyBinding{0x2051, 0}));
  QCOMPARE(bindings.Binding(listNumber, 0), (app::KeyBinding{0x7A, 0}));
  dialog.Ok();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // A fresh table loaded from the profile shows that OK wrote both slots.
  app::CUmeCmd reloaded;
  reloaded.Load(*profile_);
  QCOMPARE(reloaded.Binding(listNumber, 1), (app::KeyBinding{0x2051, 0x205A}));
  QCOMPARE(reloaded.Binding(listNumber, 0), (app::KeyBinding{0x7A, 0}));
}

void DialogsTest::commandListTogglesFavouritesAndRunsTheChosenCommand() {
  ui::test::RecordingPrompt prompt;
  app::CUmeCmd bindings;
  app::CmdListDialogModel model(bindings);
  ui::CommandListDialog dialog(model, *profile_);
  // The category of 木箱ファイルチェック.
  const app::CommandInfo* check = app::FindCommand(app::cmd::kFileCheck);
  // The category box keeps each category as item data, so the command's category is looked up by
  // findData.
  const int category = dialog.categories()->findData(check->category);
  QVERIFY(category >= 0);
  dialog.categories()->setCurrentIndex(category);
  const auto& items = model.items();
  // The position of the command in the model's items is its row in the list.
  const int index = static_cast<int>(std::find(items.begin(), items.end(), check->listNumber) - items.begin());
  QVERIFY(index < static_cast<int>(items.size()));
  QCOMPARE(dialog.list()->item(index)->text(), QString::fromUtf8(check->name.data(), check->name.size()));
  // The starting state is read from the profile, so the toggle is checked against whatever earlier
  // runs left there.
  const bool before = app::IsFavorite(*profile_, check->listNumber);
  dialog.ToggleFavorite(index);
  QCOMPARE(app::IsFavorite(*profile_, check->listNumber), !before);
  // A favourites model loaded after the toggle sees the change, and its dialog shows one row per
  // item.
  app::MyCmdDialogModel favorites(bindings);
  favorites.Load(*profile_);
  ui::FavoriteCommandsDialog favoritesDialog(favorites);
  const bool listed = std::find(favorites.items().begin(), favorites.items().end(), check->listNumber) !=
                      favorites.items().end();
  QCOMPARE(listed, !before);
  QCOMPARE(favoritesDialog.list()->count(), static_cast<int>(favorites.items().size()));

  // 実行 goes through the executor with its state check: without a data file nothing runs.
  dialog.list()->setCurrentRow(index);
  QVERIFY(dialog.runButton()->isEnabled());
  int ran = 0;
  // An empty DocumentState has no data file open, so the executor refuses the command and its
  // handler never runs.
  app::CommandExecutor executor(prompt, [] { return app::DocumentState{}; });
  executor.handlers().Register(app::cmd::kFileCheck, [&](const app::CommandCall&) {
    ++ran;
    return app::CommandOutcome::Done;
  });
  QCOMPARE(model.Run(executor), app::ExecuteResult::Refused);
  app::DocumentState open;
  open.dataFileOpen = true;
  app::CommandExecutor withFile(prompt, [open] { return open; });
  withFile.handlers().Register(app::cmd::kFileCheck, [&](const app::CommandCall& call) {
    ++ran;
    // QCOMPARE returns nothing on failure, so it is wrapped in a void lambda to be usable inside a
    // handler that returns CommandOutcome.
    [&] { QCOMPARE(call.source, app::CommandSource::CommandList); }();
    return app::CommandOutcome::Done;
  });
  QCOMPARE(model.Run(withFile), app::ExecuteResult::Ran);
  // One run in total proves that the refused call never reached its handler.
  QCOMPARE(ran, 1);
}

void DialogsTest::fileCheckDialogShowsTheCountsOfItsFile() {
  struct Case {
    const char* name;
    bool damaged;
  };
  for (const Case& c : {Case{"healthy.KPM", false}, Case{"damaged.KPM", true}}) {
    const std::string path = MakeDataFile(QString::fromUtf8(c.name), 3);
    QVERIFY(!path.empty());
    if (c.damaged) {
      // Block 3's next number runs backward to block 2: one link error.
      QFile f(QString::fromStdString(path));
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.seek(3 * storage::kBlockSize + storage::kBlockNextOffset));
      const char next[4] = {2, 0, 0, 0};
      QCOMPARE(f.write(next, 4), qint64{4});
    }
    platform::SilentPrompt silent;
    storage::CKibFile file(path, platform::OpenMode::Read, true, silent);
    QVERIFY(file.Open());
    storage::CheckCounters counters;
    ui::FileCheckDialog dialog(counters);
    dialog.show();
    int steps = 0;
    // RunCheck hands over the dialog's progress; Counting forwards every step to it unchanged and
    // counts each one.
    const bool done = dialog.RunCheck([&](platform::Progress& progress) {
      struct Counting final : platform::Progress {
        platform::Progress& inner;
        int& steps;
        Counting(platform::Progress& p, int& s) : inner(p), steps(s) {}
        bool Step(uint64_t d, uint64_t t) override {
          ++steps;
          return inner.Step(d, t);
        }
      } counting(progress, steps);
      return storage::CheckFile(file, &counters, counting);
    });
    QVERIFY(done);
    // The blocks label shows one fewer than the file's BlockCount.
    QCOMPARE(dialog.blocksLabel()->text(), QString::number(file.BlockCount() - 1));
    QCOMPARE(dialog.recordsLabel()->text(), QStringLiteral("3"));
    QCOMPARE(dialog.readErrorsLabel()->text(), QStringLiteral("0"));
    // The damaged file still shows 3 records, no read errors and an OK result; only the link error
    // count changes.
    QCOMPARE(dialog.linkErrorsLabel()->text(), c.damaged ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(dialog.resultLabel()->text(), QStringLiteral("OK"));
    // When the check is finished the dialog is no longer running and its button is enabled again.
    QVERIFY(!dialog.running());
    QVERIFY(dialog.button()->isEnabled());
  }
}

void DialogsTest::featureRegistersItsCommandsOnTheWindow() {
  ui::test::RecordingPrompt prompt;
  app::CUmeCmd bindings;
  ui::MainWindow window(*profile_, bindings, &prompt);
  for (int id : {app::cmd::kFileCheck, app::cmd::kRebuildIndex, app::cmd::kRebuildDataFile,
                 app::cmd::kAppendToOtherFile, app::cmd::kChangeLineWidth, app::cmd::kChangeTabStop,
                 app::cmd::kCommandList, app::cmd::kFavoriteCommands}) {
    const app::CommandInfo* info = app::FindCommand(id);
    QVERIFY(info != nullptr);
    // A failure names the command that has no handler.
    QVERIFY2(window.router().executor().handlers().Find(*info) != nullptr, info->name.data());
  }
}

namespace {

// Works the next modal dialog of type T once it is up: `act` fills it in and closes it.
template <typename T, typename Act>
void WhenModal(Act act) {
  // The timer polls every 10 ms because the dialog appears only once the caller's modal loop has
  // started; it stops and deletes itself at the first match.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(*dialog);
    }
  });
  timer->start();
}

}  // namespace

void DialogsTest::optionsReachTheOpenWindowWithoutBeingStored() {
  ui::test::RecordingPrompt prompt;
  app::CUmeCmd bindings;
  const std::string path = MakeDataFile(QStringLiteral("options.KPM"), 2);
  ui::MainWindow window(*profile_, bindings, &prompt);
  QVERIFY(window.OpenPath(path));
  // A tab width of 8 comes from the settings in place before the dialog is shown.
  QCOMPARE(window.document().lines().Tab(), 8);
  using F = app::OptionField;
  bool worked = false;
  // The worker is set up before ShowOptionsDialog, which blocks inside the dialog's modal loop
  // until act closes it.
  WhenModal<ui::OptionsDialog>([&](ui::OptionsDialog& dialog) {
    dialog.numericField(F::TabNum)->setText(QStringLiteral("4"));
    dialog.checkBox(F::AutoIndent)->setChecked(true);
    dialog.Finish(app::OptionsChoice::Temporary);
    worked = true;
  });
  ui::ShowOptionsDialog(window);
  QVERIFY(worked);
  QVERIFY(prompt.messages.empty());
  // The feature keeps the temporary settings, and the open document takes both the tab width of 4
  // and auto-indent.
  const app::ViewSettings* settings = ui::DialogsFeatureSettings(window);
  QVERIFY(settings != nullptr);
  QCOMPARE(settings->tabNum, 4);
  QCOMPARE(window.document().lines().Tab(), 4);
  QVERIFY(window.document().lines().State().autoIndent);
  // "一時" leaves the stored settings alone.
  QCOMPARE(ReadInt(*profile_, app::kOptTabNum), 8);
  QVERIFY(!ReadFlag(*profile_, app::kOptAutoIndent));
}

void DialogsTest::featureMenuStaysWhenTheMenuBarIsRebuilt() {
  ui::test::RecordingPrompt prompt;
  app::CUmeCmd bindings;
  ui::MainWindow window(*profile_, bindings, &prompt);
  const QString title = QString::fromUtf8("設定(&G)");
  auto hasMenu = [&] {
    for (QAction* a : window.menuBar()->actions()) {
      if (a->text() == title) return true;
    }
    return false;
  };
  // It stands before ヘルプ, which stays the last menu, however often the bar is rebuilt.
  auto helpIsLast = [&] { return window.menuBar()->actions().back()->text() == QString::fromUtf8("ヘルプ(&H)"); };
  // QTRY_VERIFY keeps retrying while queued events run, so it tolerates the feature's menu being
  // added after the bar is built.
  QTRY_VERIFY(hasMenu());
  QVERIFY(helpIsLast());
  // Rebuilding with the extended menu set must bring back the feature's menu in front of ヘルプ.
  window.menus().Build(app::MenuKind::Extended);
  QTRY_VERIFY(hasMenu());
  QVERIFY(helpIsLast());
  // The window's menus show the feature's commands; the feature's menu does not repeat them.
  QVERIFY(window.ActionFor(app::cmd::kFileCheck) != nullptr);
  for (QAction* a : window.menuBar()->actions()) {
    if (a->text() != title) continue;
    for (QAction* item : a->menu()->actions()) QVERIFY(!item->text().startsWith(QString::fromUtf8("木箱ファイルチェック")));
  }
}

void DialogsTest::zoomDialogPreselectsTheRateAndOkTakesTheChoice() {
  app::ZoomDialogModel model(130);
  ui::ZoomDialog dialog(model);
  dialog.show();
  QCOMPARE(dialog.windowTitle(), QString::fromUtf8("画面表示文字プロポーション"));
  QVERIFY(!dialog.findChildren<QLabel*>().isEmpty());
  QCOMPARE(dialog.findChildren<QLabel*>().at(0)->text(), QString::fromUtf8("画面表示する文字のズーム率"));
  QCOMPARE(dialog.list()->count(), static_cast<int>(app::ZoomDialogModel::Values().size()));
  // The rate given to the model, 130, is preselected in the list.
  QCOMPARE(dialog.list()->currentText(), QStringLiteral("130%"));
  for (int i = 0; i < dialog.list()->count(); ++i) QVERIFY(dialog.list()->itemText(i).endsWith(QLatin1Char('%')));
  dialog.list()->setCurrentIndex(dialog.list()->findText(QStringLiteral("60%")));
  // Changing the list's selection leaves the model alone until Ok takes it.
  QCOMPARE(model.Prop(), 130);  // nothing taken before OK
  dialog.Ok();
  QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
  QCOMPARE(model.Prop(), 60);
}

void DialogsTest::zoomIsStoredAndResizesTheEditorCells() {
  ui::test::RecordingPrompt prompt;
  app::CUmeCmd bindings;
  const std::string path = MakeDataFile(QStringLiteral("zoom.KPM"), 1);
  ui::MainWindow window(*profile_, bindings, &prompt);
  QVERIFY(window.OpenPath(path));
  ui::EditorWidget* editor = window.editor();
  QVERIFY(editor != nullptr);
  // The font height and cell width at the starting rate are the baseline for the steps below.
  const int height = editor->displayGeometry().fontHeight;
  const int cell = editor->cellWidth();
  const QString label = QString::fromUtf8("表示文字ズーム");
  QAction* zoom = nullptr;
  // The lambda is called on every retry, so the search of the 設定 menu is redone until the item
  // appears; items are matched by how their text begins.
  QTRY_VERIFY([&] {
    for (QAction* a : window.menuBar()->actions()) {
      if (a->menu() == nullptr || a->text() != QString::fromUtf8("設定(&G)")) continue;
      for (QAction* item : a->menu()->actions()) {
        if (item->text().startsWith(label)) zoom = item;
      }
    }
    return zoom != nullptr;
  }());
  struct Step {
    const char* choice;
    bool ok;
    int stored;
  };
  // Cancel changes nothing; OK stores the rate and the editor takes it at once.
  for (const Step& s : {Step{"200%", false, 100}, Step{"200%", true, 200}, Step{"100%", true, 100}}) {
    QString preselected;
    WhenModal<ui::ZoomDialog>([&](ui::ZoomDialog& dialog) {
      preselected = dialog.list()->currentText();
      dialog.list()->setCurrentIndex(dialog.list()->findText(QString::fromLatin1(s.choice)));
      if (s.ok) {
        dialog.Ok();
      } else {
        dialog.reject();
      }
    });
    // Triggering the menu item opens the zoom dialog modally, and WhenModal works it.
    zoom->trigger();
    QVERIFY(!preselected.isEmpty());
    QCOMPARE(ReadInt(*profile_, app::kOptProp), s.stored);
    QCOMPARE(editor->settings().prop, s.stored);
    // Font height scales with the rate: a baseline of 15 at 200% gives 15 * 200 / 100 = 30.
    QCOMPARE(editor->displayGeometry().fontHeight, height * s.stored / 100);
    if (s.stored == 200) {
      // The dialog preselects the rate stored before this step, which is 100%.
      QCOMPARE(preselected, QStringLiteral("100%"));
      QVERIFY(editor->cellWidth() > cell);
    } else {
      // After a cancel and after returning to 100%, the cell width equals the baseline.
      QCOMPARE(editor->cellWidth(), cell);
    }
  }
  QVERIFY(prompt.messages.empty());
}

// QTEST_MAIN supplies main(), and the included moc output provides the meta-object code for the
// Q_OBJECT class defined in this file.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
