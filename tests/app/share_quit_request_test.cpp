// The quit-request dialog model: entering maintenance alone without a dialog, listing and
// re-listing the other users, notifying, waiting for them to leave, cancelling, and failures.
#include "app/quit_request_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using State = QuitRequestModel::State;
using Users = std::vector<std::string>;

class QuitRequestTest : public ::testing::Test {
 protected:
  // Without a name the opener registers nothing and is never listed as a user, though it can still
  // hold or observe maintenance.
  std::unique_ptr<CShare> Open(const std::string& name = {}) {
    auto share = std::make_unique<CShare>();
    EXPECT_TRUE(share->Open(path_));
    if (!name.empty()) {
      EXPECT_GE(share->RegisterUser(name), 0);
    }
    return share;
  }

  testing::TempDir dir_;
  std::string path_ = dir_.File("data.SHP");
  testing::ScriptedPrompt prompt_;
};

TEST_F(QuitRequestTest, AloneEntersMaintenanceWithoutDialog) {
  auto own = Open("山田");
  auto observer = Open();  // not registered: nobody to ask
  QuitRequestModel model(*own, "山田", prompt_);
  // An unregistered observer does not count, so Start takes maintenance at once and shows no
  // dialog or message.
  EXPECT_EQ(model.Start(), State::Accepted);
  EXPECT_TRUE(model.IsFinished());
  EXPECT_TRUE(own->HoldsMaintenance());
  EXPECT_EQ(observer->MaintenanceHolder(), "山田");
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(QuitRequestTest, OthersAreAskedThenAwaitedUntilTheyLeave) {
  auto own = Open("山田");
  auto suzuki = Open("鈴木");
  QuitRequestModel model(*own, "山田", prompt_);
  // While Asking, maintenance is not yet taken, so Cancel at this stage leaves nothing to undo.
  EXPECT_EQ(model.Start(), State::Asking);
  EXPECT_EQ(model.users(), Users{"鈴木"});
  EXPECT_TRUE(model.IsNotifyEnabled());
  EXPECT_FALSE(own->HoldsMaintenance());

  // Re-listing follows arrivals and departures; before notifying, an empty list ends nothing.
  auto sato = Open("佐藤");
  // Each Tick re-reads the list, picking up 佐藤's arrival and then both departures.
  EXPECT_EQ(model.Tick(), State::Asking);
  EXPECT_EQ(model.users(), (Users{"鈴木", "佐藤"}));
  suzuki.reset();
  sato.reset();
  EXPECT_EQ(model.Tick(), State::Asking);
  EXPECT_TRUE(model.users().empty());

  suzuki = Open("鈴木");
  // Notify takes maintenance; from here the model waits for the listed users to leave.
  EXPECT_EQ(model.Notify(), State::Waiting);
  EXPECT_FALSE(model.IsNotifyEnabled());
  EXPECT_TRUE(own->HoldsMaintenance());
  EXPECT_EQ(suzuki->MaintenanceHolder(), "山田");
  EXPECT_EQ(model.Notify(), State::Waiting);  // the button is disabled
  EXPECT_EQ(model.Tick(), State::Waiting);
  EXPECT_EQ(model.users(), Users{"鈴木"});

  suzuki.reset();
  // With the last user gone the model is Accepted and keeps maintenance for its owner.
  EXPECT_EQ(model.Tick(), State::Accepted);
  EXPECT_TRUE(own->HoldsMaintenance());
  // Finished: nothing changes any more.
  model.Cancel();
  EXPECT_EQ(model.state(), State::Accepted);
  EXPECT_TRUE(own->HoldsMaintenance());
  EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(QuitRequestTest, CancelLeavesOnlyTheMaintenanceItTook) {
  auto own = Open("山田");
  auto other = Open("鈴木");
  {
    QuitRequestModel model(*own, "山田", prompt_);
    ASSERT_EQ(model.Start(), State::Asking);
    // Cancel releases only maintenance that Notify took, and after it Tick keeps the model
    // Cancelled.
    model.Cancel();
    EXPECT_EQ(model.state(), State::Cancelled);
    EXPECT_FALSE(own->HoldsMaintenance());
  }
  {
    QuitRequestModel model(*own, "山田", prompt_);
    ASSERT_EQ(model.Start(), State::Asking);
    ASSERT_EQ(model.Notify(), State::Waiting);
    model.Cancel();
    EXPECT_EQ(model.state(), State::Cancelled);
    EXPECT_FALSE(own->HoldsMaintenance());
    EXPECT_EQ(other->MaintenanceHolder(), std::nullopt);
    EXPECT_EQ(model.Tick(), State::Cancelled);
  }
  {
    // Maintenance held before the dialog stays held.
    ASSERT_TRUE(own->EnterMaintenance("山田"));
    QuitRequestModel model(*own, "山田", prompt_);
    ASSERT_EQ(model.Start(), State::Asking);
    ASSERT_EQ(model.Notify(), State::Waiting);
    model.Cancel();
    EXPECT_TRUE(own->HoldsMaintenance());
  }
}

TEST_F(QuitRequestTest, MaintenanceHeldElsewhereFailsTheNotice) {
  auto own = Open("山田");
  auto maintainer = Open();  // holds maintenance without being a user
  ASSERT_TRUE(maintainer->EnterMaintenance("管理者"));
  {
    QuitRequestModel model(*own, "山田", prompt_);
    // With no other user, Start tries maintenance at once, and the other holder makes it fail.
    EXPECT_EQ(model.Start(), State::Cancelled);  // alone, but entering fails
  }
  auto other = Open("鈴木");
  {
    QuitRequestModel model(*own, "山田", prompt_);
    ASSERT_EQ(model.Start(), State::Asking);
    EXPECT_EQ(model.Notify(), State::Cancelled);
  }
  // Each failure shows the same message once.
  EXPECT_EQ(prompt_.message_texts(), (Users{"通知に失敗しました", "通知に失敗しました"}));
  EXPECT_FALSE(own->HoldsMaintenance());
}

TEST_F(QuitRequestTest, ReadOnlyShareCannotObtainMaintenance) {
  { auto create = Open(); }
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  auto own = Open();
  ASSERT_TRUE(own->IsReadOnlyShare());
  QuitRequestModel model(*own, "山田", prompt_);
  EXPECT_EQ(model.Start(), State::Asking);
  // In read-only share mode, slot 1 always appears as "Read Only User", so there is always someone
  // to ask.
  EXPECT_EQ(model.users(), Users{"Read Only User"});
  // A read-only share cannot take maintenance, so Notify fails.
  EXPECT_EQ(model.Notify(), State::Cancelled);
  EXPECT_EQ(prompt_.message_texts(), Users{"通知に失敗しました"});
}

TEST(QuitRequestTextTest, DialogTexts) {
  EXPECT_STREQ(QuitRequestModel::Caption(), "終了の要請");
  EXPECT_STREQ(QuitRequestModel::Text(),
               "このファイルは現在左のユーザーが使用中です。\n"
               "処理を続行するには各ユーザーに作業を終了するように要請する必要があります。\n\n"
               "通知しますか？");
  EXPECT_STREQ(QuitRequestModel::NotifyLabel(), "通知する(A)");
  EXPECT_STREQ(QuitRequestModel::CancelLabel(), "ｷｬﾝｾﾙ");
  EXPECT_EQ(QuitRequestModel::kRelistIntervalMs, 4000u);
}

}  // namespace
}  // namespace kibako::app
