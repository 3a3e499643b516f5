// The document: opening, the title in every state, moving with its wrap rules, saving with its
// refusals, text files with backups, automatic saving, delete and restore, encryption.
#include "app/document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/document_messages.h"
#include "app/settings.h"
#include "platform/cp932.h"
#include "scripted_app_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "storage/storage_messages.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;
using platform::Cp932Literal;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Returns a fixed time text for stamps and a tick the tests advance by hand to control automatic
// saving.
class FakeClock : public DocumentClock {
 public:
  std::string NowText() override { return now; }
  uint64_t TickMs() override { return tick; }
  std::string now = "2026/12/12 09:30:00";
  uint64_t tick = 1000000;
};

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() : profile_(dir_.File("config"), kSettingsKey) {
    WriteString(profile_, kOptUserName, "tester");
    WriteInt(profile_, kOptDontShowUserInput, 1);
    // The automatic date keyword is tested with the keyword entry; here saves store what was set.
    WriteInt(profile_, kKibOptAutoDate, 0);
    path_ = dir_.File("data.KPM");
  }

  // A data file with text records titled t1..tn (body "body n\r\n", keyword "k").
  void MakeDataFile(int n) {
    storage::CKibFile::CreateDataFile(path_, prompt_);
    storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(f.Open());
    for (int i = 1; i <= n; ++i) {
      // Going to record 0 before each save appends, so MakeDataFile(n) leaves records 1..n.
      f.GoTo(0);
      storage::DataRecord r;
      r.title = "t" + std::to_string(i);
      r.AddKeyword("k");
      const std::string body = "body " + std::to_string(i) + "\r\n";
      r.signature = search::BuildRecordSignature(body, r);
      ASSERT_TRUE(f.SaveCurrentTextBody(false, body, r));
    }
  }

  std::unique_ptr<CUmeDoc> Open(const std::string& path) {
    // The fake clock is handed in, so saves stamp clock_.now and automatic saving reads
    // clock_.tick.
    auto doc = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_, platform::FileSystem::Default(), clock_});
    EXPECT_TRUE(doc->OpenPath(path));
    return doc;
  }

  std::string Title(const std::string& status) const {
    // The prefix and path are fixed; status is what follows, e.g. "(1/3)" or "(2/5)<削除>".
    return "木箱の情報 PRO - " + path_ + status;
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  FakeClock clock_;
  std::string path_;
};

TEST_F(DocumentTest, NavigationWrapsAndTheTitleFollows) {
  MakeDataFile(3);
  auto doc = Open(path_);
  EXPECT_EQ(doc->Title(), Title("(1/3)"));
  EXPECT_EQ(doc->lines().BodyText(), "body 1\r\n");
  EXPECT_TRUE(doc->MovePrevious());  // from the first to the last
  EXPECT_EQ(doc->Title(), Title("(3/3)"));
  EXPECT_TRUE(doc->MoveNext());      // from the last to the first
  EXPECT_EQ(doc->CurrentRecordNumber(), 1);
  EXPECT_TRUE(doc->MoveLast());
  EXPECT_EQ(doc->record().title, "t3");

  struct Jump {
    int entered;
    uint16_t expected;
  };
  // Entered numbers are clamped to the file: 0 goes to record 1 and 99 to the last record, 3.
  for (const Jump j : {Jump{0, 1}, Jump{2, 2}, Jump{99, 3}}) {
    prompt_.script.ExpectDialog<int>("RecordNumber", j.entered);
    ASSERT_TRUE(doc->JumpToNumber());
    EXPECT_EQ(doc->CurrentRecordNumber(), j.expected) << j.entered;
  }
}

TEST_F(DocumentTest, FirstAndLastOfASetOfOne) {
  MakeDataFile(1);
  auto doc = Open(path_);
  EXPECT_TRUE(doc->MoveFirst());
  EXPECT_EQ(doc->CurrentRecordNumber(), 1);
  EXPECT_TRUE(doc->MoveLast());
  EXPECT_EQ(doc->CurrentRecordNumber(), 1);
  // With one record, the next record wraps round to the same one.
  EXPECT_TRUE(doc->MoveNext());
  EXPECT_EQ(doc->CurrentRecordNumber(), 1);
}

TEST_F(DocumentTest, LeavingAChangedRecordAsksFirst) {
  MakeDataFile(2);
  auto doc = Open(path_);
  doc->SetModified();
  prompt_.script.ExpectAsk("データに変更があります。保存しますか？", Answer::Cancel);
  // Cancel keeps the document on record 1 and the move fails.
  EXPECT_FALSE(doc->MoveNext());
  EXPECT_EQ(doc->CurrentRecordNumber(), 1);
  prompt_.script.ExpectAsk("保存しますか", Answer::No);
  // No discards the change and moves on, clearing the modified flag.
  EXPECT_TRUE(doc->MoveNext());
  EXPECT_EQ(doc->CurrentRecordNumber(), 2);
  EXPECT_FALSE(doc->IsModified());

  // 保存する saves the changed body before moving.
  doc->lines().RemoveAll();
  doc->lines().LoadLines("changed\r\n");
  doc->SetModified();
  prompt_.script.ExpectAsk("保存しますか", Answer::Yes);
  // Yes saves the new body into record 2; the move then wraps to record 1.
  EXPECT_TRUE(doc->MoveNext());
  storage::CKibFile f(path_, platform::OpenMode::Read, true, prompt_);
  ASSERT_TRUE(f.Open());
  f.GoTo(2);
  std::string body;
  ASSERT_TRUE(f.ReadCurrentBodyText(&body));
  EXPECT_EQ(body, "changed\r\n");
}

TEST_F(DocumentTest, NewRecordSavesWithUserAndDatesAndRefusesWithoutKeyword) {
  MakeDataFile(1);
  auto doc = Open(path_);
  prompt_.script.ExpectDialog("NewRecord", std::optional<NewRecordChoice>(NewRecordChoice::NewScreen));
  ASSERT_TRUE(doc->NewRecord());
  // A new record shows position 0 of the existing count and starts with an empty body.
  EXPECT_EQ(doc->Title(), Title("(0/1) 新規データ"));
  EXPECT_TRUE(doc->lines().BodyText().empty());
  doc->lines().LoadLines(Cp932Literal("新しい本文"));
  doc->SetModified();

  EXPECT_FALSE(doc->SaveCurrentRecord());
  EXPECT_EQ(prompt_.messages().back(), docmsg::kNoKeyword);
  // The index still holds one entry, so the refused save added nothing.
  EXPECT_EQ(storage::CountFromIndexLength(testing::FileSizeOf(dir_.File("data.KPS"))), 1);

  doc->record().keywords[3] = "late slot";  // keywords are packed into the first slots
  ASSERT_TRUE(doc->SaveCurrentRecord());
  // Saving adds the record as 2 of 2, and the document stands on it.
  EXPECT_EQ(doc->Title(), Title("(2/2)"));
  storage::CKibFile f(path_, platform::OpenMode::Read, true, prompt_);
  ASSERT_TRUE(f.Open());
  storage::DataRecord r;
  ASSERT_TRUE(f.ReadRecord(2, &r, nullptr));
  // The registrant comes from the profile's user name and both dates from the fake clock.
  EXPECT_EQ(r.registrant, "tester");
  EXPECT_EQ(r.created, clock_.now);
  EXPECT_EQ(r.updated, clock_.now);
  EXPECT_EQ(r.keywordCount, 1);
  EXPECT_EQ(r.keywords[0], "late slot");
  f.GoTo(2);
  std::string body;
  ASSERT_TRUE(f.ReadCurrentBodyText(&body));
  EXPECT_EQ(body, Cp932Literal("新しい本文"));
  // The stored signature is the one built from the stored bytes.
  EXPECT_EQ(r.signature, search::BuildRecordSignature(body, r));
}

TEST_F(DocumentTest, CopyingTheShownRecordKeepsTextAndKeywords) {
  MakeDataFile(1);
  auto doc = Open(path_);
  prompt_.script.ExpectDialog("NewRecord", std::optional<NewRecordChoice>(NewRecordChoice::CopyCurrent));
  ASSERT_TRUE(doc->NewRecord());
  // A copy starts modified and holds the shown record's body.
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->lines().BodyText(), "body 1\r\n");
  ASSERT_TRUE(doc->SaveCurrentRecord());
  EXPECT_EQ(doc->RecordCount(), 2);
}

TEST_F(DocumentTest, AnUnchangedRecordIsNotWritten) {
  MakeDataFile(1);
  auto doc = Open(path_);
  // Both the data file and its index are compared byte for byte.
  const std::string before = ReadFileBytes(path_) + ReadFileBytes(dir_.File("data.KPS"));
  EXPECT_TRUE(doc->SaveCurrentRecord());
  EXPECT_EQ(ReadFileBytes(path_) + ReadFileBytes(dir_.File("data.KPS")), before);
  // No write happened, so the record gets no update stamp.
  EXPECT_TRUE(doc->record().updated.empty());
}

TEST_F(DocumentTest, NoNewRecordOnceTheFileHolds65500) {
  MakeDataFile(1);
  // A sparse index of 65501 entries: 65500 records.
  ASSERT_EQ(truncate(dir_.File("data.KPS").c_str(), 65501L * 1602), 0);
  auto doc = Open(path_);
  EXPECT_EQ(doc->RecordCount(), 65500);
  doc->lines().LoadLines("x");
  doc->SetModified();
  // The limit blocks only new records.
  ASSERT_TRUE(doc->SaveCurrentRecord()) << "an existing record can still be saved";
  prompt_.script.ExpectDialog("NewRecord", std::optional<NewRecordChoice>(NewRecordChoice::NewScreen));
  ASSERT_TRUE(doc->NewRecord());
  doc->record().keywords[0] = "k";
  doc->SetModified();
  EXPECT_FALSE(doc->SaveCurrentRecord());
  // A new record past the limit is refused with kTooManyRecords.
  EXPECT_EQ(prompt_.messages().back(), docmsg::kTooManyRecords);
}

TEST_F(DocumentTest, DeleteShowsTheMarkAndRestoreTakesItAway) {
  MakeDataFile(2);
  auto doc = Open(path_);
  ASSERT_TRUE(doc->DeleteCurrentRecord());  // nobody else uses the file: no dialog
  EXPECT_EQ(doc->Title(), Title("(1/2)<削除>"));
  ASSERT_TRUE(doc->RestoreCurrentRecord());
  EXPECT_EQ(doc->Title(), Title("(1/2)"));

  // Records 1 and 2 are both deleted, and RestoreAllRecords clears both marks.
  ASSERT_TRUE(doc->DeleteCurrentRecord());
  doc->MoveNext();
  ASSERT_TRUE(doc->DeleteCurrentRecord());
  ASSERT_TRUE(doc->RestoreAllRecords());
  EXPECT_FALSE(doc->IsCurrentDeleted());
  doc->MoveNext();
  EXPECT_FALSE(doc->IsCurrentDeleted());

  // Deleting the found records with no found state is refused with a message.
  EXPECT_FALSE(doc->DeleteFoundRecords());
  EXPECT_EQ(prompt_.messages().back(), docmsg::kNoFoundSetToDelete);
}

TEST_F(DocumentTest, FoundStateTitleAndClearing) {
  MakeDataFile(5);
  auto doc = Open(path_);
  doc->file()->foundSet().Add(4);
  doc->file()->foundSet().Add(2);
  // The found set holds 4 then 2, and its order is the order of the moves: the title shows record
  // 4 as found 1 of 2.
  ASSERT_TRUE(doc->EnterFoundState(2));
  EXPECT_EQ(doc->Title(), Title("(4/5) 該当1/2"));
  doc->MoveNext();
  EXPECT_EQ(doc->Title(), Title("(2/5) 該当2/2"));
  // Deletes both found records, starting at the current one and wrapping round; clearing the found
  // set then beeps once.
  ASSERT_TRUE(doc->DeleteFoundRecords());
  EXPECT_TRUE(doc->IsCurrentDeleted());
  ASSERT_TRUE(doc->ClearFoundSet());
  EXPECT_EQ(prompt_.beeps, 1);
  // Both found records were deleted, starting at the current one and wrapping round.
  EXPECT_EQ(doc->CurrentRecordNumber(), 2);
  EXPECT_EQ(doc->Title(), Title("(2/5)<削除>"));
  ASSERT_TRUE(doc->MoveNext());
  // From record 2 two steps forward reach record 4, also deleted.
  ASSERT_TRUE(doc->MoveNext());
  EXPECT_EQ(doc->Title(), Title("(4/5)<削除>"));
}

TEST_F(DocumentTest, ARecordInUseElsewhereIsMarkedShared) {
  MakeDataFile(2);
  storage::CKibFile other(path_, platform::OpenMode::ReadWrite, false, prompt_);
  ASSERT_TRUE(other.Open());
  // Another handle locks record 1 before the document opens it, so the document marks it shared
  // and refuses to save it.
  ASSERT_TRUE(other.LockRecord(1));
  auto doc = Open(path_);
  EXPECT_TRUE(doc->IsCurrentInUse());
  EXPECT_EQ(doc->Title(), Title("(1/2)<共有>"));
  doc->SetModified();
  EXPECT_FALSE(doc->SaveCurrentRecord());
}

TEST_F(DocumentTest, BinaryRecordsShowThePlaceholder) {
  MakeDataFile(0);
  {
    storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(f.Open());
    // The explicit length 6 keeps the embedded NUL byte in the written file.
    WriteFileBytes(dir_.File("pic.png"), std::string("\x89PNG\0\x01", 6));
    f.GoTo(0);
    storage::DataRecord r;
    r.title = "picture";
    r.fileName = "pic.png";
    r.AddKeyword("k");
    ASSERT_TRUE(f.SaveFileAsRecord(false, dir_.File("pic.png"), r, false));
  }
  auto doc = Open(path_);
  EXPECT_TRUE(doc->IsPlaceholder());
  EXPECT_FALSE(doc->IsEncrypted());
  // A binary record is shown as a five-line placeholder holding its title and file name.
  EXPECT_EQ(doc->lines().Count(), 5);
  EXPECT_EQ(platform::Cp932ToUtf8(doc->lines().BodyText()),
            "\r\n--- 右マウスボタン(<Alt+P>)でバイナリデータ処理メニュー表示 ---\r\n\r\n"
            "バイナリデータ   [picture]\r\n変換ファイル名 <pic.png>\r\n");

  // Saving a changed header keeps the binary content.
  doc->record().title = "renamed";
  doc->SetModified();
  // The saved header change keeps the original bytes, as the extracted file shows.
  ASSERT_TRUE(doc->SaveCurrentRecord());
  storage::CKibFile f(path_, platform::OpenMode::Read, true, prompt_);
  ASSERT_TRUE(f.Open());
  f.GoTo(1);
  ASSERT_TRUE(f.ExtractCurrentBody(dir_.File("out.png")));
  EXPECT_EQ(ReadFileBytes(dir_.File("out.png")), ReadFileBytes(dir_.File("pic.png")));

  // The automatic save never writes a placeholder.
  clock_.tick += 1000000;
  doc->AutoSaveCheck();
  EXPECT_FALSE(platform::FileSystem::Default().Exists(dir_.File("data.ASV")));
}

TEST_F(DocumentTest, EncryptingAndUnlockingARecord) {
  MakeDataFile(2);
  auto doc = Open(path_);
  doc->lines().RemoveAll();
  doc->lines().LoadLines(Cp932Literal("秘密の本文\r\n二行目\r\n"));
  prompt_.script.ExpectDialog<std::string>("PasswordConfirm", std::string("pass1234"));
  prompt_.script.ExpectAsk("暗号化してもよろしいですか", Answer::Ok);
  // Encryption asks for the password twice through the confirm dialog, then for approval, and
  // shows the record as a placeholder with its title.
  ASSERT_TRUE(doc->ToggleEncryption());
  EXPECT_TRUE(doc->IsPlaceholder());
  EXPECT_TRUE(doc->IsEncrypted());
  EXPECT_NE(platform::Cp932ToUtf8(doc->lines().BodyText()).find("暗号データ     [t1]"), std::string::npos);

  // A wrong password changes nothing.
  prompt_.script.ExpectDialog<std::string>("Password", std::string("pass9999"));
  // A wrong password fails with a message and leaves the placeholder shown.
  EXPECT_FALSE(doc->ToggleEncryption());
  EXPECT_EQ(prompt_.messages().back(), "パスワードが違います");
  EXPECT_TRUE(doc->IsPlaceholder());

  prompt_.script.ExpectDialog<std::string>("Password", std::string("pass1234"));
  ASSERT_TRUE(doc->ToggleEncryption());
  EXPECT_FALSE(doc->IsPlaceholder());
  EXPECT_EQ(doc->lines().BodyText(), Cp932Literal("秘密の本文\r\n二行目\r\n"));

  // Moving away without saving leaves the record encrypted in the file.
  doc->MoveNext();
  // Moving away and back reloads the record from the file, which is still encrypted because the
  // unlocked body was never saved.
  doc->MovePrevious();
  EXPECT_TRUE(doc->IsPlaceholder());
  EXPECT_TRUE(doc->IsEncrypted());

  // Unlocked and saved, it is a text record again.
  prompt_.script.ExpectDialog<std::string>("Password", std::string("pass1234"));
  ASSERT_TRUE(doc->ToggleEncryption());
  doc->SetModified();
  // Saving the unlocked body stores a text record, so after a reload its flags are
  // kTextRecordFlags.
  ASSERT_TRUE(doc->SaveCurrentRecord());
  doc->Reload();
  EXPECT_FALSE(doc->IsEncrypted());
  EXPECT_EQ(doc->record().flags, storage::kTextRecordFlags);
}

TEST_F(DocumentTest, AnEncryptedRecordWithoutKeywordsGetsTheMarkerKeyword) {
  MakeDataFile(1);
  auto doc = Open(path_);
  prompt_.script.ExpectDialog("NewRecord", std::optional<NewRecordChoice>(NewRecordChoice::NewScreen));
  ASSERT_TRUE(doc->NewRecord());
  doc->lines().LoadLines("text");
  prompt_.script.ExpectDialog<std::string>("PasswordConfirm", std::string("abcd"));
  prompt_.script.ExpectAsk("暗号化", Answer::Ok);
  // With no keyword the record gets the marker keyword and is saved at once, giving 2 records.
  ASSERT_TRUE(doc->ToggleEncryption());
  EXPECT_EQ(doc->RecordCount(), 2);
  EXPECT_EQ(doc->record().keywords[0], Cp932Literal("暗号データ"));
  // No plain text was left in the temporary folder.
  EXPECT_EQ(ReadFileBytes(path_).find("text"), std::string::npos);
}

TEST_F(DocumentTest, TextFilesOpenSaveWithBackupAndAreCutAt32000Lines) {
  const std::string text = dir_.File("memo.txt");
  WriteFileBytes(text, "one\r\ntwo\r\n");
  auto doc = Open(text);
  EXPECT_FALSE(doc->IsDataFile());
  // A text file's title is the prefix and path with no record status.
  EXPECT_EQ(doc->Title(), "木箱の情報 PRO - " + text);
  doc->lines().LoadLines("three\r\n");
  doc->SetModified();
  // LoadLines adds to the lines already held, so the saved file holds all three lines while the
  // old content goes to memo.BAK.
  ASSERT_TRUE(doc->SaveTextFile(text));
  EXPECT_EQ(ReadFileBytes(dir_.File("memo.BAK")), "one\r\ntwo\r\n");
  EXPECT_EQ(ReadFileBytes(text), "one\r\ntwo\r\nthree\r\n");

  std::string big;
  // 32001 lines, one past what is read.
  for (int i = 0; i < 32001; ++i) big += "line\r\n";
  const std::string bigPath = dir_.File("big.txt");
  WriteFileBytes(bigPath, big);
  auto bigDoc = Open(bigPath);
  EXPECT_EQ(bigDoc->lines().Count(), 32000);
  EXPECT_TRUE(bigDoc->IsReferenceOnly());
  const auto msgs = prompt_.messages();
  ASSERT_GE(msgs.size(), 2u);
  // Two messages in this order: the file is too large, then it opens reference-only.
  EXPECT_EQ(msgs[msgs.size() - 2], docmsg::kTooLargeToRead);
  EXPECT_EQ(msgs.back(), docmsg::kOpenReferenceOnly);
  EXPECT_EQ(bigDoc->Title(), "木箱の情報 PRO - " + bigPath + " <参照>");
  // A reference-only text file is not saved, and its bytes stay as they were.
  EXPECT_FALSE(bigDoc->SaveTextFile(bigPath));
  EXPECT_EQ(ReadFileBytes(bigPath), big);
}

TEST_F(DocumentTest, AutomaticSaveWritesTheAsvFileAfterTheInterval) {
  MakeDataFile(1);
  auto doc = Open(path_);
  doc->SetModified();
  doc->AutoSaveCheck();  // the first check already counts from tick 0
  const std::string asv = dir_.File("data.ASV");
  // The file holds the current body.
  EXPECT_EQ(ReadFileBytes(asv), "body 1\r\n");
  testing::WriteFileBytes(asv, "old");
  doc->lines().LoadLines("more");
  doc->SetModified();
  clock_.tick += 89000;
  // 89000 ms after that write is too early, so the old content stays.
  doc->AutoSaveCheck();
  EXPECT_EQ(ReadFileBytes(asv), "old");
  clock_.tick += 1000;
  // At 90000 ms the file is rewritten with all lines joined, "more" without a line end.
  doc->AutoSaveCheck();
  EXPECT_EQ(ReadFileBytes(asv), "body 1\r\nmore");
  EXPECT_TRUE(doc->IsModified()) << "the document stays modified";

  const std::string folder = dir_.File("asv");
  mkdir(folder.c_str(), 0700);
  WriteString(profile_, kOptAsvPath, folder);
  // Once kOptAsvPath names a folder, the file is the data file's base name with .ASV inside it.
  EXPECT_EQ(doc->AutoSavePath(), folder + "/data.ASV");
}

TEST_F(DocumentTest, OldAndDamagedFilesAreRefusedAndAMissingIndexIsRebuilt) {
  // A 256-byte file made to look like the older format is refused with kOldFormat.
  std::string old(256, '\0');
  old[0] = 3;
  old.replace(6, 6, "KIBAKO");
  WriteFileBytes(dir_.File("old.KPM"), old);
  CUmeDoc doc(DocumentServices{prompt_, profile_, platform::FileSystem::Default(), clock_});
  EXPECT_FALSE(doc.OpenPath(dir_.File("old.KPM")));
  EXPECT_EQ(prompt_.messages().back(), storage::msg::kOldFormat);

  WriteFileBytes(dir_.File("junk.KPM"), "junk");
  EXPECT_FALSE(doc.OpenPath(dir_.File("junk.KPM")));
  // A damaged file is refused and left unchanged.
  EXPECT_EQ(ReadFileBytes(dir_.File("junk.KPM")), "junk");

  MakeDataFile(3);
  ASSERT_EQ(unlink(dir_.File("data.KPS").c_str()), 0);
  // With the index removed, opening rebuilds it from the data file: 3 records and a message that
  // it will be rebuilt.
  ASSERT_TRUE(doc.OpenPath(path_));
  EXPECT_EQ(doc.RecordCount(), 3);
  EXPECT_EQ(prompt_.messages().back(), storage::msg::kIndexWillBeRebuilt);
}

TEST_F(DocumentTest, ARecordsTextSavedToAFileLeavesTheDataFileOpen) {
  MakeDataFile(1);
  auto doc = Open(path_);
  // Writing a data record's body to a text file leaves the document on its data file and title.
  ASSERT_TRUE(doc->SaveTextFile(dir_.File("copy.txt")));
  EXPECT_EQ(ReadFileBytes(dir_.File("copy.txt")), "body 1\r\n");
  EXPECT_EQ(doc->path(), path_);
  EXPECT_EQ(doc->Title(), Title("(1/1)"));
}

TEST_F(DocumentTest, ClosingRemembersTheFileAndRecord) {
  MakeDataFile(3);
  auto doc = Open(path_);
  doc->MoveLast();
  // Closing stores the file path and the current record number, 3 after MoveLast.
  doc->CloseFile();
  EXPECT_EQ(ReadString(profile_, kOptResumeFile), path_);
  EXPECT_EQ(ReadInt(profile_, kOptResumeFileRecord), 3);
}

}  // namespace
}  // namespace kibako::app
