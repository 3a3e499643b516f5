// The share file within one process: slot bytes, the share file's path, registration and the
// user list, the write lock and maintenance between two openers, read-only share mode, damaged
// files, and the shared-use steps of opening. Two CShare objects on one file are two openers.
#include "app/share.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/share_messages.h"
#include "app/share_session.h"
#include "platform/cp932.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using namespace std::string_literals;
using platform::Answer;
using testing::FileSizeOf;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// A clock whose time moves only when the code under test pauses.
class FakeClock final : public ShareClock {
 public:
  uint64_t NowMs() override { return now_; }
  void Pause(uint32_t ms) override {
    now_ += ms;
    ++pauses_;
    if (onPause) onPause(pauses_);
  }
  int pauses() const { return pauses_; }
  std::function<void(int)> onPause;

 private:
  uint64_t now_ = 1'000'000;
  int pauses_ = 0;
};

std::vector<std::string> Names(const std::vector<ShareSlot>& slots) {
  std::vector<std::string> names;
  for (const ShareSlot& s : slots) names.push_back(std::to_string(s.slot) + ":" + s.name);
  return names;
}

TEST(ShareSlotTest, NamesAreCutToSixteenBytesAndDamagedSlotsNeverOverrun) {
  // Encoding: zero-padded to 20 bytes, at most 16 name bytes, no half double-byte character.
  const std::string kanji8 = platform::Cp932Literal("あいうえおかきく");  // 16 bytes
  EXPECT_EQ(EncodeShareSlot("abc"), "abc"s + std::string(17, '\0'));
  EXPECT_EQ(EncodeShareSlot(kanji8 + "x"), kanji8 + std::string(4, '\0'));
  EXPECT_EQ(EncodeShareSlot("x" + kanji8), "x" + kanji8.substr(0, 14) + std::string(5, '\0'));

  struct Case {
    std::string bytes;
    std::string name;
  };
  const Case cases[] = {
      {"abc\0def"s + std::string(13, '\0'), "abc"},
      {std::string(20, 'A'), std::string(16, 'A')},                // no zero at all
      {std::string(16, 'B') + "\0\0\0\0"s, std::string(16, 'B')},  // zero in the lock region
      {std::string(15, 'C') + "\x82" + "\xA0zzz"s, std::string(15, 'C')},  // lead byte cut off
      {"ab", "ab"},                                                        // short read
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeShareSlotName(c.bytes.data(), c.bytes.size()), c.name) << c.bytes;
  }
  EXPECT_EQ(ShareNameFromUtf8("山田太郎"), platform::Cp932Literal("山田太郎"));
  EXPECT_EQ(ShareNameFromUtf8("김"), "?");
}

TEST(SharePathTest, ExtensionFollowsTheDataFilesLetterCase) {
  testing::TempDir dir;
  struct Case {
    std::string data;
    std::string share;
  };
  const Case cases[] = {
      {"memo.KPM", "memo.SHP"}, {"memo.kpm", "memo.shp"}, {"memo.Kpm", "memo.Shp"},
      {"memo", "memo.SHP"},     {"memo.kps", "memo.shp"}, {"a.b/memo.KPM", "a.b/memo.SHP"},
  };
  for (const Case& c : cases) EXPECT_EQ(SharePathOf(dir.File(c.data)), dir.File(c.share)) << c.data;
  // A share file that exists in another letter case is the one every opener uses.
  WriteFileBytes(dir.File("old.SHP"), "");
  EXPECT_EQ(SharePathOf(dir.File("old.kpm")), dir.File("old.SHP"));
  WriteFileBytes(dir.File("old.shp"), "");
  EXPECT_EQ(SharePathOf(dir.File("old.kpm")), dir.File("old.shp"));
}

class ShareTest : public ::testing::Test {
 protected:
  std::unique_ptr<CShare> OpenShare() {
    auto share = std::make_unique<CShare>(platform::FileSystem::Default(), clock_);
    EXPECT_TRUE(share->Open(path_));
    return share;
  }

  testing::TempDir dir_;
  std::string path_ = dir_.File("data.SHP");
  FakeClock clock_;
  testing::ScriptedPrompt prompt_;
};

TEST_F(ShareTest, NewFileIsTheUserAndWriteLockSlotsAllZero) {
  auto share = OpenShare();
  EXPECT_FALSE(share->IsReadOnlyShare());
  EXPECT_EQ(ReadFileBytes(path_), std::string(20460, '\0'));
  EXPECT_TRUE(share->UsersInUse().empty());
}

TEST_F(ShareTest, OpenersTakeSlotsInOrderAndSeeEachOther) {
  auto a = OpenShare();
  auto b = OpenShare();
  auto c = OpenShare();
  EXPECT_EQ(a->RegisterUser("山田"), 0);
  EXPECT_EQ(b->RegisterUser("鈴木"), 1);
  EXPECT_EQ(c->RegisterUser("user-with-a-very-long-name"), 2);
  // The name is in the slot, cut to 16 bytes; the file keeps its size.
  EXPECT_EQ(ReadFileBytes(path_).substr(20, 20), EncodeShareSlot(platform::Cp932Literal("鈴木")));
  EXPECT_EQ(FileSizeOf(path_), 20460u);

  // Each lists the others, never itself.
  EXPECT_EQ(Names(a->UsersInUse()), (std::vector<std::string>{"1:鈴木", "2:user-with-a-very"}));
  EXPECT_EQ(Names(b->UsersInUse()), (std::vector<std::string>{"0:山田", "2:user-with-a-very"}));
  const ShareSlot own = a->ReadSlot(0);
  EXPECT_EQ(own.name, "山田");
  EXPECT_FALSE(own.inUse);
  EXPECT_TRUE(b->ReadSlot(0).inUse);

  // A released slot is free again although its name stays, and is the first one taken.
  b->UnregisterUser();
  EXPECT_EQ(b->OwnSlot(), -1);
  EXPECT_EQ(Names(a->UsersInUse()), (std::vector<std::string>{"2:user-with-a-very"}));
  EXPECT_EQ(a->ReadSlot(1).name, "鈴木");
  EXPECT_FALSE(a->ReadSlot(1).inUse);
  auto d = OpenShare();
  EXPECT_EQ(d->RegisterUser("佐藤"), 1);
  // Closing releases everything.
  c.reset();
  EXPECT_EQ(Names(a->UsersInUse()), (std::vector<std::string>{"1:佐藤"}));
}

TEST_F(ShareTest, RegisteringAgainRenamesTheSameSlot) {
  auto a = OpenShare();
  auto b = OpenShare();
  EXPECT_EQ(a->RegisterUser("first"), 0);
  EXPECT_EQ(a->RegisterUser("second"), 0);
  EXPECT_EQ(Names(b->UsersInUse()), (std::vector<std::string>{"0:second"}));
}

TEST_F(ShareTest, NoFreeUserSlotGivesMinusOneAndNeverTouchesTheLockSlots) {
  auto late = OpenShare();
  // Another opener holds every user slot.
  platform::FileStatus st;
  auto other = platform::FileSystem::Default().Open(path_, platform::OpenMode::ReadWrite, &st);
  ASSERT_TRUE(other);
  for (int i = 0; i < kUserSlotCount; ++i)
    ASSERT_TRUE(other->LockRange(ShareLockOffset(i), kShareLockSize));
  EXPECT_EQ(late->RegisterUser("late"), -1);
  EXPECT_EQ(late->UsersInUse().size(), size_t(kUserSlotCount));
  // The write lock and maintenance are still there for it.
  EXPECT_TRUE(late->TryWriteLock("late"));
  EXPECT_TRUE(late->EnterMaintenance("late"));
  // The first slot given back is the one it gets.
  ASSERT_TRUE(other->UnlockRange(ShareLockOffset(700), kShareLockSize));
  EXPECT_EQ(late->RegisterUser("late"), 700);
}

TEST_F(ShareTest, WriteLockHeldByOneOpenerMakesTheOtherRetryThenAsk) {
  auto a = OpenShare();
  auto b = OpenShare();
  ASSERT_TRUE(a->TakeWriteLock(prompt_, "山田"));
  EXPECT_TRUE(a->HoldsWriteLock());
  // The writer's name is in the write lock slot, which the others list while it is held.
  EXPECT_EQ(b->ReadSlot(kWriteLockSlot).name, "山田");
  EXPECT_TRUE(b->ReadSlot(kWriteLockSlot).inUse);
  EXPECT_EQ(Names(b->UsersInUse()), (std::vector<std::string>{"1022:山田"}));

  // Give up after the first round: 4000 ms of attempts, one question, no message.
  prompt_.ExpectAsk(msg::kFileBusyText, Answer::Cancel);
  EXPECT_FALSE(b->TakeWriteLock(prompt_, "鈴木"));
  EXPECT_EQ(clock_.pauses(), int(CShare::kWriteLockWaitMs / CShare::kWriteLockRetryPauseMs));
  ASSERT_EQ(prompt_.questions().size(), 1u);
  const platform::Question& q = prompt_.questions()[0];
  EXPECT_EQ(q.caption, "ファイル使用中");
  EXPECT_EQ(q.text, "現在ファイルは書き込み作業中です。しばらく待ってからもう一度お試しください。");
  EXPECT_EQ(q.labels, (std::vector<std::string>{"もう一度実行", "作業中止"}));
  EXPECT_TRUE(prompt_.messages().empty());
  EXPECT_FALSE(b->HoldsWriteLock());

  // もう一度実行 starts another round, during which the writer finishes.
  prompt_.ExpectAsk(msg::kFileBusyText, Answer::Ok);
  const int before = clock_.pauses();
  clock_.onPause = [&](int n) {
    if (n == before + 550) a->ReleaseWriteLock();
  };
  EXPECT_TRUE(b->TakeWriteLock(prompt_, "鈴木"));
  EXPECT_EQ(clock_.pauses(), before + 550);
  EXPECT_EQ(prompt_.questions().size(), 2u);
  EXPECT_EQ(a->ReadSlot(kWriteLockSlot).name, "鈴木");
  EXPECT_TRUE(a->ReadSlot(kWriteLockSlot).inUse);

  // Released after the save, it is free for the first one again at once.
  b->ReleaseWriteLock();
  EXPECT_TRUE(a->TryWriteLock("山田"));
}

TEST_F(ShareTest, WriteLockWithoutAnOpenFileFailsAtOnce) {
  CShare closed(platform::FileSystem::Default(), clock_);
  EXPECT_FALSE(closed.TakeWriteLock(prompt_, "x"));
  EXPECT_EQ(clock_.pauses(), 0);
}

TEST_F(ShareTest, MaintenanceIsExclusiveAndNamesItsHolder) {
  auto a = OpenShare();
  auto b = OpenShare();
  EXPECT_EQ(b->MaintenanceHolder(), std::nullopt);
  ASSERT_TRUE(a->EnterMaintenance("管理者"));
  // The maintenance slot is written when first used.
  EXPECT_EQ(FileSizeOf(path_), 20480u);
  EXPECT_EQ(ReadFileBytes(path_).substr(20460), EncodeShareSlot(platform::Cp932Literal("管理者")));
  EXPECT_EQ(b->MaintenanceHolder(), "管理者");
  EXPECT_EQ(a->MaintenanceHolder(), std::nullopt);  // its own lock is no other's maintenance
  EXPECT_FALSE(b->EnterMaintenance("other"));
  EXPECT_FALSE(b->HoldsMaintenance());
  // The maintenance slot is not a user.
  EXPECT_TRUE(b->UsersInUse().empty());

  a->LeaveMaintenance();
  EXPECT_EQ(b->MaintenanceHolder(), std::nullopt);
  EXPECT_TRUE(b->EnterMaintenance("other"));
  b.reset();  // closing leaves maintenance
  EXPECT_TRUE(a->EnterMaintenance("管理者"));
}

TEST_F(ShareTest, ReadOnlyShareFileRegistersNothingAndGrantsTheWriteLock) {
  WriteFileBytes(path_, std::string(20460, '\0'));
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  auto share = OpenShare();
  ASSERT_TRUE(share->IsOpen());
  EXPECT_TRUE(share->IsReadOnlyShare());
  EXPECT_EQ(share->RegisterUser("me"), -1);
  EXPECT_EQ(share->OwnSlot(), -1);
  EXPECT_EQ(share->ReadSlot(1).name, "Read Only User");
  EXPECT_TRUE(share->ReadSlot(1).inUse);
  EXPECT_FALSE(share->ReadSlot(0).inUse);
  EXPECT_EQ(Names(share->UsersInUse()), (std::vector<std::string>{"1:Read Only User"}));
  EXPECT_TRUE(share->TakeWriteLock(prompt_, "me"));
  share->ReleaseWriteLock();
  EXPECT_FALSE(share->EnterMaintenance("me"));
  EXPECT_EQ(share->MaintenanceHolder(), std::nullopt);
  EXPECT_EQ(ReadFileBytes(path_), std::string(20460, '\0'));  // untouched
}

TEST_F(ShareTest, ShortOrDamagedFileIsUsedWithoutReadingPastItsEnd) {
  // 30 bytes: slot 0 whole but without any zero byte, slot 1 cut after 10 bytes.
  WriteFileBytes(path_, std::string(20, 'X') + std::string(10, 'Y'));
  auto a = OpenShare();
  auto b = OpenShare();
  EXPECT_EQ(a->ReadSlot(0).name, std::string(16, 'X'));
  EXPECT_EQ(a->ReadSlot(1).name, std::string(10, 'Y'));
  EXPECT_EQ(a->ReadSlot(500).name, "");
  EXPECT_EQ(a->ReadSlot(-1).name, "");
  EXPECT_EQ(a->ReadSlot(kShareSlotCount).name, "");
  EXPECT_EQ(a->RegisterUser("a"), 0);
  EXPECT_EQ(b->RegisterUser("b"), 1);
  EXPECT_EQ(Names(a->UsersInUse()), (std::vector<std::string>{"1:b"}));
  EXPECT_TRUE(b->TakeWriteLock(prompt_, "b"));
  EXPECT_EQ(a->ReadSlot(kWriteLockSlot).name, "b");
  // The existing file is not resized, only written where slots are used.
  EXPECT_EQ(FileSizeOf(path_), 20460u);
}

TEST_F(ShareTest, OpeningFailsWhenTheFileCannotBeCreatedOrOpened) {
  CShare share;
  EXPECT_EQ(share.Open(dir_.File("missing/data.SHP")).cause(),
            platform::FileErrorCause::FileNotFound);
  EXPECT_FALSE(share.IsOpen());
  EXPECT_FALSE(share.Open(dir_.path()));  // a folder
  EXPECT_FALSE(share.IsOpen());
}

TEST_F(ShareTest, OpeningForDocumentRegistersAndChecksMaintenance) {
  const std::string data = dir_.File("data.KPM");
  CShare holder;
  ASSERT_TRUE(holder.Open(path_));
  CShare share;
  EXPECT_EQ(OpenSharedUse(share, data, "山田", prompt_), ShareOpenResult::Ready);
  EXPECT_EQ(share.OwnSlot(), 0);
  EXPECT_EQ(Names(holder.UsersInUse()), (std::vector<std::string>{"0:山田"}));

  ASSERT_TRUE(holder.EnterMaintenance("管理者"));
  CShare late;
  EXPECT_EQ(OpenSharedUse(late, data, "鈴木", prompt_), ShareOpenResult::UnderMaintenance);
  EXPECT_EQ(prompt_.message_texts(),
            (std::vector<std::string>{"管理者様によりメンテナンス中です。終了します。"}));
  // It left again at once: only the first user remains.
  EXPECT_FALSE(late.IsOpen());
  EXPECT_EQ(Names(holder.UsersInUse()), (std::vector<std::string>{"0:山田"}));

  prompt_.ClearMessages();
  CShare nowhere;
  EXPECT_EQ(OpenSharedUse(nowhere, dir_.File("gone/data.KPM"), "x", prompt_),
            ShareOpenResult::CannotOpen);
  EXPECT_EQ(prompt_.message_texts(), (std::vector<std::string>{"共有ファイルが開けません"}));
  EXPECT_FALSE(nowhere.IsOpen());
}

TEST_F(ShareTest, SessionAndGuardsReleaseOnScopeExit) {
  const std::string data = dir_.File("data.kpm");
  CShare observer;
  {
    ShareSession session(data, "cli", prompt_, platform::FileSystem::Default(), clock_);
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(observer.Open(dir_.File("data.shp")));
    EXPECT_EQ(Names(observer.UsersInUse()), (std::vector<std::string>{"0:cli"}));
    {
      WriteLockGuard lock(session.share(), prompt_, "cli");
      EXPECT_TRUE(lock.held());
      EXPECT_EQ(observer.UsersInUse().size(), 2u);
      // A second writer gives up on the question.
      prompt_.ExpectAsk(msg::kFileBusyText, Answer::Cancel);
      CShare other(platform::FileSystem::Default(), clock_);
      ASSERT_TRUE(other.Open(dir_.File("data.shp")));
      WriteLockGuard busy(other, prompt_, "other");
      EXPECT_FALSE(busy);
    }
    EXPECT_TRUE(observer.TryWriteLock("observer"));
    observer.ReleaseWriteLock();
    {
      ASSERT_TRUE(session.share().EnterMaintenance("cli"));
      MaintenanceGuard maintenance(session.share());
      EXPECT_EQ(observer.MaintenanceHolder(), "cli");
    }
    EXPECT_EQ(observer.MaintenanceHolder(), std::nullopt);
  }
  EXPECT_TRUE(observer.UsersInUse().empty());
}

TEST_F(ShareTest, ListingUsersReadsWithoutRegistering) {
  const std::string data = dir_.File("data.KPM");
  std::vector<ShareSlot> users;
  EXPECT_TRUE(ListShareUsers(data, &users));  // no share file yet: nobody
  EXPECT_TRUE(users.empty());
  EXPECT_FALSE(platform::FileSystem::Default().Exists(path_));

  auto a = OpenShare();
  auto b = OpenShare();
  a->RegisterUser("山田");
  b->RegisterUser("鈴木");
  ASSERT_TRUE(a->TryWriteLock("山田"));
  EXPECT_TRUE(ListShareUsers(data, &users));
  EXPECT_EQ(Names(users), (std::vector<std::string>{"0:山田", "1:鈴木", "1022:山田"}));

  // A listing opener can take nothing.
  CShare lister(platform::FileSystem::Default(), clock_);
  ASSERT_TRUE(lister.OpenToList(path_));
  EXPECT_EQ(lister.RegisterUser("x"), -1);
  EXPECT_FALSE(lister.TakeWriteLock(prompt_, "x"));
  EXPECT_FALSE(lister.EnterMaintenance("x"));
  EXPECT_EQ(clock_.pauses(), 0);
}

}  // namespace
}  // namespace kibako::app
