// The poll of every window: new records of other users, a record lock released by its other
// user (message, then reload), and the request to quit while another user holds maintenance.
#include "app/share_poll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/share_messages.h"
#include "platform/cp932.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;
using platform::OpenMode;
using storage::CKibFile;

class SharePollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CKibFile::CreateDataFile(dataPath_, prompt_));
    writer_ = OpenData();
    AddRecord(*writer_, "first");
    viewer_ = OpenData();
    ASSERT_TRUE(share_.Open(SharePathOf(dataPath_)));
    ASSERT_TRUE(other_.Open(SharePathOf(dataPath_)));
  }

  std::unique_ptr<CKibFile> OpenData() {
    auto f = std::make_unique<CKibFile>(dataPath_, OpenMode::ReadWrite, false, prompt_);
    EXPECT_TRUE(f->Open());
    return f;
  }

  static void AddRecord(CKibFile& f, const std::string& title) {
    f.GoTo(0);
    storage::DataRecord r;
    r.title = title;
    r.AddKeyword("key");
    r.created = r.updated = "2026/12/12 10:00:00";
    ASSERT_TRUE(f.SaveCurrentTextBody(false, "body\r\n", r));
  }

  SharePoll MakePoll() {
    SharePollHooks hooks;
    hooks.bringToFront = [this] { log_.push_back("front"); };
    hooks.reloadCurrentRecord = [this] {
      log_.push_back("reload after " + std::to_string(prompt_.messages().size()) + " message");
    };
    return SharePoll(share_, prompt_, std::move(hooks));
  }

  testing::TempDir dir_;
  std::string dataPath_ = dir_.File("data.KPM");
  testing::ScriptedPrompt prompt_;
  std::unique_ptr<CKibFile> writer_;
  std::unique_ptr<CKibFile> viewer_;
  CShare share_;
  CShare other_;
  std::vector<std::string> log_;
};

TEST_F(SharePollTest, RecordCountFollowsOtherUsersAdditions) {
  SharePoll poll = MakePoll();
  SharePollResult r = poll.Poll(viewer_.get(), false);
  EXPECT_FALSE(r.recordCountChanged);
  EXPECT_EQ(r.recordCount, 1);
  AddRecord(*writer_, "second");
  r = poll.Poll(viewer_.get(), false);
  EXPECT_TRUE(r.recordCountChanged);
  EXPECT_EQ(r.recordCount, 2);
  EXPECT_EQ(viewer_->Count(), 2);
  EXPECT_FALSE(poll.Poll(viewer_.get(), false).recordCountChanged);
  EXPECT_FALSE(r.ShowedMessage());
  // Text-file mode has no records to count.
  EXPECT_EQ(poll.Poll(nullptr, false).recordCount, 0);
  EXPECT_TRUE(log_.empty());
}

TEST_F(SharePollTest, ReleasedRecordLockIsAnnouncedThenReloaded) {
  SharePoll poll = MakePoll();
  ASSERT_EQ(writer_->GoTo(1), 1);
  ASSERT_TRUE(writer_->LockRecord(1));
  ASSERT_EQ(viewer_->GoTo(1), 1);
  ASSERT_TRUE(viewer_->CurrentInUseElsewhere());

  EXPECT_FALSE(poll.Poll(viewer_.get(), true).lockReleased);  // still edited elsewhere
  // A record not shown as in use is no news.
  writer_->UnlockRecord();
  EXPECT_FALSE(poll.Poll(viewer_.get(), false).lockReleased);
  EXPECT_TRUE(log_.empty());

  const SharePollResult r = poll.Poll(viewer_.get(), true);
  EXPECT_TRUE(r.lockReleased);
  EXPECT_FALSE(viewer_->CurrentInUseElsewhere());
  EXPECT_EQ(prompt_.message_texts(),
            std::vector<std::string>{"データのロックが解除されました。最新データを読み込みます"});
  EXPECT_EQ(log_, (std::vector<std::string>{"front", "reload after 1 message"}));
}

TEST_F(SharePollTest, MaintenanceElsewhereAsksToQuitAtEveryPoll) {
  SharePoll poll = MakePoll();
  ASSERT_TRUE(other_.EnterMaintenance("管理者"));
  // With a released lock in the same poll: the lock message and reload come first.
  ASSERT_EQ(viewer_->GoTo(1), 1);
  prompt_.ExpectAsk("管理者様からのメッセージです", Answer::Ok);
  SharePollResult r = poll.Poll(viewer_.get(), true);
  EXPECT_TRUE(r.lockReleased);
  EXPECT_EQ(r.maintenanceHolder, "管理者");
  EXPECT_EQ(log_, (std::vector<std::string>{"front", "reload after 1 message", "front"}));
  ASSERT_EQ(prompt_.questions().size(), 1u);
  const platform::Question& q = prompt_.questions()[0];
  EXPECT_EQ(q.caption, "終了要請");
  EXPECT_EQ(
      q.text,
      "管理者様からのメッセージです\n"
      "ファイルのメンテナンスを行います。申し訳ございませんが、木箱の情報を終了してください。");
  EXPECT_EQ(q.buttons, platform::Buttons::Ok);

  // Again at the next poll, also in text-file mode; not after the maintenance ends.
  prompt_.ExpectAsk("管理者様からのメッセージです", Answer::Ok);
  EXPECT_EQ(poll.Poll(nullptr, false).maintenanceHolder, "管理者");
  other_.LeaveMaintenance();
  r = poll.Poll(viewer_.get(), false);
  EXPECT_FALSE(r.ShowedMessage());
  // The poller's own maintenance is no request to itself.
  ASSERT_TRUE(share_.EnterMaintenance("自分"));
  EXPECT_FALSE(poll.Poll(viewer_.get(), false).ShowedMessage());
}

}  // namespace
}  // namespace kibako::app
