// The maintenance and settings commands on the document: the maintenance lock asked for first,
// the check's counters, the rebuilds with the record shown again, appending with its checks and
// remembered folder, and the settings dialogs' loops with their refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/maintenance_commands.h"
#include "app/settings.h"
#include "app/settings_commands.h"
#include "app/settings_messages.h"
#include "app/share_session.h"
#include "scripted_app_prompt.h"
#include "search/text_signature_builder.h"
#include "storage/kib_file.h"
#include "storage/storage_messages.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;

// A progress runner that runs the work at once, stopping it after `stopAfter` steps (-1: never).
MaintenanceRunner Runner(int stopAfter = -1, std::vector<std::string>* captions = nullptr) {
  // Records the caption when asked to, then runs the work at once on this thread with a progress
  // object that can refuse further steps.
  return [stopAfter, captions](std::string_view caption, const MaintenanceWork& work) {
    if (captions) captions->emplace_back(caption);
    class Counting final : public platform::Progress {
     public:
      explicit Counting(int stop) : stop_(stop) {}
      // The short-circuit leaves steps_ unchanged when stop_ is negative; with stop_ = 2 the first
      // two calls return true and the third false, and stop_ = 0 refuses the very first step.
      bool Step(uint64_t, uint64_t) override { return stop_ < 0 || steps_++ < stop_; }

     private:
      int stop_;
      int steps_ = 0;
    } progress(stopAfter);
    // The runner returns whatever the work returns, so a stopped work reaches the command under
    // test as a failed result.
    return work(progress);
  };
}

void MakeDataFile(const std::string& path, int records, platform::UserPrompt& prompt) {
  ASSERT_TRUE(storage::CKibFile::CreateDataFile(path, prompt));
  storage::CKibFile f(path, platform::OpenMode::ReadWrite, false, prompt);
  ASSERT_TRUE(f.Open());
  for (int i = 1; i <= records; ++i) {
    // Going to record 0 before each save makes SaveCurrentTextBody add a new record;
    // MakeDataFile(path, 5, ...) leaves five.
    f.GoTo(0);
    storage::DataRecord r;
    r.title = "title" + std::to_string(i);
    r.AddKeyword("k" + std::to_string(i));
    const std::string body = "body " + std::to_string(i) + "\r\n";
    // The signature is built from the same body and record that are saved, so the stored signature
    // matches its body.
    r.signature = search::BuildRecordSignature(body, r);
    ASSERT_TRUE(f.SaveCurrentTextBody(false, body, r));
  }
}

class DialogsCommandsTest : public ::testing::Test {
 protected:
  // profile_ can use dir_ in the initializer list only because dir_ is declared before it; the
  // settings are written before the document is built on the same profile.
  DialogsCommandsTest() : profile_(dir_.File("config"), kSettingsKey) {
    WriteString(profile_, kOptUserName, "tester");
    WriteInt(profile_, kOptDontShowUserInput, 1);
    path_ = dir_.File("data.KPM");
    MakeDataFile(path_, 5, prompt_);
    doc_ = std::make_unique<CUmeDoc>(DocumentServices{prompt_, profile_});
    EXPECT_TRUE(doc_->OpenPath(path_));
  }

  // Returns "" when the body holds no lines; for "body 1\r\n" it returns "body 1".
  std::string FirstLine() {
    // The first line as held, without its line end.
    const auto* head = doc_->lines().Head();
    const std::string text = head ? head->text : std::string();
    return text.substr(0, text.find_first_of("\r\n"));
  }

  // Declaration order fixes construction order (dir_, profile_, prompt_, path_, doc_) and
  // destruction in reverse, so the document is destroyed before the profile and temporary folder
  // it uses.
  testing::TempDir dir_;
  platform::ProfileStore profile_;
  testing::ScriptedAppPrompt prompt_;
  std::string path_;
  std::unique_ptr<CUmeDoc> doc_;
};

TEST_F(DialogsCommandsTest, FileCheckShowsTheCountsOfAHealthyFile) {
  std::vector<storage::CheckCounters> seen;
  int steps = 0;
  // Stands in for the check window: the dialog gives the check its own progress object, then keeps
  // a copy of the counters once the check has returned.
  const FileCheckDialog dialog = [&](const storage::CheckCounters& counters, const CheckWork& check) {
    class Live final : public platform::Progress {
     public:
      Live(const storage::CheckCounters& c, int& n) : c_(c), n_(n) {}
      bool Step(uint64_t, uint64_t) override {
        ++n_;
        return true;
      }
      const storage::CheckCounters& c_;
      int& n_;
    } live(counters, steps);
    EXPECT_TRUE(check(live));
    // Pushed only after check returned, so seen holds the final counter values.
    seen.push_back(counters);
  };
  EXPECT_TRUE(FileCheckCommand(*doc_, prompt_, dialog));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].records, 5);
  // The check counts one block fewer than the file's BlockCount.
  EXPECT_EQ(seen[0].blocks, doc_->file()->BlockCount() - 1);
  EXPECT_EQ(seen[0].readErrors, 0u);
  EXPECT_EQ(seen[0].linkErrors, 0u);
  EXPECT_TRUE(seen[0].finished);
  // The maintenance lock was left again.
  EXPECT_FALSE(doc_->share().HoldsMaintenance());
}

TEST_F(DialogsCommandsTest, RebuildIndexBringsDeletedRecordsBackAndShowsTheRecordAgain) {
  // Delete record 5 and stand on record 4 in a found state.
  ASSERT_EQ(doc_->file()->GoTo(5), 5);
  ASSERT_TRUE(doc_->file()->DeleteCurrent());
  ASSERT_TRUE(doc_->MoveFirst());
  std::vector<std::string> captions;
  // The command asks before it starts; Ok lets the rebuild proceed.
  prompt_.script.ExpectAsk(storage::msg::kAskRebuildIndex, Answer::Ok);
  EXPECT_TRUE(RebuildIndexCommand(*doc_, prompt_, Runner(-1, &captions)));
  // Exactly one runner call, with this caption.
  EXPECT_EQ(captions, std::vector<std::string>{"索引の再構築"});
  EXPECT_TRUE(doc_->file()->IsOpen());
  // Record 5 is counted again, the found state is gone and the document is back on record 1 with
  // its body loaded.
  EXPECT_EQ(doc_->RecordCount(), 5);
  EXPECT_FALSE(doc_->HasFoundSet());
  EXPECT_EQ(doc_->Position(), 1);
  EXPECT_EQ(FirstLine(), "body 1");
  EXPECT_FALSE(doc_->share().HoldsMaintenance());
}

TEST_F(DialogsCommandsTest, RebuildDataFileDropsDeletedRecordsAndClampsThePosition) {
  ASSERT_EQ(doc_->file()->GoTo(5), 5);
  ASSERT_TRUE(doc_->file()->DeleteCurrent());
  // Reloads so the document stands on the deleted record 5 before the rebuild.
  doc_->LoadCurrentRecord();
  prompt_.script.ExpectAsk("", Answer::Ok);  // 木箱ファイルの再構築
  // Record 5 is dropped, so 4 records remain and position 5 is clamped to 4, whose body is then
  // shown.
  EXPECT_TRUE(RebuildDataFileCommand(*doc_, prompt_, Runner()));
  EXPECT_EQ(doc_->RecordCount(), 4);
  EXPECT_EQ(doc_->Position(), 4);
  EXPECT_EQ(FirstLine(), "body 4");
  EXPECT_TRUE(prompt_.script.Done());
}

TEST_F(DialogsCommandsTest, RebuildsAskAboutAChangedRecordAndHonourItsCancel) {
  // A modified record makes the rebuild ask to save first; Cancel stops it before any work, and
  // the record stays modified.
  doc_->SetModified(true);
  prompt_.script.ExpectAsk("保存しますか", Answer::Cancel);
  EXPECT_FALSE(RebuildIndexCommand(*doc_, prompt_, Runner()));
  EXPECT_TRUE(prompt_.script.Done());
  EXPECT_TRUE(doc_->IsModified());
}

TEST_F(DialogsCommandsTest, ACancelledQuitRequestLeavesTheFileAlone) {
  // A second session on the same file makes the rebuild ask the other user to quit; the scripted
  // QuitRequest dialog answers false.
  ShareSession other(path_, "other", prompt_);
  ASSERT_TRUE(other.ok());
  ASSERT_EQ(doc_->file()->GoTo(2), 2);
  ASSERT_TRUE(doc_->file()->DeleteCurrent());
  prompt_.script.ExpectDialog<bool>("QuitRequest", false);
  // Refused before any rebuild, so the deleted record 2 is still counted among 5 and the
  // maintenance lock is not held.
  EXPECT_FALSE(RebuildDataFileCommand(*doc_, prompt_, Runner()));
  EXPECT_TRUE(prompt_.script.Done());
  EXPECT_EQ(doc_->RecordCount(), 5);
  EXPECT_FALSE(doc_->share().HoldsMaintenance());
}

TEST_F(DialogsCommandsTest, AStoppedIndexRebuildKeepsTheOldIndex) {
  ASSERT_EQ(doc_->file()->GoTo(3), 3);
  ASSERT_TRUE(doc_->file()->DeleteCurrent());
  prompt_.script.ExpectAsk(storage::msg::kAskRebuildIndex, Answer::Ok);
  // Runner(0) refuses the first step, so the command fails, the file stays open and record 3 is
  // still marked deleted in the old index.
  EXPECT_FALSE(RebuildIndexCommand(*doc_, prompt_, Runner(0)));
  EXPECT_TRUE(doc_->file()->IsOpen());
  doc_->file()->GoTo(3);
  EXPECT_TRUE(doc_->IsCurrentDeleted());
}

TEST_F(DialogsCommandsTest, AppendChecksItsTargetAndRemembersTheFolder) {
  const std::string target = dir_.File("target.KPM");
  MakeDataFile(target, 2, prompt_);
  {
    // A target another instance has open is refused.
    ShareSession other(target, "other", prompt_);
    ASSERT_TRUE(other.ok());
    prompt_.script.ExpectFilePath(target);
    EXPECT_FALSE(AppendToOtherFileCommand(*doc_, prompt_, profile_));
    // Refused with kAppendTargetInUse, yet the target's folder is already stored in
    // kKibakoFilePath.
    EXPECT_EQ(prompt_.messages().back(), storage::msg::kAppendTargetInUse);
    EXPECT_EQ(ReadString(profile_, kKibakoFilePath), dir_.path());
  }
  // Expectations chain: first the target path, then the confirmation, answered Yes.
  prompt_.script.ExpectFilePath(target).ExpectAsk("件のデータを", Answer::Yes);
  EXPECT_TRUE(AppendToOtherFileCommand(*doc_, prompt_, profile_));
  ASSERT_EQ(prompt_.script.file_requests().size(), 2u);
  // The second file request starts in the folder remembered by the refused first attempt.
  EXPECT_EQ(prompt_.script.file_requests()[1].initialPath, dir_.path());
  storage::CKibFile t(target, platform::OpenMode::Read, true, prompt_);
  ASSERT_TRUE(t.Open());
  // The target's 2 records plus the 5 appended give 7.
  EXPECT_EQ(t.Count(), 7);
}

TEST_F(DialogsCommandsTest, LineWidthRefusesOutOfRangeThenAppliesAndStores) {
  std::vector<std::string> shown;
  std::vector<int> applied;
  // First call: the model shows "76" and gets "256", which is refused; second call: the refused
  // "256" is shown again and "40" is given with storeAsDefault set.
  const LineWidthDialog dialog = [&](LineWidthDialogModel& m, bool& storeAsDefault) {
    shown.push_back(m.widthText);
    m.widthText = shown.size() == 1 ? "256" : "40";
    storeAsDefault = shown.size() > 1;
    return true;
  };
  EXPECT_TRUE(LineWidthCommand(*doc_, dialog, [&](int w) {
    applied.push_back(w);
    return true;
  }, profile_, prompt_));
  EXPECT_EQ(shown, (std::vector<std::string>{"76", "256"}));
  // One range message for the refused value, and only 40 reaches the apply callback and the stored
  // width.
  EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kLineWidthRange});
  EXPECT_EQ(applied, std::vector<int>{40});
  EXPECT_EQ(ReadInt(profile_, kOptWidth), 40);
}

TEST_F(DialogsCommandsTest, OptionsTemporaryAppliesOnlyToTheWindowAndStoreWrites) {
  const ViewSettings window;
  int shows = 0;
  // Builds one dialog per choice: the first show enters interval "0", which is refused with
  // kAutoIntervalRange; the second enters "30"; both turn kinsoku off.
  const auto dialog = [&](OptionsChoice choice) {
    // choice is copied into the inner lambda while shows is captured by reference, so the count
    // spans every show of one command call.
    return [&, choice](OptionDialogModel& m) {
      ++shows;
      m.autoIntervalText = shows == 1 ? "0" : "30";
      m.settings.kinsoku = false;
      return choice;
    };
  };
  std::optional<ViewSettings> temp = OptionsCommand(window, dialog(OptionsChoice::Temporary), profile_, prompt_);
  ASSERT_TRUE(temp);
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(prompt_.messages(), std::vector<std::string>{kAutoIntervalRange});
  EXPECT_EQ(temp->autoInterval, 30);
  EXPECT_FALSE(temp->kinsoku);
  // Temporary returns the new settings but leaves the stored interval at 90.
  EXPECT_EQ(ReadInt(profile_, kOptAutoInterval), 90);

  std::optional<ViewSettings> stored = OptionsCommand(window, dialog(OptionsChoice::Store), profile_, prompt_);
  ASSERT_TRUE(stored);
  // Store writes the accepted interval and the kinsoku flag into the profile.
  EXPECT_EQ(ReadInt(profile_, kOptAutoInterval), 30);
  EXPECT_FALSE(ReadFlag(profile_, kOptKinsoku));

  // Cancel yields no settings.
  EXPECT_FALSE(OptionsCommand(window, [](OptionDialogModel&) { return OptionsChoice::Cancel; }, profile_, prompt_));
}

TEST_F(DialogsCommandsTest, SettingsReachTheDocumentsLines) {
  ViewSettings before;
  ViewSettings after = before;
  after.kinsoku = false;
  after.tabNum = 4;
  after.width = 40;
  // Tab and width changes from before to after reach the document's lines.
  ApplyViewSettingsToDocument(*doc_, after, before, prompt_);
  EXPECT_EQ(doc_->lines().Tab(), 4);
  EXPECT_EQ(doc_->lines().Width(), 40);
  // An unchanged width leaves the body's own width alone.
  doc_->lines().Relayout(60, prompt_);
  ApplyViewSettingsToDocument(*doc_, after, after, prompt_);
  EXPECT_EQ(doc_->lines().Width(), 60);
}

TEST_F(DialogsCommandsTest, TabStopAppliesTheChosenStop) {
  std::vector<int> applied;
  EXPECT_TRUE(TabStopCommand(*doc_, [](TabStopDialogModel& m) {
    // The dialog model starts at the current tab stop of 8.
    EXPECT_EQ(m.tab, 8);
    m.tab = 4;
    return true;
  }, [&](int t) {
    applied.push_back(t);
    return true;
  }));
  // A dialog returning false makes the command fail without calling the apply callback, so applied
  // holds only the 4.
  EXPECT_FALSE(TabStopCommand(*doc_, [](TabStopDialogModel&) { return false; }, [&](int) { return true; }));
  EXPECT_EQ(applied, std::vector<int>{4});
}

}  // namespace
}  // namespace kibako::app
