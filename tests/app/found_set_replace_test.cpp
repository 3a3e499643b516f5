// The dictionary batch replace over the found set: the records changed and saved with their new
// signature, the ones passed over, the stop, the summary, and the binding to the find commands.
#include "app/found_set_replace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "app/share_session.h"
#include "app/document_editor_host.h"
#include "editor/clipboard.h"
#include "editor/editor_view.h"
#include "editor/find_commands.h"
#include "platform/cp932.h"
#include "scripted_app_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;

// Fixed time text lets the tests check the exact update stamp that is written on each changed
// record.
class FixedClock final : public DocumentClock {
 public:
  std::string NowText() override { return "2030/01/02 03:04:05"; }
  uint64_t TickMs() override { return 0; }
};

class FoundSetReplaceTest : public ::testing::Test {
 protected:
  // Writes four records in the order of bodies, and the tests read them back as records 1 to 4.
  // Each signature is built from its body and header, so the signature check in StoredBody also
  // holds for records the replace never touches.
  FoundSetReplaceTest() : profile_(dir_.File("config"), kSettingsKey) {
    WriteString(profile_, kOptUserName, "tester");
    WriteInt(profile_, kOptDontShowUserInput, 1);
    path_ = dir_.File("data.KPM");
    storage::CKibFile::CreateDataFile(path_, prompt_);
    storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
    EXPECT_TRUE(f.Open());
    const std::vector<std::string> bodies = {"apple pie\r\n", "no fruit\r\n", "apple and pear\r\n",
                                             "pear\r\n"};
    for (const std::string& body : bodies) {
      f.GoTo(0);
      storage::DataRecord r;
      r.title = "t";
      r.AddKeyword("k");
      r.updated = "2000/01/01 00:00:00";
      r.signature = search::BuildRecordSignature(body, r);
      EXPECT_TRUE(f.SaveCurrentTextBody(false, body, r));
    }
    doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_});
    EXPECT_TRUE(doc_->OpenPath(path_));
    // Against these bodies the pairs change record 1 ("apple pie"), record 3 ("apple and pear")
    // and record 4 ("pear"), and leave record 2 ("no fruit") as it is.
    dictionary_.pairs = {{"apple", "APPLE"}, {"pear", "PEAR"}};
  }

  // The order of numbers sets the found positions: with {3, 2, 1}, position 2 is record 2.
  void EnterFound(std::vector<uint16_t> numbers) {
    for (uint16_t n : numbers) doc_->file()->AddFound(n);
    ASSERT_TRUE(doc_->EnterFoundState(static_cast<uint16_t>(numbers.size())));
  }

  // Record n as the file holds it now: its body, and whether its stored signature is that of
  // the body.
  std::string StoredBody(uint16_t n, storage::DataRecord* out = nullptr) {
    // A separate read-only handle shows what is on disk, not what the document holds in memory.
    storage::CKibFile f(path_, platform::OpenMode::Read, true, prompt_);
    EXPECT_TRUE(f.Open());
    EXPECT_EQ(f.GoTo(n), n);
    storage::DataRecord r;
    std::string body;
    EXPECT_TRUE(f.ReadCurrentHeader(&r, false));
    EXPECT_TRUE(f.ReadCurrentBodyText(&body));
    // Fails the test for any record whose body was saved without a matching new signature.
    EXPECT_EQ(r.signature, search::BuildRecordSignature(body, r));
    if (out != nullptr) *out = r;
    return body;
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  std::string path_;
  std::unique_ptr<CUmeDoc> doc_;
  editor::Dictionary dictionary_;
  platform::NullProgress progress_;
  FixedClock clock_;
};

// Three records are visited; only 3 and 1 hold a pair, so two are changed.
TEST_F(FoundSetReplaceTest, ChangesAndSavesEveryFoundRecordThatHoldsAPair) {
  EnterFound({3, 2, 1});
  ASSERT_TRUE(doc_->MoveNext());  // found position 2: record 2
  const FoundSetReplaceResult r = ReplaceInFoundSet(*doc_, prompt_, dictionary_, progress_, clock_);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.visited, 3u);
  EXPECT_EQ(r.changed, 2u);
  EXPECT_EQ(r.skipped, 0u);
  EXPECT_FALSE(r.stopped);
  storage::DataRecord record;
  EXPECT_EQ(StoredBody(1, &record), "APPLE pie\r\n");
  EXPECT_EQ(record.updated, "2030/01/02 03:04:05");
  EXPECT_EQ(record.title, "t");
  EXPECT_EQ(StoredBody(2, &record), "no fruit\r\n");
  // Record 2 was visited but not changed, so it keeps its old stamp.
  EXPECT_EQ(record.updated, "2000/01/01 00:00:00");
  EXPECT_EQ(StoredBody(3), "APPLE and PEAR\r\n");
  EXPECT_EQ(StoredBody(4), "pear\r\n");  // not in the found set
  // The document is back where it was, in the found state.
  EXPECT_EQ(doc_->Position(), 2);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);
  EXPECT_TRUE(doc_->HasFoundSet());
  // The maintenance hold taken for the batch is released once it ends.
  EXPECT_FALSE(doc_->share().HoldsMaintenance());
  EXPECT_EQ(prompt_.messages(),
            (std::vector<std::string>{"該当データ 3 件中 2 件の本文を置換しました。"}));
}

// The shown record has unsaved edits, so the batch must first ask whether to save them.
TEST_F(FoundSetReplaceTest, TheShownRecordIsAskedAboutAndShownAsStoredAfterwards) {
  EnterFound({1, 3});
  doc_->lines().RemoveAll();
  doc_->lines().LoadLines("apple edited\r\n");
  doc_->SetModified();
  prompt_.script.ExpectAsk("保存しますか", Answer::Cancel);
  // Cancel aborts the whole batch: the stored body is unchanged and no summary is shown.
  EXPECT_FALSE(ReplaceInFoundSet(*doc_, prompt_, dictionary_, progress_, clock_).started);
  EXPECT_EQ(StoredBody(1), "apple pie\r\n");
  EXPECT_TRUE(prompt_.messages().empty());

  // 保存する: the edit is saved first, then replaced like the rest.
  prompt_.script.ExpectAsk("保存しますか", Answer::Yes);
  EXPECT_EQ(ReplaceInFoundSet(*doc_, prompt_, dictionary_, progress_, clock_).changed, 2u);
  EXPECT_EQ(StoredBody(1), "APPLE edited\r\n");
  // The view shows the replaced text as stored, and the document is no longer marked modified.
  EXPECT_EQ(doc_->lines().BodyText(), "APPLE edited\r\n");
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_TRUE(prompt_.script.Done());
}

TEST_F(FoundSetReplaceTest, PassesOverDeletedRecordsAndStopsWhenAsked) {
  ASSERT_EQ(doc_->file()->GoTo(1), 1);
  // Record 1 is deleted before the found set is built, so the batch passes over it.
  ASSERT_TRUE(doc_->file()->DeleteCurrent());
  EnterFound({1, 3, 4});
  // Stopped before the third record: the first two are done.
  class StopAtThird final : public platform::Progress {
    // Returns false once two records are done, which stops the batch before record 4.
    bool Step(uint64_t done, uint64_t) override { return done < 2; }
  } stop;
  const FoundSetReplaceResult r = ReplaceInFoundSet(*doc_, prompt_, dictionary_, stop, clock_);
  // Both record 1 (deleted) and record 3 count as visited, but only record 3 is changed; record 4
  // is never reached.
  EXPECT_EQ(r.visited, 2u);
  EXPECT_EQ(r.changed, 1u);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(StoredBody(1), "apple pie\r\n");
  EXPECT_EQ(StoredBody(3), "APPLE and PEAR\r\n");
  EXPECT_EQ(StoredBody(4), "pear\r\n");
  EXPECT_EQ(prompt_.messages(),
            (std::vector<std::string>{"該当データ 2 件中 1 件の本文を置換しました。\n(途中で中止しました)"}));
}

TEST_F(FoundSetReplaceTest, ABodyTooLargeForTheEditorIsLeftAlone) {
  // Each "x" becomes a full line's worth of text: the body would pass the editor's line limit.
  editor::Dictionary grow;
  // With a width of w, each "p" grows to 4w characters, so the 9000 below would give 36000w
  // characters, about 36000 full lines.
  grow.pairs = {{"p", std::string(static_cast<size_t>(doc_->lines().Width()) * 4, 'x')}};
  std::string many;
  for (int i = 0; i < 9000; ++i) many += "p";
  ASSERT_EQ(doc_->file()->GoTo(2), 2);
  storage::DataRecord r;
  ASSERT_TRUE(doc_->file()->ReadCurrentHeader(&r, true));
  r.signature = search::BuildRecordSignature(many, r);
  // Saved through the document's own handle, with a rebuilt signature, so StoredBody's check still
  // holds.
  ASSERT_TRUE(doc_->file()->SaveCurrentTextBody(true, many, r));
  EnterFound({2, 4});
  const FoundSetReplaceResult result = ReplaceInFoundSet(*doc_, prompt_, grow, progress_, clock_);
  EXPECT_EQ(result.changed, 1u);
  // Record 2 is the one skipped, and record 4 ("pear") is changed; the summary adds the count of
  // skipped records.
  EXPECT_EQ(result.skipped, 1u);
  EXPECT_EQ(StoredBody(2), many);
  EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{
                                    "該当データ 2 件中 1 件の本文を置換しました。\n置換できなかったデータ：1 件"}));
}

TEST_F(FoundSetReplaceTest, NeedsTheFoundStateAndTheOtherUsersConsent) {
  // Not yet in the found state, so nothing starts.
  EXPECT_FALSE(ReplaceInFoundSet(*doc_, prompt_, dictionary_, progress_, clock_).started);
  EnterFound({1});
  // A second session on the same file is open, so the batch must ask that user to quit; the
  // scripted answer is no.
  ShareSession other(path_, "other", prompt_);
  ASSERT_TRUE(other.ok());
  prompt_.script.ExpectDialog<bool>("QuitRequest", false);
  EXPECT_FALSE(ReplaceInFoundSet(*doc_, prompt_, dictionary_, progress_, clock_).started);
  EXPECT_EQ(StoredBody(1), "apple pie\r\n");
  EXPECT_TRUE(prompt_.script.Done());
  EXPECT_TRUE(prompt_.messages().empty());
  EXPECT_FALSE(doc_->share().HoldsMaintenance());
}

// Only the dictionary options are asked in these tests.
class OptionsOnlyFindHost final : public editor::FindHost {
 public:
  bool RunSearchDialog(editor::SearchDialogModel&) override { return false; }
  bool RunReplaceDialog(editor::ReplaceDialogModel&) override { return false; }
  bool RunSearchMarkDialog(editor::SearchMarkDialogModel&) override { return false; }
  bool RunMarkListDialog(editor::MarkListModel&) override { return false; }
  bool RunOutlineJumpDialog(editor::OutlineJumpModel&) override { return false; }
  bool RunDictionaryOptionsDialog(editor::DictionaryOptionsModel& m) override {
    offered.push_back(m.IsEnabled(editor::DictionaryTarget::FoundSet));
    if (!chooseFoundSet) return false;
    m.target = editor::DictionaryTarget::FoundSet;
    return true;
  }
  std::vector<bool> offered;
  bool chooseFoundSet = false;
};

TEST_F(FoundSetReplaceTest, TheBindingOffersTheFoundSetOnlyInTheFoundState) {
  DocumentEditorHost host(*doc_, profile_, prompt_);
  editor::MemoryClipboard clipboard;
  editor::EditorView view(doc_->lines(), editor::EditorServices{prompt_, clipboard, host});
  OptionsOnlyFindHost findHost;
  editor::FindSettings settings;
  editor::FindCommands commands(view, editor::FindServices{findHost, prompt_, settings});
  const std::string dictionaryPath = dir_.File("fruit.ADC");
  testing::WriteFileBytes(dictionaryPath, "apple,APPLE\r\n");

  // Held by pointer so the binding can be destroyed partway through the test.
  auto binding = std::make_unique<FoundSetReplaceBinding>(*doc_, commands, prompt_);
  prompt_.script.ExpectFilePath(dictionaryPath);
  // Outside the found state the found set is not offered, and the dialog is cancelled.
  commands.RunCommand(editor::cmd::kDictionaryReplace);
  EnterFound({3, 1});
  findHost.chooseFoundSet = true;
  prompt_.script.ExpectFilePath(dictionaryPath);
  commands.RunCommand(editor::cmd::kDictionaryReplace);
  EXPECT_EQ(StoredBody(1), "APPLE pie\r\n");
  // The dictionary file holds only the apple pair, so "pear" stays as it is.
  EXPECT_EQ(StoredBody(3), "APPLE and pear\r\n");
  EXPECT_EQ(prompt_.messages(),
            (std::vector<std::string>{"該当データ 2 件中 2 件の本文を置換しました。"}));

  // Unbound with the binding's end.
  binding.reset();
  findHost.chooseFoundSet = false;
  prompt_.script.ExpectFilePath(dictionaryPath);
  commands.RunCommand(editor::cmd::kDictionaryReplace);
  // The third run is in the found state, yet the found set is no longer offered once the binding
  // is gone.
  EXPECT_EQ(findHost.offered, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(prompt_.script.Done());
}

}  // namespace
}  // namespace kibako::app
