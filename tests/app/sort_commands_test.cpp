// The sort commands on the document: the exclusive start, the dialog, the memory order as the
// found state, the renumbering through the index file, and 整列結果の書き込み.
#include "app/sort_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "app/share_session.h"
#include "platform/cp932.h"
#include "scripted_app_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;
using platform::Cp932Literal;

struct Fixture {
  // The title is used as given, while the keyword is converted from UTF-8 with Cp932Literal before
  // it is added.
  const char* title;
  const char* keyword;  // UTF-8
};

// Titles "r1".."r5"; the keyword values by 名前: c, a, (none), b, a.
constexpr Fixture kRecords[] = {
    {"r1", "c＠名前"}, {"r2", "a＠名前"}, {"r3", "other"}, {"r4", "b＠名前"}, {"r5", "a＠名前"},
};

class SortCommandsTest : public ::testing::Test {
 protected:
  SortCommandsTest() : profile_(dir_.File("config"), kSettingsKey) {
    WriteString(profile_, kOptUserName, "tester");
    WriteInt(profile_, kOptDontShowUserInput, 1);
    path_ = dir_.File("data.KPM");
    storage::CKibFile::CreateDataFile(path_, prompt_);
    storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
    EXPECT_TRUE(f.Open());
    for (const Fixture& r : kRecords) {
      // GoTo(0) per record appends it, so the fixtures become records 1 to 5 in array order and
      // each title matches its number.
      f.GoTo(0);
      storage::DataRecord record;
      record.title = r.title;
      record.AddKeyword(Cp932Literal(r.keyword));
      // Each body names its record, so a test can tell from the editor lines which record is
      // loaded (see the r5 check after the index-file output).
      const std::string body = std::string("body of ") + r.title + "\r\n";
      record.signature = search::BuildRecordSignature(body, record);
      EXPECT_TRUE(f.SaveCurrentTextBody(false, body, record));
    }
    doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_});
    EXPECT_TRUE(doc_->OpenPath(path_));
  }

  // A dialog that enters `mark` (UTF-8) as the first mark.
  static SortDialog Marks(const char* mark, bool descending = false, bool toIndexFile = false) {
    // The lambda captures by value because it outlives the call to Marks. It fills only mark 0 and
    // sets the order and output flags, and leaves the rest of the model as the dialog built it.
    return [=](search::SortDialogModel& m) {
      m.SetMark(0, Cp932Literal(mark));
      m.request().descending = descending;
      m.request().toIndexFile = toIndexFile;
      return true;
    };
  }

  std::vector<uint16_t> Found() {
    const storage::FoundSet& set = doc_->file()->foundSet();
    return std::vector<uint16_t>(set.data(), set.data() + set.count());
  }

  // The titles of the records in number order, as the file holds them now.
  std::vector<std::string> TitlesInFile() {
    // TitlesInFile reads records by number from 1 to Count, so the result follows the file's own
    // numbering and not the found order. The deleted flag is read but not used, so a deleted
    // record still gives its title.
    std::vector<std::string> titles;
    storage::CKibFile& f = *doc_->file();
    for (uint16_t n = 1; n <= f.Count(); ++n) {
      storage::DataRecord r;
      bool deleted = false;
      EXPECT_TRUE(f.ReadRecord(n, &r, &deleted));
      titles.push_back(r.title);
    }
    return titles;
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  std::string path_;
  std::unique_ptr<CUmeDoc> doc_;
  platform::NullProgress progress_;
};

TEST_F(SortCommandsTest, MemorySortEntersTheFoundStateAndLeavesTheFileAlone) {
  struct Case {
    bool descending;
    std::vector<uint16_t> order;
  };
  // Without the mark, record 3 comes last either way; the two "a" keep their order either way.
  const Case cases[] = {{false, {2, 5, 4, 1, 3}}, {true, {1, 4, 2, 5, 3}}};
  for (const Case& c : cases) {
    std::vector<std::string> statuses;
    // The second case runs while the first case's found set of all five records is still in place.
    ASSERT_TRUE(SortByKeywordsCommand(*doc_, prompt_, Marks("名前", c.descending), progress_,
                                      [&](std::string_view s) { statuses.emplace_back(s); }));
    EXPECT_EQ(Found(), c.order);
    EXPECT_EQ(doc_->Position(), 1);
    EXPECT_EQ(doc_->CurrentRecordNumber(), c.order.front());
    EXPECT_EQ(doc_->record().title, "r" + std::to_string(c.order.front()));
    // The status callback receives the two phase texts in this order on every run.
    EXPECT_EQ(statuses, (std::vector<std::string>{"索引の挿入、並べ替え中", "整列結果の出力中"}));
  }
  // After two memory sorts the file still numbers r1 to r5, and the command has let go of the
  // maintenance hold.
  EXPECT_EQ(TitlesInFile(), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
  EXPECT_FALSE(doc_->share().HoldsMaintenance());
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(SortCommandsTest, SortingTheFoundSetSkipsDeletedRecords) {
  // The found set {5, 3, 1}, with record 1 deleted; title order puts 3 before 5.
  ASSERT_EQ(doc_->file()->GoTo(1), 1);
  ASSERT_TRUE(doc_->file()->DeleteCurrent());
  for (uint16_t n : {5, 3, 1}) doc_->file()->AddFound(n);
  ASSERT_TRUE(doc_->EnterFoundState(3));
  ASSERT_TRUE(SortByKeywordsCommand(*doc_, prompt_, Marks("％"), progress_));
  // Two entries come back out of three: the deleted record 1 is dropped rather than sorted.
  EXPECT_EQ(Found(), (std::vector<uint16_t>{3, 5}));
}

TEST_F(SortCommandsTest, CancelOrNoMarkChangesNothing) {
  // The mark is filled in, but the dialog returns false, so the mark is never used.
  const SortDialog cancel = [](search::SortDialogModel& m) {
    m.SetMark(0, "x");
    return false;
  };
  // The dialog is accepted with every mark left empty, so there is nothing to sort by and the
  // command returns false.
  const SortDialog empty = [](search::SortDialogModel&) { return true; };
  ASSERT_TRUE(doc_->MoveLast());
  EXPECT_FALSE(SortByKeywordsCommand(*doc_, prompt_, cancel, progress_));
  EXPECT_FALSE(SortByKeywordsCommand(*doc_, prompt_, empty, progress_));
  EXPECT_FALSE(doc_->HasFoundSet());
  EXPECT_EQ(doc_->CurrentRecordNumber(), 5);
  EXPECT_FALSE(doc_->share().HoldsMaintenance());

  // A stop while the keys are read leaves the found state as it was.
  class Stop final : public platform::Progress {
    bool Step(uint64_t, uint64_t) override { return false; }
  } stop;
  // The found set has nine entries, with records 1 to 4 each repeated. After the stop it matches
  // entry for entry, so neither the order nor the repeats were touched.
  for (uint16_t n : {4, 2, 1, 3, 5, 1, 2, 3, 4}) doc_->file()->AddFound(n);
  ASSERT_TRUE(doc_->EnterFoundState(9));
  EXPECT_FALSE(SortByKeywordsCommand(*doc_, prompt_, Marks("名前"), stop));
  EXPECT_EQ(Found(), (std::vector<uint16_t>{4, 2, 1, 3, 5, 1, 2, 3, 4}));
}

TEST_F(SortCommandsTest, AChangedRecordIsAskedAboutAfterTheQuitRequest) {
  int dialogs = 0;
  const SortDialog dialog = [&](search::SortDialogModel& m) {
    ++dialogs;
    m.SetMark(0, "%");
    return true;
  };
  doc_->SetModified();
  // Cancel on the save question ends the command before the dialog: the record stays modified, and
  // no maintenance hold is kept.
  prompt_.script.ExpectAsk("データに変更があります。保存しますか？", Answer::Cancel);
  EXPECT_FALSE(SortByKeywordsCommand(*doc_, prompt_, dialog, progress_));
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_FALSE(doc_->share().HoldsMaintenance());

  // Another user of the file: the quit request comes first; its ｷｬﾝｾﾙ ends the command before
  // the question about the changed record.
  ShareSession other(path_, "other", prompt_);
  ASSERT_TRUE(other.ok());
  prompt_.script.ExpectDialog<bool>("QuitRequest", false);
  EXPECT_FALSE(SortByKeywordsCommand(*doc_, prompt_, dialog, progress_));
  EXPECT_FALSE(WriteSortResultCommand(*doc_, prompt_));  // no found set: only the message
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(prompt_.script.Done());
  EXPECT_FALSE(doc_->share().HoldsMaintenance());
  // The one message comes from WriteSortResultCommand; the stopped sort added none.
  EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{"すでに整列の結果は書き込まれています"}));
}

TEST_F(SortCommandsTest, IndexFileOutputRenumbersTheRecordsAndKeepsThePosition) {
  // After MoveNext the current position is 2, and the found order is written as the file's new
  // numbering. The document then shows whatever record now has position 2 (r5, with its body
  // loaded), not the r2 it showed before.
  ASSERT_TRUE(doc_->MoveNext());  // position 2
  ASSERT_TRUE(SortByKeywordsCommand(*doc_, prompt_, Marks("名前", false, true), progress_));
  EXPECT_EQ(TitlesInFile(), (std::vector<std::string>{"r2", "r5", "r4", "r1", "r3"}));
  EXPECT_FALSE(doc_->HasFoundSet());
  EXPECT_EQ(doc_->Position(), 2);
  EXPECT_EQ(doc_->record().title, "r5");
  EXPECT_EQ(doc_->lines().BodyText(), "body of r5\r\n");
  EXPECT_FALSE(doc_->share().HoldsMaintenance());
  // No file named data.$%$ is left beside the data file after the output.
  EXPECT_FALSE(platform::FileSystem::Default().Exists(dir_.File("data.$%$")));
}

TEST_F(SortCommandsTest, WriteSortResultMakesTheFoundOrderPermanentOnce) {
  // A descending sort gives the found order 1, 4, 2, 5, 3, so position 2 holds record 4.
  ASSERT_TRUE(SortByKeywordsCommand(*doc_, prompt_, Marks("名前", true), progress_));
  ASSERT_TRUE(doc_->MoveNext());  // found position 2: record 4
  ASSERT_EQ(doc_->record().title, "r4");

  prompt_.script.ExpectAsk("整列結果をインデックスファイルに書き込みます", Answer::Cancel);
  // Cancel on the question leaves both the found state and the file's numbering as they were.
  EXPECT_FALSE(WriteSortResultCommand(*doc_, prompt_));
  EXPECT_TRUE(doc_->HasFoundSet());
  EXPECT_EQ(TitlesInFile(), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));

  prompt_.script.ExpectAsk("整列結果をインデックスファイルに書き込みます", Answer::Ok);
  ASSERT_TRUE(WriteSortResultCommand(*doc_, prompt_));
  // OK writes the found order as the new numbering, so r1, r4, r2, r5, r3 become records 1 to 5
  // and the document leaves the found state.
  EXPECT_EQ(TitlesInFile(), (std::vector<std::string>{"r1", "r4", "r2", "r5", "r3"}));
  EXPECT_FALSE(doc_->HasFoundSet());
  // The record shown stays the same, now under its new number.
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);
  EXPECT_EQ(doc_->record().title, "r4");
  EXPECT_NE(doc_->Title().find("(2/5)"), std::string::npos);

  // With no found set left, a second write returns false and shows only the message. Done()
  // confirms that no third question was asked.
  EXPECT_FALSE(WriteSortResultCommand(*doc_, prompt_));
  EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{"すでに整列の結果は書き込まれています"}));
  EXPECT_TRUE(prompt_.script.Done());
  EXPECT_FALSE(doc_->share().HoldsMaintenance());
}

TEST_F(SortCommandsTest, ARepeatedNumberIsNeverWrittenIntoTheIndex) {
  // Record 3 appears twice in the found set. After OK the write is refused with the duplicate
  // message, and the file, the found state and the current record 3 all stay as they were.
  for (uint16_t n : {3, 1, 3}) doc_->file()->AddFound(n);
  ASSERT_TRUE(doc_->EnterFoundState(3));
  prompt_.script.ExpectAsk("整列結果をインデックスファイルに書き込みます", Answer::Ok);
  EXPECT_FALSE(WriteSortResultCommand(*doc_, prompt_));
  EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{"重複して索引を書き込みできません。"}));
  EXPECT_EQ(TitlesInFile(), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
  EXPECT_TRUE(doc_->HasFoundSet());
  EXPECT_EQ(doc_->CurrentRecordNumber(), 3);
}

TEST(SortCommandsNoFileTest, NothingHappensWithoutADataFile) {
  testing::TempDir dir;
  platform::ProfileStore profile(dir.File("config"), kSettingsKey);
  testing::ScriptedAppPrompt prompt;
  CUmeDoc doc(DocumentServices{prompt, profile});
  platform::NullProgress progress;
  bool shown = false;
  EXPECT_FALSE(SortByKeywordsCommand(
      doc, prompt, [&](search::SortDialogModel&) { return shown = true; }, progress));
  // Without a data file, neither command shows its dialog, asks a question or shows a message.
  EXPECT_FALSE(WriteSortResultCommand(doc, prompt));
  EXPECT_FALSE(shown);
  EXPECT_TRUE(prompt.messages().empty());
}

}  // namespace
}  // namespace kibako::app
