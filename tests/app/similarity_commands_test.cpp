// The similarity commands on the document: the save question first, the dialog loop with its
// refusal, the query of the current record as held, and the found state entered only with hits.
#include "app/similarity_commands.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/settings.h"
#include "scripted_app_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;

// A CP932 body of `chars` random kana and kanji, ending in CR LF.
std::string Body(unsigned seed, int chars) {
  // The fixed seed makes the text repeatable: the same seed gives byte-identical bodies, and
  // different seeds give unrelated ones. Each character is one lead byte and one trail byte, so
  // 300 characters make 600 bytes before the CR LF.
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

class SimilarityCommandsTest : public ::testing::Test {
 protected:
  SimilarityCommandsTest() : profile_(dir_.File("config"), kSettingsKey) {
    // The stored name and the don't-show flag are written before the document opens, so the
    // user-name step of opening can finish without a scripted dialog.
    WriteString(profile_, kOptUserName, "tester");
    WriteInt(profile_, kOptDontShowUserInput, 1);
    path_ = dir_.File("data.KPM");
    // 1 and 3 are near-duplicates (the last character differs); 2 and 4 resemble nothing.
    const std::string a = Body(1, 300);
    // Cutting 4 bytes removes a's last two-byte character and its CR LF. A different two-byte
    // character and the CR LF are then appended, so record 3 has the same 602 bytes as record 1
    // and differs only in its last character.
    bodies_ = {a, Body(2, 300), a.substr(0, a.size() - 4) + "\x82\xA0\r\n", Body(3, 300)};
    storage::CKibFile::CreateDataFile(path_, prompt_);
    storage::CKibFile f(path_, platform::OpenMode::ReadWrite, false, prompt_);
    EXPECT_TRUE(f.Open());
    for (const std::string& body : bodies_) {
      // GoTo(0) before each save adds the body as a new record, so the four bodies become records
      // 1 to 4 in vector order, which the expected found sets rely on.
      f.GoTo(0);
      storage::DataRecord r;
      r.title = "t";
      r.AddKeyword("k");
      // The signature is computed from the body and the record before the save, so the stored
      // record already carries it when the document opens.
      r.signature = search::BuildRecordSignature(body, r);
      EXPECT_TRUE(f.SaveCurrentTextBody(false, body, r));
    }
    doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_});
    EXPECT_TRUE(doc_->OpenPath(path_));
  }

  // Found copies the found set's record numbers in their found order, so a test can compare them
  // with a plain vector.
  std::vector<uint16_t> Found() {
    const storage::FoundSet& set = doc_->file()->foundSet();
    return std::vector<uint16_t>(set.data(), set.data() + set.count());
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  std::string path_;
  std::vector<std::string> bodies_;
  std::unique_ptr<CUmeDoc> doc_;
  platform::NullProgress progress_;
};

TEST_F(SimilarityCommandsTest, SimilarTextRefusesABadIndexThenEntersTheFoundState) {
  std::vector<std::string> shown;
  // The dialog runs again after a refusal. The first call sees the default index "70" and enters
  // "9x", which is refused with the half-width-digits message. The second call sees "9x" still in
  // the field and enters "95", which is accepted; the shown values prove the loop kept the user's
  // entry between calls.
  const SimilarTextDialog dialog = [&](search::SimilarTextDialogModel& m) {
    shown.push_back(m.index.indexText);
    m.index.indexText = shown.size() == 1 ? "9x" : "95";
    return true;
  };
  // The selected block is a piece of record 1, which record 3 shares.
  ASSERT_TRUE(SimilarTextCommand(*doc_, bodies_[0].substr(10, 40), dialog, progress_));
  EXPECT_EQ(shown, (std::vector<std::string>{"70", "9x"}));
  EXPECT_EQ(prompt_.messages(), (std::vector<std::string>{"半角数字で指定してください"}));
  // The 40-byte piece lies inside the part record 3 shares with record 1, so both records are
  // hits. The document enters the found state at position 1, which shows record 1.
  EXPECT_EQ(Found(), (std::vector<uint16_t>{1, 3}));
  EXPECT_TRUE(doc_->HasFoundSet());
  EXPECT_EQ(doc_->Position(), 1);
  EXPECT_EQ(doc_->CurrentRecordNumber(), 1);
}

TEST_F(SimilarityCommandsTest, CancelEmptyTextAndNoHitChangeNothing) {
  ASSERT_TRUE(doc_->MoveLast());
  const auto cancel = [](search::SimilarTextDialogModel&) { return false; };
  // A dialog that returns false is a cancel, so the command returns false before any search.
  EXPECT_FALSE(SimilarTextCommand(*doc_, "abc", cancel, progress_));
  const auto empty = [](search::SimilarTextDialogModel& m) {
    m.text.clear();
    return true;
  };
  // The dialog is accepted but its text is cleared, so there is nothing to search for and the
  // command returns false.
  EXPECT_FALSE(SimilarTextCommand(*doc_, "abc", empty, progress_));
  const auto unlike = [](search::SimilarTextDialogModel&) { return true; };
  // "zzzzqqq" shares nothing with the two-byte bodies, so the search has no hit. Across all three
  // paths the document stays out of the found state and on record 4, and no message is shown.
  EXPECT_FALSE(SimilarTextCommand(*doc_, "zzzzqqq", unlike, progress_));
  EXPECT_FALSE(doc_->HasFoundSet());
  EXPECT_EQ(doc_->CurrentRecordNumber(), 4);
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(SimilarityCommandsTest, AChangedRecordIsAskedAboutFirst) {
  int dialogs = 0;
  const SimilarDataDialog dialog = [&](search::SimilarDataDialogModel& m) {
    ++dialogs;
    m.index.indexText = "90";
    return true;
  };
  doc_->SetModified();
  // Cancel on the save question ends the command before the dialog is ever shown.
  prompt_.script.ExpectAsk("データに変更があります。保存しますか？", Answer::Cancel);
  EXPECT_FALSE(SimilarDataCommand(*doc_, dialog, progress_));
  EXPECT_EQ(dialogs, 0);

  // 保存しない: the query is still the text as the document holds it, here record 2's body.
  doc_->lines().RemoveAll();
  // Record 1 is still current, but the held lines are replaced by record 2's body. The single hit,
  // record 2, shows that the query is built from the text in the document and not from the stored
  // record.
  doc_->lines().LoadLines(bodies_[1]);
  doc_->SetModified();
  prompt_.script.ExpectAsk("保存しますか", Answer::No);
  ASSERT_TRUE(SimilarDataCommand(*doc_, dialog, progress_));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(Found(), (std::vector<uint16_t>{2}));
  // The first hit becomes the current record even though the search started from record 1.
  EXPECT_EQ(doc_->CurrentRecordNumber(), 2);
}

TEST_F(SimilarityCommandsTest, SimilarDataFindsTheRecordItselfFirst) {
  const auto dialog = [](search::SimilarDataDialogModel&) { return true; };
  // The dialog is accepted unchanged. Record 1, the current record, matches its own signature and
  // that of its near-duplicate, and it stays current.
  ASSERT_TRUE(SimilarDataCommand(*doc_, dialog, progress_));
  EXPECT_EQ(Found(), (std::vector<uint16_t>{1, 3}));
  EXPECT_EQ(doc_->CurrentRecordNumber(), 1);
}

TEST_F(SimilarityCommandsTest, DuplicateCheckStartsAtStrictAndKeepsTheSetWithoutHits) {
  // shown collects the level each dialog call starts with; the single entry shows the dialog ran
  // once and opened at Strict.
  std::vector<search::DuplicateLevel> shown;
  const DuplicateCheckDialog dialog = [&](search::DuplicateCheckDialogModel& m) {
    shown.push_back(m.level);
    return true;
  };
  ASSERT_TRUE(DuplicateCheckCommand(*doc_, dialog, progress_));
  EXPECT_EQ(shown, (std::vector<search::DuplicateLevel>{search::DuplicateLevel::Strict}));
  // Records 1 and 3 are reported as the duplicate pair. Moving next within that found set lands on
  // record 3, which the stopped run below must leave in place.
  EXPECT_EQ(Found(), (std::vector<uint16_t>{1, 3}));
  ASSERT_TRUE(doc_->MoveNext());
  EXPECT_EQ(doc_->CurrentRecordNumber(), 3);

  // Stopped at once: nothing found, the found set and the shown record stay.
  class StopAtOnce final : public platform::Progress {
    // A progress that returns false at its first step stops the check before anything is found.
    // The command then returns false and keeps the earlier found set and record.
    bool Step(uint64_t, uint64_t) override { return false; }
  } stop;
  EXPECT_FALSE(DuplicateCheckCommand(*doc_, dialog, stop));
  EXPECT_EQ(Found(), (std::vector<uint16_t>{1, 3}));
  EXPECT_EQ(doc_->CurrentRecordNumber(), 3);
}

TEST(SimilarityCommandsNoFileTest, NothingHappensWithoutADataFile) {
  testing::TempDir dir;
  platform::ProfileStore profile(dir.File("config"), kSettingsKey);
  testing::ScriptedAppPrompt prompt;
  CUmeDoc doc(DocumentServices{prompt, profile});
  platform::NullProgress progress;
  bool shown = false;
  EXPECT_FALSE(DuplicateCheckCommand(
      doc, [&](search::DuplicateCheckDialogModel&) { return shown = true; }, progress));
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace kibako::app
