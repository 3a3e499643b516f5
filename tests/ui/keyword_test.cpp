// The keyword feature on the main window: the entry dialog over a record (editing, 保存, the date
// button, the page switch, following the record, the dictionary), 索引一括入力・置換 through its
// input dialog, and a window closed while the dialog is open.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include "app/keyword_rules.h"
#include "app/settings.h"
#include "platform/cp932.h"
#include "platform/profile_store.h"
#include "recording_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "ui/command_router.h"
#include "ui/keyword_dialog.h"
#include "ui/keyword_feature.h"
#include "ui/main_window.h"

using kibako::platform::Cp932Literal;
namespace app = kibako::app;
namespace ui = kibako::ui;
using Button = ui::KeywordEntryDialog::Button;

// Qt Test fixture for the keyword feature: each test slot gets a fresh two-record data file and a
// new main window from init(), and cleanup() destroys the window again.
class KeywordUiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void editAKeywordAndSave();
  void dateButtonTogglesTheField();
  void pagesAndFollowingTheRecord();
  void optionsGoToTheProfile();
  void dictionaryEntryGoesIntoTheField();
  void bulkKeywordThroughItsDialog();
  void closingTheWindowWithTheDialogOpen();

 private:
  // Looks the feature up among the window's children by its object name; init() checks that this
  // finds one, so the tests can dereference it.
  ui::KeywordFeature* Feature() const {
    return window_->findChild<ui::KeywordFeature*>(ui::KeywordFeature::kObjectName);
  }
  // Runs the entry command the way the menu does and returns whatever dialog the feature now
  // holds; a second call while the dialog is open returns the same pointer.
  ui::KeywordEntryDialog* OpenEntry() {
    window_->router().RunMenuCommand(ui::KeywordFeature::kKeywordEntryCommand);
    return Feature()->entryDialog();
  }
  // Reads record n back from the open file, so assertions see what was written to disk rather than
  // the document's in-memory record.
  kibako::storage::DataRecord Stored(uint16_t n) const {
    kibako::storage::DataRecord r;
    window_->document().file()->ReadRecord(n, &r, nullptr);
    return r;
  }
  // Only the first keywordCount slots are filled, so the copy stops there; a record with two
  // keywords gives a vector of two strings.
  static std::vector<std::string> Keywords(const kibako::storage::DataRecord& r) {
    return std::vector<std::string>(r.keywords.begin(), r.keywords.begin() + r.keywordCount);
  }
  // Widgets hold Unicode while records hold CP932, so stored text is converted through UTF-8
  // before it is compared with a field's text.
  static QString Shown(const std::string& cp932) {
    return QString::fromStdString(kibako::platform::Cp932ToUtf8(cp932));
  }

  QTemporaryDir dir_;
  std::string dataPath_;
  std::unique_ptr<kibako::platform::ProfileStore> profile_;
  app::CUmeCmd bindings_;
  ui::test::RecordingPrompt prompt_;
  // Declared last so it is destroyed first: the window is built over profile_, bindings_ and
  // prompt_, and these must outlive it.
  std::unique_ptr<ui::MainWindow> window_;
};

void KeywordUiTest::initTestCase() {
  QVERIFY(dir_.isValid());
  // A user name plus the do-not-show flag let each new MainWindow start without asking for a name,
  // and both stay in the shared profile for every test.
  profile_ = std::make_unique<kibako::platform::ProfileStore>(app::kSettingsKey);
  QVERIFY(WriteString(*profile_, app::kOptUserName, "tester"));
  QVERIFY(WriteInt(*profile_, app::kOptDontShowUserInput, 1));
}

void KeywordUiTest::init() {
  // optionsGoToTheProfile turns these three options off in the shared profile, so each test writes
  // them back on: automatic date keyword, type 0 (the always button), and title from body.
  QVERIFY(WriteInt(*profile_, app::kKibOptAutoDate, 1));
  QVERIFY(WriteInt(*profile_, app::kKibOptAutoDateType, 0));
  QVERIFY(WriteInt(*profile_, app::kKibOptTextTitle, 1));
  static int serial = 0;
  // The counter gives every test its own file name, e.g. keywords1.KPM, then keywords2.KPM, in the
  // one temporary folder.
  dataPath_ = dir_.filePath(QStringLiteral("keywords%1.KPM").arg(++serial)).toStdString();
  kibako::platform::SilentPrompt silent;
  QVERIFY(kibako::storage::CKibFile::CreateDataFile(dataPath_, silent));
  {
    kibako::storage::CKibFile f(dataPath_, kibako::platform::OpenMode::ReadWrite, false, silent);
    QVERIFY(f.Open());
    // Record 1 gets two plain keywords and record 2 gets a CP932 word plus a keyword that
    // pagesAndFollowingTheRecord expects to appear as a read-only date.
    const std::vector<std::vector<std::string>> keywords = {{"alpha", "beta"}, {Cp932Literal("索引"), "\x1B" "19980115"}};
    for (size_t i = 0; i < keywords.size(); ++i) {
      // Each pass saves from position 0, and the tests later read the two entries back as records
      // 1 and 2 in this order.
      f.GoTo(0);
      kibako::storage::DataRecord r;
      r.title = "r" + std::to_string(i + 1);
      for (const std::string& k : keywords[i]) r.AddKeyword(k);
      r.registrant = "maker";
      r.created = r.updated = "1998/01/15 22:56:10";
      const std::string body = "body\r\n";
      // The signature is built from the finished body and record, so it is computed after the
      // title and keywords are set.
      r.signature = kibako::search::BuildRecordSignature(body, r);
      QVERIFY(f.SaveCurrentTextBody(false, body, r));
    }
  }
  // A fresh prompt, so messages and questions from the previous test are not counted.
  prompt_ = ui::test::RecordingPrompt{};
  window_ = std::make_unique<ui::MainWindow>(*profile_, bindings_, &prompt_);
  QVERIFY(window_->OpenPath(dataPath_));
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QVERIFY(Feature() != nullptr);
}

void KeywordUiTest::cleanup() { window_.reset(); }

void KeywordUiTest::editAKeywordAndSave() {
  ui::KeywordEntryDialog* d = OpenEntry();
  QVERIFY(d != nullptr);
  QVERIFY(d->isVisible());
  QCOMPARE(d->titleField()->text(), QStringLiteral("r1"));
  QCOMPARE(d->keywordField(0)->text(), QStringLiteral("alpha"));
  QCOMPARE(d->keywordField(1)->text(), QStringLiteral("beta"));
  QCOMPARE(d->registrantLabel()->text(), QStringLiteral("maker"));
  QCOMPARE(d->datesLabel()->text(), QStringLiteral("1998/01/15 22:56  =>  1998/01/15 22:56"));
  QCOMPARE(d->currentField(), std::optional<int>(2));
  QVERIFY(!d->button(Button::Tree)->isEnabled());
  // The command again brings the same dialog forward.
  QCOMPARE(OpenEntry(), d);

  // Field 2 is the first empty one, which the dialog made current; typing there adds a third
  // keyword.
  QTest::keyClicks(d->keywordField(2), "gamma");
  QTest::keyClicks(d->titleField(), " edited");
  // Typing in the dialog marks the document changed at once, before any save.
  QVERIFY(window_->document().IsModified());
  QTest::mouseClick(d->button(Button::Save), Qt::LeftButton);
  QVERIFY(!window_->document().IsModified());
  const kibako::storage::DataRecord r = Stored(1);
  const std::string today = app::DateKeywordOf(kibako::editor::TodayLocal());
  // With the automatic date on and set to always, saving appends today's date keyword after the
  // typed one: four keywords in all.
  QCOMPARE(Keywords(r), (std::vector<std::string>{"alpha", "beta", "gamma", today}));
  QCOMPARE(r.title, std::string("r1 edited"));
  // The automatic date keyword shows up as a read-only date field.
  QCOMPARE(d->keywordField(3)->text(), Shown(app::DateDisplayOf(kibako::editor::TodayLocal())));
  QVERIFY(d->keywordField(3)->isReadOnly());
  // The save produced no message through the prompt.
  QVERIFY(prompt_.messages.empty());
}

void KeywordUiTest::dateButtonTogglesTheField() {
  ui::KeywordEntryDialog* d = OpenEntry();
  QVERIFY(d != nullptr);
  const QString today = Shown(app::DateDisplayOf(kibako::editor::TodayLocal()));
  // The date button fills the current field, field 2, with today's date shown as text and locks
  // it; a second click empties and unlocks it, so the button toggles.
  QTest::mouseClick(d->button(Button::Date), Qt::LeftButton);
  QCOMPARE(d->keywordField(2)->text(), today);
  QVERIFY(d->keywordField(2)->isReadOnly());
  QVERIFY(window_->document().IsModified());
  QTest::mouseClick(d->button(Button::Date), Qt::LeftButton);
  QCOMPARE(d->keywordField(2)->text(), QString());
  QVERIFY(!d->keywordField(2)->isReadOnly());

  // A third click puts the date back, and saving stores it as the third keyword in the
  // date-keyword form given by DateKeywordOf.
  QTest::mouseClick(d->button(Button::Date), Qt::LeftButton);
  QVERIFY(window_->document().SaveCurrentRecord());
  QCOMPARE(Keywords(Stored(1)), (std::vector<std::string>{"alpha", "beta", app::DateKeywordOf(kibako::editor::TodayLocal())}));
}

void KeywordUiTest::pagesAndFollowingTheRecord() {
  ui::KeywordEntryDialog* d = OpenEntry();
  QVERIFY(d != nullptr);
  // The page button switches to the second page, whose number labels run from 15 at label 0 to 28
  // at label 13; a record with two keywords has nothing there.
  QTest::mouseClick(d->button(Button::Page), Qt::LeftButton);
  QCOMPARE(d->numberLabel(0)->text(), QStringLiteral("15"));
  QCOMPARE(d->numberLabel(13)->text(), QStringLiteral("28"));
  QCOMPARE(d->keywordField(0)->text(), QString());
  QTest::mouseClick(d->button(Button::Page), Qt::LeftButton);
  QCOMPARE(d->numberLabel(0)->text(), QStringLiteral("1"));

  // ↓ moves to the next record; its date keyword is shown as a date.
  QTest::mouseClick(d->button(Button::Next), Qt::LeftButton);
  QCOMPARE(window_->document().CurrentRecordNumber(), uint16_t{2});
  QCOMPARE(d->titleField()->text(), QStringLiteral("r2"));
  QCOMPARE(d->keywordField(0)->text(), QString::fromUtf8("索引"));
  QCOMPARE(d->keywordField(1)->text(), QString::fromUtf8("日付1998年01月15日"));
  QVERIFY(d->keywordField(1)->isReadOnly());

  // Moving from the main window is followed as well.
  QVERIFY(window_->document().MovePrevious());
  // The dialog follows the document's record change without any call from the test.
  QCOMPARE(d->titleField()->text(), QStringLiteral("r1"));

  // A change of the record from elsewhere appears with the next check.
  window_->document().record().title = "from the editor";
  // A direct change to the record is shown only after Sync, which the test calls in place of
  // waiting for the dialog's next check.
  d->Sync();
  QCOMPARE(d->titleField()->text(), QStringLiteral("from the editor"));
}

void KeywordUiTest::optionsGoToTheProfile() {
  ui::KeywordEntryDialog* d = OpenEntry();
  QVERIFY(d != nullptr);
  // The three controls start from the options written in init().
  QVERIFY(d->autoDateBox()->isChecked());
  QVERIFY(d->alwaysButton()->isChecked());
  QVERIFY(d->titleFromBodyBox()->isChecked());
  // Each click writes the option to the profile at once: the when-empty button stores type 1, and
  // unchecking a box stores 0.
  QTest::mouseClick(d->whenEmptyButton(), Qt::LeftButton);
  QCOMPARE(ReadInt(*profile_, app::kKibOptAutoDateType), 1);
  QTest::mouseClick(d->autoDateBox(), Qt::LeftButton);
  QCOMPARE(ReadInt(*profile_, app::kKibOptAutoDate), 0);
  QTest::mouseClick(d->titleFromBodyBox(), Qt::LeftButton);
  QCOMPARE(ReadInt(*profile_, app::kKibOptTextTitle), 0);

  // Saved without the automatic date keyword now.
  QTest::keyClicks(d->keywordField(2), "g");
  QTest::mouseClick(d->button(Button::Save), Qt::LeftButton);
  QCOMPARE(Keywords(Stored(1)), (std::vector<std::string>{"alpha", "beta", "g"}));
}

void KeywordUiTest::dictionaryEntryGoesIntoTheField() {
  QTemporaryDir program;
  QVERIFY(program.isValid());
  // A two-line dictionary in the folder the feature is pointed to; the first line carries a
  // second, comma-separated part that is not expected to reach the field.
  std::ofstream(program.filePath(QStringLiteral("KIBJISHO.KSF")).toStdString(), std::ios::binary)
      << Cp932Literal("辞書語,よみ\r\nsecond\r\n");
  Feature()->SetProgramFolder(program.path().toStdString());
  // The runner stands in for showing the dictionary list: it accepts with row 0 only when both
  // lines were read, and rejects otherwise.
  Feature()->SetDialogRunner([](QDialog& dialog) {
    auto* list = qobject_cast<ui::KeywordDictionaryDialog*>(&dialog);
    if (list == nullptr) return int(QDialog::Rejected);
    if (list->list()->count() != 2) return int(QDialog::Rejected);
    list->list()->setCurrentRow(0);
    return int(QDialog::Accepted);
  });
  ui::KeywordEntryDialog* d = OpenEntry();
  QVERIFY(d != nullptr);
  QTest::mouseClick(d->button(Button::Dictionary), Qt::LeftButton);
  QCOMPARE(d->keywordField(2)->text(), QString::fromUtf8("辞書語"));
  // The model behind the dialog holds the CP932 form of the same word, so the field and the model
  // agree.
  QCOMPARE(d->session()->model().VisibleField(2).text, Cp932Literal("辞書語"));
  QVERIFY(window_->document().IsModified());
}

void KeywordUiTest::bulkKeywordThroughItsDialog() {
  int shown = 0;
  // The same runner answers the bulk input dialog each time it is shown: first with text that
  // begins with a comma, then with "common".
  Feature()->SetDialogRunner([&](QDialog& dialog) {
    auto* input = qobject_cast<ui::BulkKeywordInputDialog*>(&dialog);
    if (input == nullptr) return int(QDialog::Rejected);
    ++shown;
    input->field()->setText(shown == 1 ? QStringLiteral(",nothing before") : QStringLiteral("common"));
    input->accept();
    // accept() has just set the result, so this returns Accepted.
    return dialog.result();
  });
  ui::KeywordEntryDialog* d = OpenEntry();
  QVERIFY(d != nullptr);
  window_->router().RunMenuCommand(ui::KeywordFeature::kBulkKeywordCommand);
  // The first answer is answered with one message and the input dialog is shown again; the second
  // answer is used.
  QCOMPARE(shown, 2);
  QCOMPARE(prompt_.messages.size(), size_t{1});
  // The bulk keyword reaches the third slot of both records on disk.
  QCOMPARE(Keywords(Stored(1)).at(2), std::string("common"));
  QCOMPARE(Keywords(Stored(2)).at(2), std::string("common"));
  // The open dialog shows the shown record as it now stands.
  QCOMPARE(d->keywordField(2)->text(), QStringLiteral("common"));
}

void KeywordUiTest::closingTheWindowWithTheDialogOpen() {
  ui::KeywordEntryDialog* d = OpenEntry();
  QVERIFY(d != nullptr);
  QTest::keyClicks(d->keywordField(2), "typed");
  d->close();
  // The dialog leaves the feature only after the event loop runs, so the check retries until the
  // pointer is null.
  QTRY_VERIFY(Feature()->entryDialog() == nullptr);
  // Closing handed the typed field to the record, which is still to be saved.
  QCOMPARE(window_->document().record().keywords[2], std::string("typed"));
  QVERIFY(window_->document().IsModified());

  QVERIFY(OpenEntry() != nullptr);
  // Clearing the changed flag means destroying the window meets no unsaved record, even though the
  // typed keyword was never saved.
  window_->document().SetModified(false);
  window_.reset();  // the window, its document and the open dialog go together
}

QTEST_MAIN(KeywordUiTest)
#include "keyword_test.moc"
