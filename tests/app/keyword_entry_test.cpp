// The keyword and title entry dialog: its model (pages, date fields, storing, read-only state,
// focus) and its session on the document (edits, 保存, ↑/↓, the hand-over before every save,
// following the record, the options).
#include "app/keyword_entry_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/document_messages.h"
#include "keyword_test_fixture.h"
#include "platform/cp932.h"

namespace kibako::app {
namespace {

using platform::Answer;
using platform::Cp932Literal;
using Button = KeywordEntryModel::Button;

// A fixed today, so every toggled or automatic date keyword here is ESC "20261212".
const editor::CivilDate kToday{2026, 12, 12};

// Sixteen keywords, the third replaced by a date keyword. This fills page 0's 14 fields and puts
// k15 and k16 on page 1.
storage::DataRecord SampleRecord() {
  storage::DataRecord r;
  r.title = "title";
  for (int i = 0; i < 16; ++i) r.AddKeyword("k" + std::to_string(i + 1));
  r.keywords[2] = "\x1B" "19980115";
  r.fileName = "out.txt";
  r.registrant = Cp932Literal("山田");
  r.created = "1998/01/15 22:56:10";
  r.updated = "1998/01/17 02:56:59";
  return r;
}

// Page 0 is numbered 1..14 and page 1 15..28. A date keyword shows as 日付YYYY年MM月DD日 and is
// read-only, and the dates line keeps only minutes. The focus goes to the first empty field on the
// page: none on the full page 0, field 2 on page 1.
TEST(KeywordEntryModelTest, LoadShowsDatesPagesAndTheReadOnlyLines) {
  KeywordEntryModel m;
  m.Load(SampleRecord(), false);
  EXPECT_EQ(m.title(), "title");
  EXPECT_EQ(m.fileName(), "out.txt");
  EXPECT_EQ(m.registrant(), Cp932Literal("山田"));
  EXPECT_EQ(m.datesLine(), "1998/01/15 22:56  =>  1998/01/17 02:56");
  EXPECT_EQ(m.VisibleField(0).text, "k1");
  EXPECT_EQ(m.VisibleField(2).text, Cp932Literal("日付1998年01月15日"));
  EXPECT_TRUE(m.VisibleField(2).isDate);
  EXPECT_TRUE(m.IsFieldReadOnly(2));
  EXPECT_FALSE(m.IsFieldReadOnly(1));
  EXPECT_EQ(m.NumberLabel(0), "1");
  EXPECT_EQ(m.NumberLabel(13), "14");
  EXPECT_FALSE(m.FocusField().has_value()) << "the first page is full";

  m.TogglePage();
  EXPECT_EQ(m.NumberLabel(0), "15");
  EXPECT_EQ(m.NumberLabel(13), "28");
  EXPECT_EQ(m.VisibleField(1).text, "k16");
  EXPECT_EQ(m.FocusField(), 2);
  m.TogglePage();
  EXPECT_EQ(m.NumberLabel(0), "1");

  // The page stays when another record is loaded; a record without dates has no dates line.
  m.TogglePage();
  // Loading another record keeps page 1, and an empty record leaves the dates line empty.
  m.Load(storage::DataRecord{}, false);
  EXPECT_EQ(m.page(), 1);
  EXPECT_EQ(m.datesLine(), "");
  EXPECT_EQ(m.FocusField(), 0);
}

// Field 3 on page 1 is slot 18. Storing packs the slots: k1 is gone, so k2, the date, k4..k16 and
// "new 18" follow in order, and the next slot is empty. The 70-byte title is cut to 64.
TEST(KeywordEntryModelTest, StoringKeepsTheOtherPageAndPacksTheSlots) {
  const storage::DataRecord original = SampleRecord();
  KeywordEntryModel m;
  m.Load(original, false);
  m.SetFieldText(0, "");        // k1 goes
  m.TogglePage();
  m.SetFieldText(3, "new 18");  // slot 18
  m.SetTitle(std::string(70, 't'));
  EXPECT_TRUE(m.IsModified());

  storage::DataRecord r = original;
  m.StoreInto(r);
  std::vector<std::string> expected = {"k2", "\x1B" "19980115"};
  for (int i = 4; i <= 16; ++i) expected.push_back("k" + std::to_string(i));
  expected.push_back("new 18");
  EXPECT_EQ(std::vector<std::string>(r.keywords.begin(), r.keywords.begin() + r.keywordCount), expected);
  EXPECT_TRUE(r.keywords[expected.size()].empty());
  EXPECT_EQ(r.title, std::string(64, 't')) << "the title field holds 64 bytes";
  EXPECT_EQ(r.registrant, original.registrant);
  EXPECT_TRUE(m.DiffersFromLoaded(r));
}

// 63 'x' plus a two-byte kanji would make 65 bytes, so the kanji is dropped whole rather than
// split. The file name is cut to kConvertedFileNameMaxBytes.
TEST(KeywordEntryModelTest, FieldsAreCutWithoutSplittingACharacter) {
  KeywordEntryModel m;
  m.Load(storage::DataRecord{}, false);
  const std::string kanji = Cp932Literal("漢");
  m.SetFieldText(0, std::string(63, 'x') + kanji);
  EXPECT_EQ(m.VisibleField(0).text, std::string(63, 'x'));
  m.SetFileName(std::string(300, 'f'));
  EXPECT_EQ(m.fileName().size(), kConvertedFileNameMaxBytes);
}

// Toggling an empty field shows today's date and makes it read-only; it is stored as ESC
// "20261212". The same text typed into field 0 is stored as plain text. A second toggle clears the
// field, and field 14 is not on page 0, so its toggle fails.
TEST(KeywordEntryModelTest, DateToggleAndWhatIsStored) {
  KeywordEntryModel m;
  m.Load(storage::DataRecord{}, false);
  ASSERT_TRUE(m.ToggleDate(1, kToday));
  EXPECT_EQ(m.VisibleField(1).text, Cp932Literal("日付2026年12月12日"));
  EXPECT_TRUE(m.IsFieldReadOnly(1));
  m.SetFieldText(1, "typed over");  // a date field takes no typing
  // The same text typed by hand into another field stays text.
  m.SetFieldText(0, Cp932Literal("日付2026年12月12日"));
  storage::DataRecord r;
  m.StoreInto(r);
  EXPECT_EQ(r.keywords[0], Cp932Literal("日付2026年12月12日"));
  EXPECT_EQ(r.keywords[1], "\x1B" "20261212");

  ASSERT_TRUE(m.ToggleDate(1, kToday));
  EXPECT_EQ(m.VisibleField(1).text, "");
  EXPECT_FALSE(m.IsFieldReadOnly(1));
  EXPECT_FALSE(m.ToggleDate(14, kToday));
}

// A read-only load disables every editing button but keeps navigation, closing and paging. Edits
// are ignored and leave the model unmodified, and there is no entry target.
TEST(KeywordEntryModelTest, ReadOnlyStateAndWhereEntriesGo) {
  KeywordEntryModel m;
  storage::DataRecord r;
  r.AddKeyword("a");
  r.AddKeyword("\x1B" "20000101");
  m.Load(r, true);
  for (Button b : {Button::Save, Button::Date, Button::String, Button::Dictionary, Button::Tree}) {
    EXPECT_FALSE(m.IsEnabled(b));
  }
  for (Button b : {Button::Previous, Button::Next, Button::Close, Button::Page}) EXPECT_TRUE(m.IsEnabled(b));
  EXPECT_TRUE(m.IsFieldReadOnly(0));
  m.SetFieldText(0, "b");
  m.SetTitle("t");
  EXPECT_FALSE(m.ToggleDate(0, kToday));
  EXPECT_FALSE(m.IsModified());
  EXPECT_EQ(m.VisibleField(0).text, "a");
  EXPECT_FALSE(m.EntryTarget(0).has_value());

  m.Load(r, false);
  EXPECT_TRUE(m.IsEnabled(Button::Save));
  EXPECT_FALSE(m.IsEnabled(Button::Tree));
  EXPECT_EQ(m.EntryTarget(0), 0);
  // The requested field 1 holds a date, so the entry goes to the first empty field, 2, which is
  // also where nullopt sends it.
  EXPECT_EQ(m.EntryTarget(1), 2) << "a date field takes nothing: the first empty one does";
  EXPECT_EQ(m.EntryTarget(std::nullopt), 2);
}

// ---------------------------------------------------------------------------------------------
// The session on the document

class KeywordEntrySessionTest : public test::KeywordFileTest {
 protected:
  void SetUp() override {
    MakeFile({{"t1", {"a", "b"}, "body 1\r\n"}, {"t2", {"c"}, "body 2\r\n"}});
    OpenDoc();
    // The session works on the open document with the fixed today; the reloaded handler counts
    // each reload of the fields.
    session_ = std::make_unique<KeywordEntrySession>(*doc_, profile_, [] { return kToday; });
    session_->SetReloadedHandler([this] { ++reloads_; });
  }
  void TearDown() override { session_.reset(); }

  std::unique_ptr<KeywordEntrySession> session_;
  int reloads_ = 0;
};

// Field 2 is the first empty one, so focus starts there. The save adds the automatic date keyword,
// and the model reloads it as a date field and updates the dates line.
TEST_F(KeywordEntrySessionTest, SaveStoresTheFieldsAndShowsWhatTheSaveAdded) {
  const KeywordEntryModel& m = session_->model();
  EXPECT_EQ(m.VisibleField(1).text, "b");
  EXPECT_EQ(m.FocusField(), 2);
  session_->EditField(2, "typed");
  session_->EditTitle("new title");
  EXPECT_TRUE(doc_->IsModified());
  ASSERT_TRUE(session_->Save());
  EXPECT_FALSE(doc_->IsModified());
  const storage::DataRecord r = Stored(1);
  EXPECT_EQ(Keywords(r), (std::vector<std::string>{"a", "b", "typed", "\x1B" "20261212"}));
  EXPECT_EQ(r.title, "new title");
  // The automatic date keyword is shown in its field, as a date.
  EXPECT_EQ(m.VisibleField(3).text, Cp932Literal("日付2026年12月12日"));
  EXPECT_TRUE(m.VisibleField(3).isDate);
  EXPECT_EQ(m.datesLine(), "2000/01/02 03:04  =>  2026/12/12 09:30");
  EXPECT_FALSE(m.IsModified());
}

// With auto date off and both keywords cleared, the save is refused with kNoKeyword. The typed
// title stays, the stored record is untouched and the document stays modified.
TEST_F(KeywordEntrySessionTest, ARefusedSaveKeepsTheFields) {
  WriteInt(profile_, kKibOptAutoDate, 0);
  session_->EditField(0, "");
  session_->EditField(1, "");
  session_->EditTitle("kept");
  EXPECT_FALSE(session_->Save());
  EXPECT_EQ(prompt_.messages(), std::vector<std::string>{docmsg::kNoKeyword});
  EXPECT_EQ(session_->model().title(), "kept");
  EXPECT_EQ(Keywords(Stored(1)), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(doc_->IsModified());
}

// A save started from the document takes the session's date toggle into the record first.
TEST_F(KeywordEntrySessionTest, TheDocumentsOwnSaveTakesTheFieldsFirst) {
  session_->ToggleDate(2);
  EXPECT_TRUE(doc_->IsModified());
  ASSERT_TRUE(doc_->SaveCurrentRecord());
  EXPECT_EQ(Keywords(Stored(1)), (std::vector<std::string>{"a", "b", "\x1B" "20261212"}));
}

// Before a move, the fields are stored into the document's record, then the save question is
// asked. Cancel keeps the record and fields; Yes saves and loads record 2.
TEST_F(KeywordEntrySessionTest, MovingStoresFirstThenAsksAndFollowsTheRecord) {
  session_->EditField(0, "changed");
  prompt_.script.ExpectAsk("保存しますか", Answer::Cancel);
  EXPECT_FALSE(session_->MoveNext());
  EXPECT_EQ(doc_->record().keywords[0], "changed") << "stored into the record before moving";
  EXPECT_EQ(session_->model().VisibleField(0).text, "changed");

  prompt_.script.ExpectAsk("保存しますか", Answer::Yes);
  ASSERT_TRUE(session_->MoveNext());
  EXPECT_EQ(Stored(1).keywords[0], "changed");
  EXPECT_EQ(session_->model().VisibleField(0).text, "c");
  EXPECT_EQ(session_->model().title(), "t2");

  // Moving from the main window reloads the fields as well.
  const int before = reloads_;
  // A move started from the main window calls the reloaded handler. With two records, the
  // session's MovePrevious from record 1 is expected to show record 2.
  ASSERT_TRUE(doc_->MovePrevious());
  EXPECT_GT(reloads_, before);
  EXPECT_EQ(session_->model().title(), "t1");
  ASSERT_TRUE(session_->MovePrevious());
  EXPECT_EQ(session_->model().title(), "t2");
}

// Sync reports true only when it took changes from the document's record. It reports false when
// nothing changed or when a field is being edited.
TEST_F(KeywordEntrySessionTest, FollowsChangesOfTheRecordMadeElsewhere) {
  EXPECT_FALSE(session_->Sync());
  doc_->record().title = "from the editor";
  doc_->record().keywords[2] = "picked";
  ASSERT_TRUE(session_->Sync());
  EXPECT_EQ(session_->model().title(), "from the editor");
  EXPECT_EQ(session_->model().VisibleField(2).text, "picked");
  // Fields being edited are not overwritten.
  session_->EditTitle("typing");
  doc_->record().title = "other";
  EXPECT_FALSE(session_->Sync());
  EXPECT_EQ(session_->model().title(), "typing");
}

// The defaults equal AutoEntryOptions{}. onlyWhenEmpty is written as kKibOptAutoDateType 1, and
// reading the profile back gives the same options.
TEST_F(KeywordEntrySessionTest, OptionsAreWrittenToTheProfile) {
  EXPECT_EQ(session_->options(), AutoEntryOptions{});
  AutoEntryOptions o;
  o.autoDate = false;
  o.onlyWhenEmpty = true;
  o.titleFromBody = false;
  session_->SetOptions(o);
  EXPECT_EQ(ReadInt(profile_, kKibOptAutoDate), 0);
  EXPECT_EQ(ReadInt(profile_, kKibOptAutoDateType), 1);
  EXPECT_EQ(ReadInt(profile_, kKibOptTextTitle), 0);
  EXPECT_EQ(ReadAutoEntryOptions(profile_), o);
}

TEST_F(KeywordEntrySessionTest, AReferenceOnlyFileShowsFieldsReadOnly) {
  session_.reset();
  doc_.reset();
  // A file without write permission opens as reference-only, which makes the session read-only:
  // edits and toggles leave the document unmodified and Save fails. The mode is restored at the
  // end.
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_, platform::FileSystem::Default(), clock_});
  ASSERT_TRUE(doc_->OpenPath(path_));
  ASSERT_TRUE(doc_->IsReferenceOnly());
  KeywordEntrySession session(*doc_, profile_, [] { return kToday; });
  EXPECT_TRUE(session.model().IsReadOnly());
  session.EditField(0, "x");
  session.ToggleDate(2);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_FALSE(session.Save());
  chmod(path_.c_str(), 0644);
}

}  // namespace
}  // namespace kibako::app
