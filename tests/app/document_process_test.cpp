// Documents of several processes on one data file: saving at the same time, and a file held for
// maintenance by another user.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "app/document.h"
#include "app/settings.h"
#include "app/share.h"
#include "app/share_file_layout.h"
#include "scripted_app_prompt.h"
#include "storage/kib_file.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

class DocumentProcessTest : public ::testing::Test {
 protected:
  // The data file is created with a silent prompt and its result is not checked; a failed creation
  // shows up later as failed opens.
  DocumentProcessTest() : profile_(dir_.File("config"), kSettingsKey) {
    WriteInt(profile_, kOptDontShowUserInput, 1);
    path_ = dir_.File("shared.KPM");
    platform::SilentPrompt silent;
    storage::CKibFile::CreateDataFile(path_, silent);
  }

  // Adds `count` new records titled prefix + i through a document; returns false on any failure.
  static bool AddRecords(const std::string& path, platform::ProfileStore& profile,
                         AppPrompt& prompt, const std::string& prefix, int count) {
    // Each call builds its own document and opens the file itself, so parent and child each hold
    // their own handle.
    CUmeDoc doc(DocumentServices{prompt, profile});
    if (!doc.OpenPath(path)) return false;
    for (int i = 0; i < count; ++i) {
      // Clearing the found count and going to record 0 make each save add a new record instead of
      // overwriting the shown one.
      doc.file()->SetFoundCount(0);
      doc.file()->GoTo(0);
      doc.record() = storage::DataRecord{};
      doc.record().title = prefix + std::to_string(i);
      doc.record().keywords[0] = prefix;
      doc.lines().RemoveAll();
      // The body is "body of " plus the title, which the check afterwards uses to match each
      // header with its body.
      doc.lines().LoadLines("body of " + prefix + std::to_string(i) + "\r\n");
      doc.SetModified();
      if (!doc.SaveCurrentRecord()) return false;
    }
    return true;
  }

  testing::TempDir dir_;
  platform::ProfileStore profile_;
  std::string path_;
};

// A prompt for the child process: no gtest calls, every question gets its default.
class QuietAppPrompt : public AppPrompt {
 public:
  // Messages are dropped: the child process may not make gtest calls.
  void Message(platform::MessageKind, std::string_view) override {}
  // Each question is answered with its default answer.
  platform::Answer Ask(const platform::Question& q) override { return q.defaultAnswer; }
  std::optional<std::string> AskFilePath(const platform::FilePathRequest&) override { return {}; }
  std::optional<NewRecordChoice> AskNewRecord() override { return NewRecordChoice::NewScreen; }
  std::optional<int> AskRecordNumber(int) override { return {}; }
  std::optional<UserNameResult> AskUserName(const UserNameRequest&) override { return {}; }
  std::optional<std::string> AskPassword(bool) override { return {}; }
  // Any quit request is declined.
  bool RunQuitRequest(QuitRequestModel&) override { return false; }
};

TEST_F(DocumentProcessTest, TwoProcessesSavingAtOnceLoseNothing) {
  constexpr int kEach = 25;
  // The child builds its own profile and prompt and leaves through _exit, so no gtest teardown or
  // exit handlers run in it; its exit code reports success or failure.
  const pid_t child = fork();
  if (child == 0) {
    platform::ProfileStore profile(dir_.File("config"), kSettingsKey);
    QuietAppPrompt prompt;
    _exit(AddRecords(path_, profile, prompt, "child", kEach) ? 0 : 1);
  }
  QuietAppPrompt prompt;
  const bool parentOk = AddRecords(path_, profile_, prompt, "parent", kEach);
  int status = 0;
  // The child is reaped before the parent's own result is asserted, so a parent failure does not
  // leave it unwaited.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(parentOk);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  testing::ScriptedPrompt check;
  storage::CKibFile f(path_, platform::OpenMode::Read, true, check);
  ASSERT_TRUE(f.Open());
  // 25 saves from each process give 50 records: no save was lost.
  ASSERT_EQ(f.Count(), 2 * kEach);
  std::set<std::string> titles;
  for (uint16_t n = 1; n <= f.Count(); ++n) {
    storage::DataRecord r;
    ASSERT_TRUE(f.ReadRecord(n, &r, nullptr)) << n;
    ASSERT_TRUE(f.GoTo(n) != storage::kFailure);
    std::string body;
    ASSERT_TRUE(f.ReadCurrentBodyText(&body));
    // Each body names its own record's title, so no header was paired with another save's body.
    EXPECT_EQ(body, "body of " + r.title + "\r\n") << n;
    titles.insert(r.title);
  }
  EXPECT_EQ(titles.size(), static_cast<size_t>(2 * kEach));
  // Reading the file raised no messages.
  EXPECT_TRUE(check.messages().empty());
}

TEST_F(DocumentProcessTest, AFileHeldForMaintenanceIsNotOpened) {
  CShare other;
  // Another CShare on the share file enters maintenance under a name before the document opens.
  ASSERT_TRUE(other.Open(SharePathOf(path_)).ok());
  ASSERT_TRUE(other.EnterMaintenance("管理者"));
  testing::ScriptedAppPrompt prompt;
  CUmeDoc doc(DocumentServices{prompt, profile_});
  EXPECT_FALSE(doc.OpenPath(path_));
  EXPECT_FALSE(doc.IsDataFile());
  // The refusal names the holder given to EnterMaintenance.
  EXPECT_EQ(prompt.messages().back(), "管理者様によりメンテナンス中です。終了します。");
  other.LeaveMaintenance();
  // Once maintenance is left, the same document opens the file.
  EXPECT_TRUE(doc.OpenPath(path_));
}

}  // namespace
}  // namespace kibako::app
