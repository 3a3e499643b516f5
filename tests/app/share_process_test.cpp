// Shared use between real processes: each test forks a peer that acts on the same files on
// command, so that locks are held by another process exactly as another user's would be.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/quit_request_model.h"
#include "app/share.h"
#include "app/share_messages.h"
#include "app/share_poll.h"
#include "app/share_session.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace kibako::app {
namespace {

using platform::Answer;
using platform::OpenMode;
using storage::CKibFile;

// A child process that carries out one command per line and answers each with one line. It
// keeps none of the parent's open files, so it shares no lock with the parent.
class Peer {
 public:
  using Handler = std::function<std::string(const std::string&)>;

  explicit Peer(Handler handler) {
    int down[2];
    int up[2];
    // If either pipe cannot be made, pid_ stays -1, so started() reports false and no child
    // exists. The down pipe carries commands to the child and the up pipe carries its replies.
    if (pipe(down) != 0 || pipe(up) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child closes every descriptor from 3 upward except its own two pipe ends. This
      // includes the parent's end of the down pipe, so the child's ReadLine sees end of file once
      // the parent closes toChild_.
      const long maxFd = sysconf(_SC_OPEN_MAX);
      for (int fd = 3; fd < maxFd; ++fd) {
        if (fd != down[0] && fd != up[1]) close(fd);
      }
      std::string line;
      // The child answers one reply line per command line. It stops when the parent closes the
      // command pipe or when a reply cannot be written whole.
      while (ReadLine(down[0], &line)) {
        const std::string reply = handler(line) + "\n";
        if (write(up[1], reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) break;
      }
      // _exit ends the child at once, so it never returns into the rest of the test body and runs
      // no destructors or exit handlers of the copied process.
      _exit(0);
    }
    // The parent keeps only the write end of the down pipe and the read end of the up pipe.
    close(down[0]);
    close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
  }

  ~Peer() {
    // The command pipe is closed before waitpid so that the child's read ends and it exits;
    // waiting first would block forever. After Kill, pid_ is -1 and there is no second wait.
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  bool started() const { return pid_ > 0; }

  // Sends a command and waits for its answer; "<gone>" when the peer has ended.
  std::string Do(const std::string& command) {
    // Each command is one write of the whole line followed by one blocking read of one reply line.
    // A short write or an ended reply gives "<gone>".
    const std::string line = command + "\n";
    if (write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      return "<gone>";
    std::string reply;
    return ReadLine(fromChild_, &reply) ? reply : "<gone>";
  }

  // Ends the peer as a crash would: nothing of it gets to clean up.
  void Kill() {
    // SIGKILL lets no destructor of the child's CShare or CKibFile run, so anything it held can
    // only be freed by the process ending.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // The pipe is read one byte at a time, so nothing past the newline is consumed. A zero or
  // negative read returns false, with any partial line left in *line.
  static bool ReadLine(int fd, std::string* line) {
    line->clear();
    char c;
    for (;;) {
      const ssize_t n = read(fd, &c, 1);
      if (n <= 0) return false;
      if (c == '\n') return true;
      line->push_back(c);
    }
  }

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

// Slots become "slot:name" joined by commas; slots 0 鈴木 and 1022 山田 give "0:鈴木,1022:山田", and no
// slots give "".
std::string Join(const std::vector<ShareSlot>& slots) {
  std::string out;
  for (const ShareSlot& s : slots)
    out += (out.empty() ? "" : ",") + std::to_string(s.slot) + ":" + s.name;
  return out;
}

// Time moves only in Pause, 1 ms per ms paused. onPause gets the running count of pauses, so a
// test can act at an exact retry.
class FakeClock final : public ShareClock {
 public:
  uint64_t NowMs() override { return now_; }
  void Pause(uint32_t ms) override {
    now_ += ms;
    ++pauses_;
    if (onPause) onPause(pauses_);
  }
  std::function<void(int)> onPause;
  int pauses_ = 0;

 private:
  uint64_t now_ = 0;
};

// The commands a peer understands, over the data file of the fixture and its share file.
class SharedPeer : public Peer {
 public:
  // State holds unique_ptrs and so cannot be copied, while std::function needs a copyable
  // callable. The shared_ptr makes the lambda copyable and keeps one State across all commands in
  // the child.
  explicit SharedPeer(const std::string& dataPath)
      : Peer([dataPath, state = std::make_shared<State>()](const std::string& line) {
          return Run(dataPath, *state, line);
        }) {}

 private:
  struct State {
    platform::SilentPrompt prompt;
    std::unique_ptr<CShare> share;
    std::unique_ptr<CKibFile> file;
  };

  static std::string Run(const std::string& dataPath, State& st, const std::string& line) {
    std::istringstream in(line);
    std::string cmd, arg;
    in >> cmd;
    std::getline(in >> std::ws, arg);
    if (cmd == "open") {
      st.share = std::make_unique<CShare>();
      return st.share->Open(SharePathOf(dataPath)) ? "ok" : "fail";
    }
    if (cmd == "register") return std::to_string(st.share->RegisterUser(arg));
    if (cmd == "users") return Join(st.share->UsersInUse());
    if (cmd == "write") return st.share->TryWriteLock(arg) ? "held" : "busy";
    if (cmd == "unwrite") {
      st.share->ReleaseWriteLock();
      return "ok";
    }
    if (cmd == "maintain") return st.share->EnterMaintenance(arg) ? "held" : "busy";
    // "-" stands for no maintenance held by another opener.
    if (cmd == "holder") return st.share->MaintenanceHolder().value_or("-");
    if (cmd == "close") {
      // Dropping the CShare gives up whatever the peer held in the share file; the quit-request
      // test relies on this to end its wait.
      st.share.reset();
      return "ok";
    }
    if (cmd == "lock") {
      // Each "lock" opens a fresh CKibFile of the data file in the child, so the record lock
      // belongs to the child process.
      st.file = std::make_unique<CKibFile>(dataPath, OpenMode::ReadWrite, false, st.prompt);
      return st.file->Open() && st.file->LockRecord(static_cast<uint16_t>(std::stoi(arg))) ? "ok"
                                                                                           : "fail";
    }
    if (cmd == "unlock") {
      st.file->UnlockRecord();
      return "ok";
    }
    if (cmd == "add") {
      // Moving to record 0 before saving takes the peer off the record it locked; the poll test
      // relies on this as the lock's release.
      st.file->GoTo(0);
      storage::DataRecord r;
      r.title = arg;
      r.AddKeyword("key");
      return st.file->SaveCurrentTextBody(false, "body\r\n", r) ? "ok" : "fail";
    }
    return "?";
  }
};

class ShareProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CKibFile::CreateDataFile(dataPath_, prompt_)); }

  testing::TempDir dir_;
  std::string dataPath_ = dir_.File("data.KPM");
  testing::ScriptedPrompt prompt_;
  FakeClock clock_;
};

TEST_F(ShareProcessTest, TwoProcessesTakeDifferentSlotsAndSeeEachOther) {
  SharedPeer peer(dataPath_);
  ASSERT_TRUE(peer.started());
  ASSERT_EQ(peer.Do("open"), "ok");
  // The peer registers first and so takes slot 0, leaving slot 1 for this process.
  EXPECT_EQ(peer.Do("register 鈴木"), "0");
  CShare share;
  EXPECT_EQ(OpenSharedUse(share, dataPath_, "山田", prompt_), ShareOpenResult::Ready);
  EXPECT_EQ(share.OwnSlot(), 1);
  EXPECT_EQ(Join(share.UsersInUse()), "0:鈴木");
  // Each process lists only the other, while ListShareUsers lists both.
  EXPECT_EQ(peer.Do("users"), "1:山田");
  std::vector<ShareSlot> listed;
  EXPECT_TRUE(ListShareUsers(dataPath_, &listed));
  EXPECT_EQ(Join(listed), "0:鈴木,1:山田");
}

TEST_F(ShareProcessTest, WriteLockOfAnotherProcessIsWaitedForThenAskedAbout) {
  SharedPeer peer(dataPath_);
  ASSERT_EQ(peer.Do("open"), "ok");
  ASSERT_EQ(peer.Do("write 鈴木"), "held");
  CShare share(platform::FileSystem::Default(), clock_);
  ASSERT_TRUE(share.Open(SharePathOf(dataPath_)));
  // 1022 is the write lock slot, listed with the writer's name while it is held.
  EXPECT_EQ(Join(share.UsersInUse()), "1022:鈴木");

  prompt_.ExpectAsk(msg::kFileBusyText, Answer::Cancel);
  EXPECT_FALSE(share.TakeWriteLock(prompt_, "山田"));
  // One round of attempts is 400 pauses before the question is asked.
  EXPECT_EQ(clock_.pauses_, 400);

  // もう一度実行, and the other process finishes its save during the second round.
  prompt_.ExpectAsk(msg::kFileBusyText, Answer::Ok);
  clock_.onPause = [&](int n) {
    // The pause count runs on from the first call: 400 there, 400 for the second call's first
    // round before Ok, then the 25th pause of the next round, 825 in all.
    if (n == 400 + 400 + 25) {
      EXPECT_EQ(peer.Do("unwrite"), "ok");
    }
  };
  EXPECT_TRUE(share.TakeWriteLock(prompt_, "山田"));
  EXPECT_EQ(peer.Do("write 鈴木"), "busy");
  // While this process writes, the write lock slot shows its name and the peer cannot take it.
  EXPECT_EQ(peer.Do("users"), "1022:山田");
  share.ReleaseWriteLock();
  EXPECT_EQ(peer.Do("write 鈴木"), "held");
}

TEST_F(ShareProcessTest, MaintenanceOfAnotherProcessStopsTheOpenAndIsAwaited) {
  SharedPeer peer(dataPath_);
  ASSERT_EQ(peer.Do("open"), "ok");
  ASSERT_EQ(peer.Do("register 管理者"), "0");

  // A quit request from this process: the peer is listed, notified, and awaited.
  CShare share;
  ASSERT_EQ(OpenSharedUse(share, dataPath_, "山田", prompt_), ShareOpenResult::Ready);
  QuitRequestModel request(share, "山田", prompt_);
  // Asking because the peer is a registered user; the peer is the only one listed.
  ASSERT_EQ(request.Start(), QuitRequestModel::State::Asking);
  EXPECT_EQ(request.users(), std::vector<std::string>{"管理者"});
  ASSERT_EQ(request.Notify(), QuitRequestModel::State::Waiting);
  // Notify has entered maintenance, so the peer sees this process as its holder and cannot enter
  // maintenance itself.
  EXPECT_EQ(peer.Do("holder"), "山田");
  EXPECT_EQ(peer.Do("maintain 管理者"), "busy");
  EXPECT_EQ(request.Tick(), QuitRequestModel::State::Waiting);
  ASSERT_EQ(peer.Do("close"), "ok");
  // Once the peer's share is closed no other user remains and the wait ends as Accepted.
  EXPECT_EQ(request.Tick(), QuitRequestModel::State::Accepted);
  // Leaving maintenance here lets the peer take it in the second half.
  share.LeaveMaintenance();

  // The other way round: the peer's maintenance turns this process away at opening.
  ASSERT_EQ(peer.Do("open"), "ok");
  ASSERT_EQ(peer.Do("maintain 管理者"), "held");
  CShare late;
  EXPECT_EQ(OpenSharedUse(late, dataPath_, "鈴木", prompt_), ShareOpenResult::UnderMaintenance);
  EXPECT_EQ(prompt_.message_texts(),
            std::vector<std::string>{"管理者様によりメンテナンス中です。終了します。"});
}

TEST_F(ShareProcessTest, EverythingAProcessHeldIsFreeOnceItDies) {
  SharedPeer peer(dataPath_);
  ASSERT_EQ(peer.Do("open"), "ok");
  ASSERT_EQ(peer.Do("register 鈴木"), "0");
  ASSERT_EQ(peer.Do("write 鈴木"), "held");
  ASSERT_EQ(peer.Do("maintain 鈴木"), "held");
  CShare share(platform::FileSystem::Default(), clock_);
  ASSERT_TRUE(share.Open(SharePathOf(dataPath_)));
  // The peer's user slot and the write lock slot both carry its name.
  EXPECT_EQ(Join(share.UsersInUse()), "0:鈴木,1022:鈴木");
  EXPECT_EQ(share.MaintenanceHolder(), "鈴木");

  peer.Kill();
  // With no cleanup by the peer, its user slot, write lock and maintenance are all free once it
  // has died.
  EXPECT_EQ(Join(share.UsersInUse()), "");
  EXPECT_EQ(share.MaintenanceHolder(), std::nullopt);
  EXPECT_EQ(share.RegisterUser("山田"), 0);  // the dead user's slot, name and all, is reused
  EXPECT_EQ(share.ReadSlot(0).name, "山田");
  EXPECT_TRUE(share.TryWriteLock("山田"));
  EXPECT_TRUE(share.EnterMaintenance("山田"));
}

TEST_F(ShareProcessTest, PollSeesAnotherProcessesRecordsAndReleasedLock) {
  {
    // The writer is closed at the end of this scope, so the only record lock left is the peer's.
    CKibFile writer(dataPath_, OpenMode::ReadWrite, false, prompt_);
    ASSERT_TRUE(writer.Open());
    storage::DataRecord r;
    r.title = "first";
    r.AddKeyword("key");
    ASSERT_TRUE(writer.SaveCurrentTextBody(false, "body\r\n", r));
  }
  SharedPeer peer(dataPath_);
  ASSERT_EQ(peer.Do("lock 1"), "ok");
  CKibFile viewer(dataPath_, OpenMode::ReadWrite, false, prompt_);
  ASSERT_TRUE(viewer.Open());
  ASSERT_EQ(viewer.GoTo(1), 1);
  ASSERT_TRUE(viewer.CurrentInUseElsewhere());
  CShare share;
  ASSERT_TRUE(share.Open(SharePathOf(dataPath_)));
  int reloads = 0;
  // No bringToFront hook is given; the reload hook counts calls.
  SharePoll poll(share, prompt_, SharePollHooks{{}, [&] { ++reloads; }});

  // The lock is still held, so the poll reports nothing even though the record is shown as in use.
  SharePollResult r = poll.Poll(&viewer, true);
  EXPECT_FALSE(r.recordCountChanged);
  EXPECT_FALSE(r.lockReleased);
  EXPECT_EQ(reloads, 0);

  // Adding a record, the peer leaves record 1 and so releases its lock.
  ASSERT_EQ(peer.Do("add second"), "ok");
  // One poll reports both the new count and the released lock, and shows one message.
  r = poll.Poll(&viewer, true);
  EXPECT_TRUE(r.recordCountChanged);
  EXPECT_EQ(r.recordCount, 2);
  EXPECT_TRUE(r.lockReleased);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(prompt_.message_texts(), std::vector<std::string>{msg::kRecordLockReleased});
}

}  // namespace
}  // namespace kibako::app
