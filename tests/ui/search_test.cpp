// The data search feature on the main window: a search through the dialog with its refusal, the
// dialog's fields over its model, the title list's removal, restoration, narrowing and word
// count, the result stack, the progress window's stop button, and the 文字列 and 辞書 pickers
// filling the key field that had the focus.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_executor.h"
#include "app/key_bindings.h"
#include "app/search_settings.h"
#include "app/settings.h"
#include "platform/cp932.h"
#include "platform/profile_store.h"
#include "recording_prompt.h"
#include "ui/command_router.h"
#include "ui/keyword_dialog.h"
#include "ui/keyword_feature.h"
#include "ui/main_window.h"
#include "ui/progress_dialog.h"
#include "ui/sample_data.h"
#include "ui/search_dialog.h"
#include "ui/search_feature.h"
#include "ui/title_list_dialog.h"

using kibako::platform::Cp932Literal;
namespace app = kibako::app;
namespace search = kibako::search;
namespace ui = kibako::ui;

// Qt Test fixture for searching: each slot gets a fresh sample data file and a new main window
// whose search feature is driven through injected dialog runners.
class SearchUiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void searchThroughTheDialogEntersTheFoundState();
  void dialogFieldsFollowTheModel();
  void titleListRemovesRestoresAndNarrows();
  void titleListCountsAWordThroughStatistics();
  void resultStackThroughTheCommands();
  void progressWindowStops();
  void pickedTextGoesIntoTheFieldFocusedLast();
  void windowSearchDialogPicksFromTheDictionary();

 private:
  // The object name is converted with fromLatin1 before the lookup; init() checks that a feature
  // is found.
  ui::SearchFeature* Feature() const {
    return window_->findChild<ui::SearchFeature*>(QString::fromLatin1(ui::SearchFeature::kObjectName));
  }
  // Runs a command through the window's executor as if chosen from the menu; tests compare the
  // result with Ran.
  app::ExecuteResult Execute(int command) {
    return window_->router().executor().Execute(command, app::CommandSource::Menu);
  }
  // Copies the file's found set into a vector of record numbers in stored order, so a whole set
  // can be compared at once.
  std::vector<uint16_t> Found() const {
    const auto& set = window_->document().file()->foundSet();
    return std::vector<uint16_t>(set.data(), set.data() + set.count());
  }
  // Runs a search for `key` (UTF-8) in field 0 with the method given.
  void SearchFor(const char* key, int method = 0) {
    // The runner fills the first key, clicks the radio button for the method, and presses search,
    // returning whatever result the dialog then has; it replaces any earlier runner.
    Feature()->SetDialogRunner([key, method](QDialog& d) {
      auto* dialog = qobject_cast<ui::DataSearchDialog*>(&d);
      if (dialog == nullptr) return static_cast<int>(QDialog::Rejected);
      dialog->keyField(0)->setText(QString::fromUtf8(key));
      dialog->methods()->button(method)->click();
      dialog->button(search::SearchDialogButton::Search)->click();
      return dialog->result();
    });
    // Command 704 is the one under which the feature shows DataSearchDialog, so the runner above
    // fires inside this call.
    QCOMPARE(Execute(704), app::ExecuteResult::Ran);
  }
  // Builds the expected window title from the path plus a status such as "(2/5) 該当1/1".
  QString Title(const char* status) const {
    return QString::fromUtf8("木箱の情報 PRO - ") + QString::fromStdString(dataPath_) + QString::fromUtf8(status);
  }

  QTemporaryDir dir_;
  std::string dataPath_;
  std::unique_ptr<kibako::platform::ProfileStore> profile_;
  app::CUmeCmd bindings_;
  ui::test::RecordingPrompt prompt_;
  std::unique_ptr<ui::MainWindow> window_;
};

void SearchUiTest::initTestCase() {
  QVERIFY(dir_.isValid());
  profile_ = std::make_unique<kibako::platform::ProfileStore>(app::kSettingsKey);
  QVERIFY(WriteString(*profile_, app::kOptUserName, "tester"));
  QVERIFY(WriteInt(*profile_, app::kOptDontShowUserInput, 1));
}

void SearchUiTest::init() {
  // A fresh sample file (and so a fresh .STK beside it) for every test.
  static int serial = 0;
  // Counting up keeps names distinct within the one temporary folder, e.g. search1.KPM, then
  // search2.KPM.
  dataPath_ = dir_.filePath(QStringLiteral("search%1.KPM").arg(++serial)).toStdString();
  kibako::platform::SilentPrompt silent;
  QVERIFY(ui::MakeSampleDataFile(dataPath_, silent));
  // A fresh prompt so earlier messages, questions and beeps are not counted.
  prompt_ = ui::test::RecordingPrompt{};
  window_ = std::make_unique<ui::MainWindow>(*profile_, bindings_, &prompt_);
  QVERIFY(window_->OpenPath(dataPath_));
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QVERIFY(Feature() != nullptr);
}

void SearchUiTest::cleanup() { window_.reset(); }

void SearchUiTest::searchThroughTheDialogEntersTheFoundState() {
  int shown = 0;
  bool stayedOpen = false;
  // Both searches run inside one showing of the dialog, which the counter checks.
  Feature()->SetDialogRunner([&](QDialog& d) {
    auto* dialog = qobject_cast<ui::DataSearchDialog*>(&d);
    if (dialog == nullptr) return static_cast<int>(QDialog::Rejected);
    ++shown;
    // 検索 without a key: refused, the dialog stays open.
    dialog->button(search::SearchDialogButton::Search)->click();
    // Searching with no key leaves the dialog unaccepted, which shows it stayed open.
    stayedOpen = dialog->result() != QDialog::Accepted;
    QTest::keyClicks(dialog->keyField(1), QStringLiteral("x"));  // typed: the count follows
    dialog->keyField(1)->clear();
    dialog->keyField(0)->setText(QString::fromUtf8("メモ"));
    dialog->button(search::SearchDialogButton::Search)->click();
    return dialog->result();
  });
  QCOMPARE(Execute(704), app::ExecuteResult::Ran);
  QCOMPARE(shown, 1);
  QVERIFY(stayedOpen);
  // The only message is the refusal of the empty search.
  QCOMPARE(prompt_.messages, (std::vector<std::string>{"検索語を入力してください"}));
  // "メモ" is found only in record 2, so the window moves there and the title reads one hit of one.
  QCOMPARE(Found(), (std::vector<uint16_t>{2}));
  QCOMPARE(window_->windowTitle(), Title("(2/5) 該当1/1"));
  QCOMPARE(window_->document().lines().BodyText().substr(0, 4), Cp932Literal("牛乳"));
  QCOMPARE(prompt_.beeps, 1);
  // The last key is stored with a suffix; the next test shows that a suffix of 1 comes back as the
  // 優 type, so 0 here is the plain type.
  QCOMPARE(ReadCp932(*profile_, app::SearchKeySetting(0)), Cp932Literal("メモ,0"));

  // The body text "蛙" is no keyword: the fast search finds nothing and the offer to search the
  // full text (answered with its default) finds record 4.
  SearchFor("蛙");
  // The one question is the offer to search the full text.
  QCOMPARE(prompt_.questions.size(), size_t{1});
  QCOMPARE(Found(), (std::vector<uint16_t>{4}));
  QCOMPARE(window_->windowTitle(), Title("(4/5) 該当1/1"));
}

void SearchUiTest::dialogFieldsFollowTheModel() {
  search::SearchDialogSettings settings;
  settings.last.keys[0] = Cp932Literal("会議,1");
  settings.last.sType = 2;
  // The second argument is false, and the test's own comment below says narrowing needs a found
  // set; the full dialog later built with true has the narrowing target enabled.
  search::SearchDialogModel model(settings, false);
  int specialShown = 0;
  // The date function is fixed so the date field's text can be compared, and the runner for the
  // special settings picks the first radio button and accepts.
  ui::DataSearchDialog dialog(model, prompt_, nullptr, [] { return std::array<int, 3>{2026, 3, 4}; },
                              [&](QDialog& d) {
                                ++specialShown;
                                d.findChildren<QRadioButton*>().at(0)->setChecked(true);
                                d.accept();
                                return d.result();
                              });
  // Simple mode: the pickers and 特殊設定 are hidden; narrowing needs a found set.
  QVERIFY(dialog.button(search::SearchDialogButton::Special)->isHidden());
  QVERIFY(dialog.button(search::SearchDialogButton::Tree)->isHidden());
  QVERIFY(!dialog.button(search::SearchDialogButton::Previous)->isHidden());
  QVERIFY(!dialog.targets()->button(1)->isEnabled());
  QVERIFY(dialog.targets()->button(0)->isChecked());
  // No key is filled in yet, so the ordinary-key count is 0.
  QCOMPARE(dialog.ordinaryCountLabel()->text(), QString::fromUtf8("/ 0 個"));

  // Typing counts ordinary keys; the type button cycles "  ", 優, 否.
  QTest::keyClicks(dialog.keyField(0), QStringLiteral("ab"));
  QTest::keyClicks(dialog.keyField(1), QStringLiteral("cd"));
  // Two fields hold text, so the count is 2.
  QCOMPARE(dialog.ordinaryCountLabel()->text(), QString::fromUtf8("/ 2 個"));
  QStringList labels;
  // Labels are read before each click, giving the cycle "  ", 優, 否; after three clicks the field
  // is back to the blank type and still counts.
  for (int i = 0; i < 3; ++i) {
    labels << dialog.typeButton(1)->text();
    dialog.typeButton(1)->click();
  }
  QCOMPARE(labels, (QStringList{QStringLiteral("  "), QString::fromUtf8("優"), QString::fromUtf8("否")}));
  QCOMPARE(dialog.ordinaryCountLabel()->text(), QString::fromUtf8("/ 2 個"));
  dialog.typeButton(1)->click();
  // One more click makes field 1 a 優 key, which is not counted as ordinary: 2 becomes 1.
  QCOMPARE(dialog.ordinaryCountLabel()->text(), QString::fromUtf8("/ 1 個"));

  // 日付入力 on the field that had the focus last: the date, read-only; again: empty.
  QFocusEvent focus(QEvent::FocusIn);
  // Sending FocusIn directly makes field 3 the field focused last without activating the window.
  QApplication::sendEvent(dialog.keyField(3), &focus);
  dialog.button(search::SearchDialogButton::Date)->click();
  // The fixed date 2026-3-4 is written with zero-padded month and day.
  QCOMPARE(dialog.keyField(3)->text(), QString::fromUtf8("日付2026年03月04日"));
  QVERIFY(dialog.keyField(3)->isReadOnly());
  dialog.button(search::SearchDialogButton::Date)->click();
  QCOMPARE(dialog.keyField(3)->text(), QString());
  QVERIFY(!dialog.keyField(3)->isReadOnly());

  // A character outside the code page: refused, the dialog stays.
  dialog.keyField(2)->setText(QString::fromUtf8("会議\xF0\x9F\x98\x80"));
  dialog.Search();
  // A refused search leaves the dialog unaccepted.
  QCOMPARE(dialog.result(), static_cast<int>(QDialog::Rejected));
  QCOMPARE(prompt_.messages.back(), std::string("検索語3の「😀」(U+1F600) はシフトJIS (CP932) で表せないため検索できません"));

  // 前回(Z): the stored key with its type and method.
  dialog.button(search::SearchDialogButton::Previous)->click();
  // The stored "会議,1" comes back as the key without its suffix and the 優 type, and sType 2 checks
  // method button 2.
  QCOMPARE(dialog.keyField(0)->text(), QString::fromUtf8("会議"));
  // Restoring the previous condition clears field 1, which held "cd".
  QCOMPARE(dialog.keyField(1)->text(), QString());
  QCOMPARE(dialog.typeButton(0)->text(), QString::fromUtf8("優"));
  QVERIFY(dialog.methods()->button(2)->isChecked());
  dialog.Search();
  QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
  // The accepted condition carries the plain key, the priority type and the full-text method.
  const search::SearchDialogModel::Accepted accepted = model.Accept();
  QCOMPARE(accepted.condition.keys[0], Cp932Literal("会議"));
  QCOMPARE(accepted.condition.keyTypes[0], search::kKeyPriority);
  QCOMPARE(accepted.condition.Method(), search::kMethodFullText);

  // Outside the simple mode 特殊設定 shows and sets the binary-data option.
  settings.simpleDialog = false;
  search::SearchDialogModel full(settings, true);
  ui::DataSearchDialog fullDialog(full, prompt_, nullptr, {}, [&](QDialog& d) {
    ++specialShown;
    d.findChildren<QRadioButton*>().at(0)->setChecked(true);
    d.accept();
    return d.result();
  });
  // Outside simple mode the special settings button shows, and the true argument enables the
  // narrowing target.
  QVERIFY(!fullDialog.button(search::SearchDialogButton::Special)->isHidden());
  QVERIFY(fullDialog.targets()->button(1)->isEnabled());
  fullDialog.button(search::SearchDialogButton::Special)->click();
  QCOMPARE(specialShown, 1);
  // The runner's choice of the first radio button leaves the binary search option at 0.
  QCOMPARE(full.binarySearch(), 0);
}

void SearchUiTest::titleListRemovesRestoresAndNarrows() {
  QStringList firstLines;
  // The runner removes two lines, restores one and accepts, rejecting early if a count is not as
  // expected.
  Feature()->SetDialogRunner([&](QDialog& d) {
    auto* list = qobject_cast<ui::TitleListDialog*>(&d);
    if (list == nullptr) return static_cast<int>(QDialog::Rejected);
    for (int i = 0; i < list->list()->count(); ++i) firstLines << list->list()->item(i)->text();
    // Remove lines 1 and 3 (records 2 and 4), put the last removed one back, then OK on the
    // line of record 3. The first line starts as the current, selected one.
    list->list()->clearSelection();
    list->list()->item(1)->setSelected(true);
    list->list()->item(3)->setSelected(true);
    list->RemoveSelected();
    if (list->list()->count() != 3) return static_cast<int>(QDialog::Rejected);
    list->Restore();
    if (list->list()->count() != 4) return static_cast<int>(QDialog::Rejected);
    list->list()->setCurrentRow(2);
    list->Ok();
    return list->result();
  });
  // Command 705 shows TitleListDialog; without a found set its list holds all five records.
  QCOMPARE(Execute(705), app::ExecuteResult::Ran);
  QCOMPARE(firstLines.size(), 5);
  // Each line is the record number in five digits, a kind column, then a bracket and the title.
  QCOMPARE(firstLines[0], QString::fromUtf8("00001 文書　　  [木箱の使い方"));
  QCOMPARE(firstLines[2], QString::fromUtf8("00003 文書(添付)[会議の記録"));
  // The restored line was record 2 (the first selected goes last): record 4 stays removed.
  QCOMPARE(Found(), (std::vector<uint16_t>{1, 2, 3, 5}));
  // Current row 2 of the remaining records 1, 2, 3 and 5 is record 3, the third of four found.
  QCOMPARE(window_->windowTitle(), Title("(3/5) 該当3/4"));

  // 絞り込み(G) with lines 0 and 3 (records 1 and 5); the cursor line (5) is shown.
  Feature()->SetDialogRunner([&](QDialog& d) {
    auto* list = qobject_cast<ui::TitleListDialog*>(&d);
    if (list == nullptr) return static_cast<int>(QDialog::Rejected);
    // Row 3 of the list 1, 2, 3, 5 is record 5, and row 0 is added to the selection, so narrowing
    // keeps records 1 and 5.
    list->list()->setCurrentRow(3);
    list->list()->item(0)->setSelected(true);
    list->listAfterSearchBox()->setChecked(true);
    list->Narrow();
    return list->result();
  });
  QCOMPARE(Execute(705), app::ExecuteResult::Ran);
  QCOMPARE(Found(), (std::vector<uint16_t>{1, 5}));
  // The cursor line's record, 5, is shown as the second of the two.
  QCOMPARE(window_->windowTitle(), Title("(5/5) 該当2/2"));
  QVERIFY(ReadFlag(*profile_, app::kOptListAfterSearch));
  // The profile is shared across tests, so the list-after-search option is turned back off.
  WriteInt(*profile_, app::kOptListAfterSearch, 0);
}

void SearchUiTest::titleListCountsAWordThroughStatistics() {
  QStringList choices;
  // One runner answers both dialogs: the title list presses statistics and is rejected, and the
  // dialog that statistics opens is answered by the rest.
  Feature()->SetDialogRunner([&](QDialog& d) {
    if (auto* list = qobject_cast<ui::TitleListDialog*>(&d)) {
      list->statisticsButton()->click();
      return static_cast<int>(QDialog::Rejected);
    }
    // 文字頻度検索: the last keys are offered; the word is typed.
    auto* field = d.findChild<QComboBox*>();
    if (field == nullptr) return static_cast<int>(QDialog::Rejected);
    // The combo box offers the last stored keys; "俳句,2" is offered without its suffix.
    for (int i = 0; i < field->count(); ++i) choices << field->itemText(i);
    field->setCurrentText(QString::fromUtf8("の"));
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    return d.result();
  });
  WriteCp932(*profile_, app::SearchKeySetting(0), Cp932Literal("俳句,2"));
  QCOMPARE(Execute(705), app::ExecuteResult::Ran);
  QCOMPARE(choices, QStringList{QString::fromUtf8("俳句")});
  QCOMPARE(prompt_.messages.size(), size_t{1});
  QVERIFY2(QString::fromStdString(prompt_.messages[0]).startsWith(QString::fromUtf8("「の」を含むデータ：")),
           prompt_.messages[0].c_str());
  // The title list was rejected, so no found set is left.
  QVERIFY(!window_->document().HasFoundSet());
}

void SearchUiTest::resultStackThroughTheCommands() {
  QCOMPARE(Execute(725), app::ExecuteResult::Ran);
  // With no found set, saving the result only says so.
  QCOMPARE(prompt_.messages, (std::vector<std::string>{"データが絞りこまれていません"}));
  SearchFor("仕事");
  QCOMPARE(Found(), (std::vector<uint16_t>{3}));
  // With one found set, the save asks a question that names the level being saved, 1; the prompt
  // returns the question's default.
  QCOMPARE(Execute(725), app::ExecuteResult::Ran);  // the question is answered OK
  QVERIFY(QString::fromStdString(prompt_.questions.back()).contains(QString::fromUtf8("保存する階層: 1")));
  QVERIFY(window_->document().ClearFoundSet());
  // After the found set is cleared, restoring brings back the saved record 3 and the title shows
  // it.
  QCOMPARE(Execute(726), app::ExecuteResult::Ran);
  QCOMPARE(Found(), (std::vector<uint16_t>{3}));
  QCOMPARE(window_->windowTitle(), Title("(3/5) 該当1/1"));
  QCOMPARE(Execute(726), app::ExecuteResult::Ran);
  // A second restore finds nothing saved, so the one saved entry was taken off by the first.
  QCOMPARE(prompt_.messages.back(), std::string("検索結果は保存されていません。"));
}

void SearchUiTest::progressWindowStops() {
  // The dialog is parented to the window but owned by the unique_ptr, which destroys it at the end
  // of the test.
  std::unique_ptr<ui::ProgressDialog> progress(ui::ProgressDialog::ForSearch(window_.get()));
  progress->show();
  QCOMPARE(progress->windowTitle(), QString::fromUtf8("検索中！"));
  QCOMPARE(progress->stopButton()->text(), QString::fromUtf8("検索中止"));
  // Notify sets the count text and the bar value directly from its two arguments.
  progress->Notify(12, 40);
  QCOMPARE(progress->countText(), QStringLiteral("12"));
  QCOMPARE(progress->bar()->value(), 40);
  // Step returns true while the user has not stopped, and false once the stop button was clicked.
  QVERIFY(progress->Step(50, 100));
  QCOMPARE(progress->bar()->value(), 50);
  progress->stopButton()->click();
  QVERIFY(!progress->Step(60, 100));
  QVERIFY(progress->stopped());
}

void SearchUiTest::pickedTextGoesIntoTheFieldFocusedLast() {
  search::SearchDialogSettings settings;
  settings.simpleDialog = false;
  const auto today = [] { return std::array<int, 3>{2026, 3, 4}; };
  {
    // Without pickers the two buttons stay greyed.
    search::SearchDialogModel model(settings, false);
    // Built without pickers, so both picker buttons stay disabled.
    ui::DataSearchDialog dialog(model, prompt_, nullptr, today);
    QVERIFY(!dialog.button(search::SearchDialogButton::String)->isEnabled());
    QVERIFY(!dialog.button(search::SearchDialogButton::Dictionary)->isEnabled());
  }
  search::SearchDialogModel model(settings, false);
  std::optional<std::string> registered = Cp932Literal("会議");
  std::optional<std::string> entry = Cp932Literal("辞書語");
  ui::DataSearchDialog::Pickers pickers;
  // The pickers read the optionals through references, so the test can change or empty what a
  // click picks.
  pickers.registeredString = [&registered] { return registered; };
  pickers.dictionaryEntry = [&entry] { return entry; };
  ui::DataSearchDialog dialog(model, prompt_, nullptr, today, {}, pickers);
  QPushButton* string = dialog.button(search::SearchDialogButton::String);
  QPushButton* dictionary = dialog.button(search::SearchDialogButton::Dictionary);
  QVERIFY(string->isEnabled());
  QVERIFY(dictionary->isEnabled());
  const auto focus = [&dialog](int i) {
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(dialog.keyField(i), &in);
  };

  // Into the focused field at its cursor; the model and the count follow.
  dialog.keyField(2)->setText(QStringLiteral("ab"));
  // The cursor after "a" makes the picked string go between "a" and "b".
  dialog.keyField(2)->setCursorPosition(1);
  focus(2);
  string->click();
  QCOMPARE(dialog.keyField(2)->text(), QString::fromUtf8("a会議b"));
  QCOMPARE(model.Key(2), Cp932Literal("a会議b"));
  // Only field 2 holds text, so the count is 1, and field 0 stays empty.
  QCOMPARE(dialog.ordinaryCountLabel()->text(), QString::fromUtf8("/ 1 個"));
  QCOMPARE(model.Key(0), std::string());
  // Moving the focus to field 5 makes it the target of the dictionary button; field 2 keeps its
  // text.
  focus(5);
  dictionary->click();
  QCOMPARE(dialog.keyField(5)->text(), QString::fromUtf8("辞書語"));
  QCOMPARE(model.Key(5), Cp932Literal("辞書語"));
  QCOMPARE(dialog.keyField(2)->text(), QString::fromUtf8("a会議b"));

  // Nothing picked: nothing changes.
  registered.reset();
  // The picker now returns nothing, so the click leaves field 5, still the last focused one, as it
  // was.
  string->click();
  QCOMPARE(model.Key(5), Cp932Literal("辞書語"));

  // A date field takes nothing.
  focus(3);
  dialog.button(search::SearchDialogButton::Date)->click();
  const QString date = dialog.keyField(3)->text();
  // Field 3 holds a read-only date, so the dictionary entry is not inserted there.
  dictionary->click();
  QCOMPARE(dialog.keyField(3)->text(), date);

  // The key keeps at most its 64 bytes, without splitting a character; the field shows that.
  focus(6);
  // 63 bytes of "x" plus a double-byte CP932 character would make 65 bytes, over the 64-byte
  // limit, so nothing is inserted and the field shows the same 63 characters.
  dialog.keyField(6)->setText(QString(63, QLatin1Char('x')));
  dialog.keyField(6)->end(false);
  entry = Cp932Literal("辞");
  dictionary->click();
  QCOMPARE(model.Key(6), std::string(63, 'x'));
  QCOMPARE(dialog.keyField(6)->text(), QString(63, QLatin1Char('x')));
}

void SearchUiTest::windowSearchDialogPicksFromTheDictionary() {
  QTemporaryDir program;
  QVERIFY(program.isValid());
  std::ofstream(program.filePath(QStringLiteral("KIBJISHO.KSF")).toStdString(), std::ios::binary)
      << Cp932Literal("辞書語,よみ\r\nsecond\r\n");
  auto* keywords = window_->findChild<ui::KeywordFeature*>(QString::fromLatin1(ui::KeywordFeature::kObjectName));
  QVERIFY(keywords != nullptr);
  // The search dialog's dictionary button draws on the keyword feature's dictionary, so that
  // feature gets the folder and a runner that picks row 1, "second".
  keywords->SetProgramFolder(program.path().toStdString());
  keywords->SetDialogRunner([](QDialog& d) {
    auto* list = qobject_cast<ui::KeywordDictionaryDialog*>(&d);
    if (list == nullptr || list->list()->count() != 2) return int(QDialog::Rejected);
    list->list()->setCurrentRow(1);
    return int(QDialog::Accepted);
  });
  QString picked;
  bool stringEnabled = false;
  Feature()->SetDialogRunner([&](QDialog& d) {
    auto* dialog = qobject_cast<ui::DataSearchDialog*>(&d);
    if (dialog == nullptr) return static_cast<int>(QDialog::Rejected);
    // In the window's dialog the string picker is enabled as well.
    stringEnabled = dialog->button(search::SearchDialogButton::String)->isEnabled();
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(dialog->keyField(1), &in);
    dialog->button(search::SearchDialogButton::Dictionary)->click();
    picked = dialog->keyField(1)->text();
    // Rejecting after the pick means no search runs; only the picked text is checked.
    return static_cast<int>(QDialog::Rejected);
  });
  QCOMPARE(Execute(704), app::ExecuteResult::Ran);
  QVERIFY(stringEnabled);
  QCOMPARE(picked, QStringLiteral("second"));
}

QTEST_MAIN(SearchUiTest)
#include "search_test.moc"
