// The sort and similarity feature on the main window: 索引による整列 through the sort-mark dialog
// and 整列結果の書き込み, the similarity dialogs with their refusals, the duplicate check's found
// state, and the items of the 検索 menu.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/command_executor.h"
#include "app/key_bindings.h"
#include "app/settings.h"
#include "platform/cp932.h"
#include "platform/profile_store.h"
#include "recording_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "ui/command_router.h"
#include "ui/main_window.h"
#include "ui/similarity_dialogs.h"
#include "ui/sort_dialog.h"
#include "ui/sort_feature.h"

using kibako::platform::Cp932Literal;
namespace app = kibako::app;
namespace ui = kibako::ui;

namespace {

// A CP932 body of `chars` random kanji, ending in CR LF.
std::string Body(unsigned seed, int chars) {
  // The fixed seed makes each body reproducible, so equal seeds give equal text and different
  // seeds give unrelated text. Each character is a lead byte followed by a trail byte, so a
  // 300-character body is 600 bytes plus CR LF, 602 in all.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> lead(0x88, 0x8F);
  std::uniform_int_distribution<int> trail(0x9F, 0xFC);
  std::string text;
  for (int c = 0; c < chars; ++c) {
    text += static_cast<char>(lead(rng));
    text += static_cast<char>(trail(rng));
  }
  return text + "\r\n";
}

}  // namespace

// The main-window tests for sorting and similarity. initTestCase builds the four shared bodies
// once. init writes a fresh data file from them and opens a new window on it. cleanup destroys
// that window before the next test runs.
class SortUiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void sortThroughTheDialogThenWriteTheOrder();
  void aMarkOutsideTheCodePageKeepsTheDialogOpen();
  void duplicateCheckThroughItsDialogEntersTheFoundState();
  void similarTextRefusesABadIndexAndSearchesTheTypedText();
  void similarDataStartsAtSeventy();
  void theSearchMenuCarriesTheSimilarityItems();

 private:
  // The feature is found by its object name. init checks that it is non-null, so the tests can use
  // the result directly.
  ui::SortAndSimilarityFeature* Feature() const {
    return window_->findChild<ui::SortAndSimilarityFeature*>(ui::SortAndSimilarityFeature::kObjectName);
  }
  // The found set is copied in its own order, so each comparison checks both which records are
  // found and how they are ordered.
  std::vector<uint16_t> Found() const {
    const auto& set = window_->document().file()->foundSet();
    return std::vector<uint16_t>(set.data(), set.data() + set.count());
  }
  // Reads records 1 through Count in file order and ignores the deleted flag. The write test uses
  // this to see that the records were renumbered.
  std::vector<std::string> TitlesInFile() const {
    std::vector<std::string> titles;
    kibako::storage::CKibFile& f = *window_->document().file();
    for (uint16_t n = 1; n <= f.Count(); ++n) {
      kibako::storage::DataRecord r;
      bool deleted = false;
      f.ReadRecord(n, &r, &deleted);
      titles.push_back(r.title);
    }
    return titles;
  }

  QTemporaryDir dir_;
  std::string dataPath_;
  std::unique_ptr<kibako::platform::ProfileStore> profile_;
  app::CUmeCmd bindings_;
  ui::test::RecordingPrompt prompt_;
  std::unique_ptr<ui::MainWindow> window_;
  std::vector<std::string> bodies_;
};

void SortUiTest::initTestCase() {
  QVERIFY(dir_.isValid());
  // The user name and the option set to 1 are written to the profile before any window exists.
  // Each window built in init reads them from there.
  profile_ = std::make_unique<kibako::platform::ProfileStore>(app::kSettingsKey);
  QVERIFY(WriteString(*profile_, app::kOptUserName, "tester"));
  QVERIFY(WriteInt(*profile_, app::kOptDontShowUserInput, 1));
  // Records 1 and 3 are near-duplicates; the others resemble nothing.
  const std::string a = Body(1, 300);
  // Record 3 is record 1 with its last 4 bytes, the final character and CR LF, replaced by another
  // two-byte character and CR LF. Of 602 bytes, 598 are kept, so the two bodies differ by one
  // character in 300.
  bodies_ = {a, Body(2, 300), a.substr(0, a.size() - 4) + "\x82\xA0\r\n", Body(3, 300)};
}

void SortUiTest::init() {
  // A fresh file for every test: r1..r4 with the 名前 values c, a, (none), b.
  static int serial = 0;
  // The static counter gives each test its own file (sort1.KPM, sort2.KPM, and so on), so a file
  // changed by an earlier test is never reopened.
  dataPath_ = dir_.filePath(QStringLiteral("sort%1.KPM").arg(++serial)).toStdString();
  kibako::platform::SilentPrompt silent;
  QVERIFY(kibako::storage::CKibFile::CreateDataFile(dataPath_, silent));
  {
    // The inner scope closes this handle before the window opens the same path.
    kibako::storage::CKibFile f(dataPath_, kibako::platform::OpenMode::ReadWrite, false, silent);
    QVERIFY(f.Open());
    // The third keyword has no ＠名前 mark, so record 3 has no 名前 value. The sorts are expected to
    // place it last.
    const char* keywords[] = {"c＠名前", "a＠名前", "other", "b＠名前"};
    for (size_t i = 0; i < bodies_.size(); ++i) {
      // The later assertions rely on records 1 to 4 holding r1 to r4, in the order they are saved
      // here.
      f.GoTo(0);
      kibako::storage::DataRecord r;
      r.title = "r" + std::to_string(i + 1);
      r.AddKeyword(Cp932Literal(keywords[i]));
      r.signature = kibako::search::BuildRecordSignature(bodies_[i], r);
      QVERIFY(f.SaveCurrentTextBody(false, bodies_[i], r));
    }
  }
  // The prompt is reset so that earlier tests' messages cannot break checks such as a single
  // message or an empty message list.
  prompt_ = ui::test::RecordingPrompt{};
  window_ = std::make_unique<ui::MainWindow>(*profile_, bindings_, &prompt_);
  QVERIFY(window_->OpenPath(dataPath_));
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QVERIFY(Feature() != nullptr);
}

void SortUiTest::cleanup() { window_.reset(); }

void SortUiTest::sortThroughTheDialogThenWriteTheOrder() {
  int shown = 0;
  // The runner takes the place of running each dialog modally and returns the dialog's result
  // code. Any dialog other than the sort-mark dialog is rejected.
  Feature()->SetDialogRunner([&](QDialog& d) {
    auto* dialog = qobject_cast<ui::SortMarkDialog*>(&d);
    if (dialog == nullptr) return static_cast<int>(QDialog::Rejected);
    ++shown;
    // On the second showing, the dialog must come back holding 名前 and descending. Otherwise the
    // runner rejects it, the order stays descending, and the ascending comparison fails.
    if (shown == 2) {
      // The dialog starts with the last sort's marks and choices.
      if (dialog->markField(0)->text() != QString::fromUtf8("名前") || !dialog->descendingButton()->isChecked()) {
        return static_cast<int>(QDialog::Rejected);
      }
      dialog->ascendingButton()->setChecked(true);
    } else {
      dialog->markField(0)->setText(QString::fromUtf8("名前"));
      dialog->descendingButton()->setChecked(true);
    }
    dialog->Ok();
    return dialog->result();
  });
  // Command 727 shows the sort-mark dialog through the runner.
  QCOMPARE(window_->router().executor().Execute(727, app::CommandSource::Menu), app::ExecuteResult::Ran);
  // Descending by 名前 gives c (1), b (4), a (2), then record 3, which has no value. The current
  // record becomes the first found, r1.
  QCOMPARE(Found(), (std::vector<uint16_t>{1, 4, 2, 3}));
  QVERIFY(window_->windowTitle().contains(QString::fromUtf8("該当1/4")));
  QCOMPARE(window_->document().record().title, std::string("r1"));

  // Ascending now; the record without a value stays last.
  QCOMPARE(window_->router().executor().Execute(727, app::CommandSource::Menu), app::ExecuteResult::Ran);
  QCOMPARE(shown, 2);
  // Ascending gives a (2), b (4), c (1), and record 3 stays last.
  QCOMPARE(Found(), (std::vector<uint16_t>{2, 4, 1, 3}));

  // 整列結果の書き込み: the question is answered OK (its default); the file is renumbered.
  QCOMPARE(window_->router().executor().Execute(728, app::CommandSource::Menu), app::ExecuteResult::Ran);
  QCOMPARE(prompt_.questions.back(), std::string("整列結果をインデックスファイルに書き込みます"));
  // The records are renumbered in the sorted order, so the file now reads r2, r4, r1, r3. The
  // found set is cleared, so the title shows a plain position instead of 該当.
  QCOMPARE(TitlesInFile(), (std::vector<std::string>{"r2", "r4", "r1", "r3"}));
  QVERIFY(!window_->document().HasFoundSet());
  QVERIFY(window_->windowTitle().endsWith(QStringLiteral("(1/4)")));
  // With no sort result left to write, a second write only shows a message.
  QCOMPARE(window_->router().executor().Execute(728, app::CommandSource::Menu), app::ExecuteResult::Ran);
  QCOMPARE(prompt_.messages.back(), std::string("すでに整列の結果は書き込まれています"));
}

void SortUiTest::aMarkOutsideTheCodePageKeepsTheDialogOpen() {
  // The dialog runs on its own model with no window. A refused Ok leaves the result Rejected,
  // shows one message, and stores no marks in the model.
  kibako::search::SortDialogModel model;
  ui::SortMarkDialog dialog(model, prompt_);
  // The appended emoji has no CP932 code, so the conversion fails.
  dialog.markField(1)->setText(QString::fromUtf8("名前\xF0\x9F\x98\x80"));
  dialog.Ok();
  QCOMPARE(dialog.result(), static_cast<int>(QDialog::Rejected));
  QCOMPARE(prompt_.messages.size(), size_t{1});
  QVERIFY(!model.request().HasMarks());
  // A mark longer than 32 bytes is cut without splitting a character.
  dialog.markField(1)->setText(QString::fromUtf8("あいうえおかきくけこさしすせそたち"));
  dialog.fileButton()->setChecked(true);
  dialog.Ok();
  QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
  QCOMPARE(model.request().marks[1], Cp932Literal("あいうえおかきくけこさしすせそた"));
  QVERIFY(model.request().toIndexFile);
}

void SortUiTest::duplicateCheckThroughItsDialogEntersTheFoundState() {
  QStringList levels;
  Feature()->SetDialogRunner([&](QDialog& d) {
    auto* dialog = qobject_cast<ui::DuplicateCheckDialog*>(&d);
    if (dialog == nullptr) return static_cast<int>(QDialog::Rejected);
    // The level names are gathered so that both the list and its order can be compared.
    for (int i = 0; i < dialog->levelField()->count(); ++i) levels << dialog->levelField()->itemText(i);
    // The dialog must open at 厳しく; otherwise it is rejected and the found set check fails.
    if (dialog->levelField()->currentText() != QString::fromUtf8("厳しく")) return static_cast<int>(QDialog::Rejected);
    dialog->levelField()->setCurrentIndex(0);  // あまく
    dialog->Ok();
    return dialog->result();
  });
  Feature()->duplicateCheckAction()->trigger();
  QCOMPARE(levels, (QStringList{QString::fromUtf8("あまく"), QString::fromUtf8("ややあまく"),
                                QString::fromUtf8("厳しく")}));
  // At the loosest level only records 1 and 3 match each other. Bodies 2 and 4 come from unrelated
  // seeds.
  QCOMPARE(Found(), (std::vector<uint16_t>{1, 3}));
  QVERIFY(window_->document().HasFoundSet());
  QCOMPARE(window_->document().CurrentRecordNumber(), uint16_t{1});
  QVERIFY(window_->windowTitle().contains(QString::fromUtf8("該当1/2")));
  QVERIFY(prompt_.messages.empty());
}

void SortUiTest::similarTextRefusesABadIndexAndSearchesTheTypedText() {
  QStringList indexes;
  QStringList texts;
  Feature()->SetDialogRunner([&](QDialog& d) {
    auto* dialog = qobject_cast<ui::SimilarTextDialog*>(&d);
    if (dialog == nullptr) return static_cast<int>(QDialog::Rejected);
    indexes << dialog->indexField()->currentText();
    texts << dialog->textField()->toPlainText();
    // On the first showing, the runner types record 4's first 80 bytes (40 characters) with the
    // index "9x". Search refuses that index, and the dialog is shown again with the typed text
    // kept. The second showing uses 90.
    if (indexes.size() == 1) {
      dialog->textField()->setPlainText(QString::fromStdString(kibako::platform::Cp932ToUtf8(bodies_[3].substr(0, 80))));
      dialog->indexField()->setEditText(QStringLiteral("9x"));
    } else {
      dialog->indexField()->setEditText(QStringLiteral("90"));
    }
    dialog->Search();
    return dialog->result();
  });
  Feature()->similarTextAction()->trigger();
  // Refused once, shown again with what was typed.
  QCOMPARE(prompt_.messages, (std::vector<std::string>{"半角数字で指定してください"}));
  QCOMPARE(indexes, (QStringList{QStringLiteral("70"), QStringLiteral("9x")}));
  QCOMPARE(texts.size(), 2);
  // The text starts empty because nothing is selected in the editor.
  QVERIFY(texts[0].isEmpty());  // no block selected
  QCOMPARE(texts[1], QString::fromStdString(kibako::platform::Cp932ToUtf8(bodies_[3].substr(0, 80))));
  // At 90, only record 4 matches the typed text, and it becomes the current record.
  QCOMPARE(Found(), (std::vector<uint16_t>{4}));
  QCOMPARE(window_->document().CurrentRecordNumber(), uint16_t{4});
}

void SortUiTest::similarDataStartsAtSeventy() {
  QString start;
  Feature()->SetDialogRunner([&](QDialog& d) {
    auto* dialog = qobject_cast<ui::SimilarDataDialog*>(&d);
    if (dialog == nullptr) return static_cast<int>(QDialog::Rejected);
    // The index the dialog starts with, expected to be 70.
    start = dialog->indexField()->currentText();
    dialog->Search();
    return dialog->result();
  });
  Feature()->similarDataAction()->trigger();
  QCOMPARE(start, QStringLiteral("70"));
  // Searching from the current record, record 1, finds its near-duplicate, record 3, along with
  // itself.
  QCOMPARE(Found(), (std::vector<uint16_t>{1, 3}));
}

void SortUiTest::theSearchMenuCarriesTheSimilarityItems() {
  // The window's own 検索 menu, and one built (or rebuilt) after the feature: each gets the items
  // at its end when it opens, once.
  QMenu* own = nullptr;
  // The menu is found by the prefix of its title, so a mnemonic suffix does not matter.
  for (QAction* a : window_->menuBar()->actions()) {
    if (a->menu() != nullptr && a->menu()->title().startsWith(QString::fromUtf8("検索"))) own = a->menu();
  }
  QVERIFY(own != nullptr);
  // Emitting aboutToShow stands in for opening the menu. That appends the items, with the
  // duplicate check last.
  emit own->aboutToShow();
  QCOMPARE(own->actions().back(), Feature()->duplicateCheckAction());
  QVERIFY(Feature()->similarTextAction()->isEnabled());

  // A second 検索 menu is added after the feature exists, holding one placeholder item "x".
  QMenu* menu = window_->menuBar()->addMenu(QString::fromUtf8("検索(&S)"));
  menu->addAction(QStringLiteral("x"));
  emit menu->aboutToShow();
  emit menu->aboutToShow();
  const QList<QAction*> actions = menu->actions();
  // Two aboutToShow signals still leave "x", one separator and the three items, which is five
  // actions: they are added once.
  QCOMPARE(actions.size(), 5);
  QVERIFY(actions[1]->isSeparator());
  QCOMPARE(actions[2], Feature()->similarTextAction());
  QCOMPARE(actions[3], Feature()->similarDataAction());
  QCOMPARE(actions[4], Feature()->duplicateCheckAction());
  QCOMPARE(actions[2]->text(), QString::fromUtf8("類似テキスト検索..."));

  // Without a data file the items are greyed.
  window_->document().CloseFile();
  emit menu->aboutToShow();
  QVERIFY(!Feature()->duplicateCheckAction()->isEnabled());
}

QTEST_MAIN(SortUiTest)
#include "sort_test.moc"
