// The bulk commands 本文→表題一気登録 and 索引一括入力・置換: the input's forms, the change to
// one record, and the visit of the current set with the quit request, the save question,
// deleted and binary records, and the shown record afterwards.
#include "app/keyword_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/keyword_messages.h"
#include "app/share.h"
#include "keyword_test_fixture.h"
#include "platform/cp932.h"
#include "storage/index_entry_layout.h"

namespace kibako::app {
namespace {

using Kind = BulkKeywordAction::Kind;
using Keys = std::vector<std::string>;
using platform::Answer;
using platform::Cp932Literal;

// A text without a comma adds a keyword, cut to 64 bytes (70 'k' gives 64). "before,after"
// replaces a substring. A leading "1," replaces a whole keyword and "2," a substring. Any other
// first field is the before text itself, so "3,old,new" replaces "3" with "old,new". "1,old" is
// refused with the hint, and an empty before is refused.
TEST(BulkKeywordInputTest, FormsOfTheInput) {
  struct Case {
    std::string text;
    std::optional<std::string> refusal;
    Kind kind;
    std::string keyword, before, after;
  };
  const Case cases[] = {
      {"new", std::nullopt, Kind::Add, "new", "", ""},
      {"old,new", std::nullopt, Kind::ReplaceSubstring, "", "old", "new"},
      {"1,old,new", std::nullopt, Kind::ReplaceWhole, "", "old", "new"},
      {"2,old,new", std::nullopt, Kind::ReplaceSubstring, "", "old", "new"},
      {"1,old,", std::nullopt, Kind::ReplaceWhole, "", "old", ""},
      {"3,old,new", std::nullopt, Kind::ReplaceSubstring, "", "3", "old,new"},
      {"1,old", kwmsg::kBulkReplaceHint, Kind::Add, "", "", ""},
      {",new", kwmsg::kBulkNoBefore, Kind::Add, "", "", ""},
      {"2,,new", kwmsg::kBulkNoBefore, Kind::Add, "", "", ""},
      {std::string(70, 'k'), std::nullopt, Kind::Add, std::string(64, 'k'), "", ""},
  };
  for (const Case& c : cases) {
    BulkKeywordDialogModel m;
    m.text = c.text;
    EXPECT_EQ(m.Validate(), c.refusal) << c.text;
    if (c.refusal) continue;
    const BulkKeywordAction a = m.Action();
    EXPECT_EQ(a.kind, c.kind) << c.text;
    EXPECT_EQ(a.keyword, c.keyword) << c.text;
    EXPECT_EQ(a.before, c.before) << c.text;
    EXPECT_EQ(a.after, c.after) << c.text;
  }
}

// Applies one action to one record and returns whether any keyword changed. Only the first
// keywordCount slots are compared afterwards.
TEST(BulkKeywordInputTest, ChangeOfOneRecord) {
  // A date keyword is ESC followed by yyyymmdd digits. Substring replacement leaves such keywords
  // alone, so "2020" inside the date stays.
  const std::string date = "\x1B" "20200101";
  // "漢" is 0x8A 0xBF; "ｿ" alone is 0xBF: found only where it stands as a character.
  const std::string kan = Cp932Literal("漢");
  const std::string so = Cp932Literal("ｿ");
  struct Case {
    const char* what;
    Keys keywords;
    BulkKeywordAction action;
    bool changed;
    Keys after;
  };
  // Worked rows: a record with no keyword gets no added one. A whole replacement with an empty
  // after drops the keyword and packs the rest. 60 'a' plus "b", with "b" becoming eight b's,
  // makes 68 bytes, which are cut back to 60 'a' and "bbbb".
  const Case cases[] = {
      {"add", {"a"}, {Kind::Add, "new", "", ""}, true, {"a", "new"}},
      {"add: there already", {"a", "new"}, {Kind::Add, "new", "", ""}, false, {"a", "new"}},
      {"add: no keyword at all", {}, {Kind::Add, "new", "", ""}, false, {}},
      {"whole", {"cat", "category"}, {Kind::ReplaceWhole, "", "cat", "dog"}, true, {"dog", "category"}},
      {"whole: removes", {"cat", "x"}, {Kind::ReplaceWhole, "", "cat", ""}, true, {"x"}},
      {"substring: first occurrence in each", {"cat", "cat-cat", "x"}, {Kind::ReplaceSubstring, "", "cat", "dog"},
       true, {"dog", "dog-cat", "x"}},
      {"substring: nothing found", {"x"}, {Kind::ReplaceSubstring, "", "cat", "dog"}, false, {"x"}},
      {"substring: date keywords are left alone", {date, "2020"}, {Kind::ReplaceSubstring, "", "2020", "1999"},
       true, {date, "1999"}},
      {"substring: never at a trail byte", {kan, so + "x"}, {Kind::ReplaceSubstring, "", so, "S"}, true,
       {kan, "Sx"}},
      {"substring: cut to 64 bytes", {std::string(60, 'a') + "b"}, {Kind::ReplaceSubstring, "", "b", "bbbbbbbb"},
       true, {std::string(60, 'a') + "bbbb"}},
  };
  for (const Case& c : cases) {
    storage::DataRecord r;
    for (const std::string& k : c.keywords) r.AddKeyword(k);
    EXPECT_EQ(ApplyBulkKeywordAction(r, c.action), c.changed) << c.what;
    EXPECT_EQ(Keys(r.keywords.begin(), r.keywords.begin() + r.keywordCount), c.after) << c.what;
  }

  // With all kKeywordSlots slots filled, an add has nowhere to go and reports no change.
  storage::DataRecord full;
  for (int i = 0; i < storage::kKeywordSlots; ++i) full.AddKeyword("k" + std::to_string(i));
  EXPECT_FALSE(ApplyBulkKeywordAction(full, {Kind::Add, "new", "", ""}));
}

// ---------------------------------------------------------------------------------------------
// The commands over a data file

class KeywordCommandsTest : public test::KeywordFileTest {
 protected:
  // Auto date is off, so the saves add no date keyword. Record 2 already has a title, record 3 has
  // an empty body and record 4 is deleted. The file is closed before OpenDoc, so the document sees
  // the deletion.
  void SetUp() override {
    WriteInt(profile_, kKibOptAutoDate, 0);
    MakeFile({
        {"", {"a", "cat"}, Cp932Literal("本文その一\r\n")},
        {"kept", {"b"}, "body two\r\n"},
        {"", {"cat"}, ""},
        {"", {"c"}, "deleted body\r\n"},
    });
    storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(f.Open());
    ASSERT_NE(f.GoTo(4), storage::kFailure);
    ASSERT_TRUE(f.DeleteCurrent());
    f.Close();
    OpenDoc();
  }

  // Each call counts a dialog and hands over the next answer. The lambda owns and consumes its own
  // copy of the answers; once they run out it returns false, as a cancelled dialog would.
  BulkKeywordDialog Input(std::vector<std::string> answers) {
    return [this, answers = std::move(answers)](BulkKeywordDialogModel& m) mutable {
      ++dialogs_;
      if (answers.empty()) return false;
      m.text = answers.front();
      answers.erase(answers.begin());
      return true;
    };
  }

  platform::NullProgress progress_;
  int dialogs_ = 0;
};

// Only records 1 and 3 have empty titles, so 2 are saved. A body gives its first line plus "
// ･･･"; an empty body gives "無題･･･". Record 2 is not rewritten, so its updated stamp stays the
// fixture's.
TEST_F(KeywordCommandsTest, TitlesFromBodiesFillsOnlyEmptyTitles) {
  // Record 2 is shown before the command, and the test expects it to be shown again afterwards.
  ASSERT_TRUE(doc_->MoveNext());
  EXPECT_EQ(TitlesFromBodiesCommand(*doc_, progress_), 2);
  EXPECT_EQ(Stored(1).title, Cp932Literal("本文その一  ･･･"));
  EXPECT_EQ(Stored(1).updated, clock_.now);
  EXPECT_EQ(Stored(2).title, "kept");
  EXPECT_EQ(Stored(2).updated, "2000/01/02 03:04:05") << "not saved";
  EXPECT_EQ(Stored(3).title, Cp932Literal("無題･･･"));
  bool deleted = false;
  storage::CKibFile f(path_, platform::OpenMode::Read, true, prompt_);
  ASSERT_TRUE(f.Open());
  storage::DataRecord r;
  // Deleted record 4 is read with its deleted flag set; its title stays empty because the visit
  // passes over it.
  ASSERT_TRUE(f.ReadRecord(4, &r, &deleted));
  EXPECT_TRUE(deleted);
  EXPECT_EQ(r.title, "") << "a deleted record is passed over";
  // The record shown before is shown again.
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);
  EXPECT_EQ(doc_->record().title, "kept");
  std::string body;
  Stored(1, &body);
  // The saved record's signature is checked against one rebuilt from its new body and title.
  EXPECT_EQ(Stored(1).signature, search::BuildRecordSignature(body, Stored(1)));
}

// With only record 3 in the found set, only it is visited. The found state survives the command,
// and the shown record carries the new title.
TEST_F(KeywordCommandsTest, OnlyTheFoundSetIsVisited) {
  doc_->file()->AddFound(3);
  ASSERT_TRUE(doc_->EnterFoundState(1));
  EXPECT_EQ(TitlesFromBodiesCommand(*doc_, progress_), 1);
  EXPECT_EQ(Stored(1).title, "");
  EXPECT_EQ(Stored(3).title, Cp932Literal("無題･･･"));
  EXPECT_TRUE(doc_->HasFoundSet());
  EXPECT_EQ(doc_->record().title, Cp932Literal("無題･･･"));
}

// A modified shown record is asked about before the input dialog. Cancel returns kFailure with no
// dialog and no change. Yes saves "typed", then adds "x" to the three live records.
TEST_F(KeywordCommandsTest, AChangedRecordIsAskedAboutFirst) {
  doc_->record().title = "typed";
  doc_->SetModified();
  prompt_.script.ExpectAsk("保存しますか", Answer::Cancel);
  EXPECT_EQ(BulkKeywordCommand(*doc_, Input({"x"}), progress_), storage::kFailure);
  EXPECT_EQ(dialogs_, 0);
  EXPECT_EQ(Keywords(Stored(2)), Keys{"b"});

  prompt_.script.ExpectAsk("保存しますか", Answer::Yes);
  EXPECT_EQ(BulkKeywordCommand(*doc_, Input({"x"}), progress_), 3);
  EXPECT_EQ(Stored(1).title, "typed");
  EXPECT_EQ(Keywords(Stored(1)), (Keys{"a", "cat", "x"}));
  EXPECT_EQ(doc_->record().title, "typed");
  EXPECT_EQ(Keywords(doc_->record()), (Keys{"a", "cat", "x"}));
}

// ",dog" is refused with kBulkNoBefore and the dialog is asked again. "1,cat,dog" then replaces
// the whole "cat" in records 1 and 3, giving 2.
TEST_F(KeywordCommandsTest, ReplacementsAndRefusedInput) {
  EXPECT_EQ(BulkKeywordCommand(*doc_, Input({",dog", "1,cat,dog"}), progress_), 2);
  EXPECT_EQ(dialogs_, 2);
  EXPECT_EQ(prompt_.messages(), Keys{kwmsg::kBulkNoBefore});
  EXPECT_EQ(Keywords(Stored(1)), (Keys{"a", "dog"}));
  EXPECT_EQ(Keywords(Stored(3)), Keys{"dog"});

  // Removing the only keyword of record 3 would leave it without any: it stays as it is.
  EXPECT_EQ(BulkKeywordCommand(*doc_, Input({"1,dog,"}), progress_), 1);
  EXPECT_EQ(Keywords(Stored(1)), Keys{"a"});
  EXPECT_EQ(Keywords(Stored(3)), Keys{"dog"});

  // Cancel and an empty input do nothing.
  EXPECT_EQ(BulkKeywordCommand(*doc_, Input({}), progress_), storage::kFailure);
  // An empty text, like a cancelled dialog, ends with kFailure and changes nothing.
  EXPECT_EQ(BulkKeywordCommand(*doc_, Input({""}), progress_), storage::kFailure);
}

// With auto date on, every save adds the date keyword after the replaced one, sets updated to the
// clock and writes the registrant. Only record 2 held "b", so 1 is saved.
TEST_F(KeywordCommandsTest, SavesGetTheAutomaticEntriesOfEverySave) {
  WriteInt(profile_, kKibOptAutoDate, 1);
  EXPECT_EQ(BulkKeywordCommand(*doc_, Input({"b,bee"}), progress_), 1);
  const storage::DataRecord r = Stored(2);
  EXPECT_EQ(Keywords(r), (Keys{"bee", "\x1B" "20261212"}));
  EXPECT_EQ(r.updated, clock_.now);
  EXPECT_EQ(r.registrant, "maker");
}

// The document is dropped while the binary record is written as record 5, then reopened. Adding
// "all" saves the four live records (1, 2, 3 and 5), and record 5's extracted body still has its
// original bytes.
TEST_F(KeywordCommandsTest, ABinaryRecordKeepsItsContent) {
  doc_.reset();
  const std::string source = dir_.File("picture.bin");
  // The length 10 is given explicitly because the content begins with a NUL byte, which the
  // char-pointer constructor alone would stop at.
  const std::string content("\x00\x01\xFF binary", 10);
  testing::WriteFileBytes(source, content);
  {
    storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(f.Open());
    f.GoTo(0);
    storage::DataRecord r;
    r.title = "picture";
    r.AddKeyword("pic");
    ASSERT_TRUE(f.SaveFileAsRecord(false, source, r, false));
  }
  OpenDoc();
  EXPECT_EQ(BulkKeywordCommand(*doc_, Input({"all"}), progress_), 4);
  EXPECT_EQ(Keywords(Stored(5)), (Keys{"pic", "all"}));
  storage::CKibFile f(path_, platform::OpenMode::Read, true, prompt_);
  ASSERT_TRUE(f.Open());
  ASSERT_NE(f.GoTo(5), storage::kFailure);
  const std::string extracted = dir_.File("extracted.bin");
  ASSERT_TRUE(f.ExtractCurrentBody(extracted));
  EXPECT_EQ(testing::ReadFileBytes(extracted), content);
}

// Another user registered in the share file must agree to quit. Answering the QuitRequest dialog
// with false fails the command before anything is saved, and leaves no maintenance holder.
TEST_F(KeywordCommandsTest, AnotherUserMustAgreeToQuitFirst) {
  CShare other;
  ASSERT_TRUE(other.Open(dir_.File("data.SHP")));
  ASSERT_GE(other.RegisterUser("鈴木"), 0);
  prompt_.script.ExpectDialog<bool>("QuitRequest", false);
  EXPECT_EQ(TitlesFromBodiesCommand(*doc_, progress_), storage::kFailure);
  EXPECT_EQ(Stored(1).title, "");
  EXPECT_FALSE(other.MaintenanceHolder().has_value());
}

TEST_F(KeywordCommandsTest, AStopEndsTheVisitKeepingWhatWasSaved) {
  class StopAfterOne final : public platform::Progress {
   public:
    // Step returns false once one record is done, so the visit stops after record 1 and reports 1.
    // Record 3 keeps its empty title.
    bool Step(uint64_t done, uint64_t) override { return done < 1; }
  } stop;
  EXPECT_EQ(TitlesFromBodiesCommand(*doc_, stop), 1);
  EXPECT_EQ(Stored(1).title, Cp932Literal("本文その一  ･･･"));
  EXPECT_EQ(Stored(3).title, "");
}

}  // namespace
}  // namespace kibako::app
