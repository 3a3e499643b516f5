// The instances' folder: publishing, listing, messages, stale and garbled entries, unsafe or
// vanished folders, and a full queue that refuses rather than waits.
#include "platform/instance_dir.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "support/temp_dir.h"

namespace kibako::platform {
namespace {

using testing::TempDir;

// Builds an entry with only title, path and order set; every other field keeps its default.
InstanceEntry Entry(const std::string& title, const std::string& path = "", int64_t order = 0) {
  InstanceEntry e;
  e.title = title;
  e.path = path;
  e.order = order;
  return e;
}

const InstanceEntry* Find(const std::vector<InstanceEntry>& list, const std::string& id) {
  for (const InstanceEntry& e : list) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

// lstat is used so that a symlink counts as existing on its own, whether or not its target exists.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A socket file that nobody is bound to any more: what a crashed instance leaves.
void MakeDeadSocket(const std::string& path) {
  // Binding a datagram socket creates the socket file. Closing the socket leaves the file behind
  // with nothing bound to it.
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most size-1 bytes are copied, so the zeroed address always keeps a terminating NUL.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
}

// A pid that belonged to a process which has ended (and been reaped).
int64_t DeadPid() {
  // The child is reaped before its pid is returned, so no process holds that pid at that moment.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Folder() is not created here; the first Publish makes it.
class InstanceDirTest : public ::testing::Test {
 protected:
  std::string Folder() const { return dir_.File("inst"); }
  TempDir dir_;
};

TEST_F(InstanceDirTest, PublishesListsAndCarriesMessagesBetweenInstances) {
  InstanceDir a(Folder());
  InstanceDir b(Folder());
  // `a` publishes a path and order 5; `b` publishes an untitled number and a minimized flag. The
  // listings below must return every one of these fields unchanged.
  ASSERT_TRUE(a.Publish(Entry("木箱の情報 PRO - /d/a.KPM(1/3)", "/d/a.KPM", 5)));
  InstanceEntry be = Entry("木箱の情報 PRO - 無題 02");
  be.untitledNumber = 2;
  be.minimized = true;
  ASSERT_TRUE(b.Publish(be));
  EXPECT_NE(a.id(), b.id());
  EXPECT_GE(a.socketFd(), 0);

  struct stat st;
  ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::vector<InstanceEntry> others = a.List(false);
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].id, b.id());
  // Both instances live in this test process, so each entry's pid is getpid().
  EXPECT_EQ(others[0].pid, ::getpid());
  EXPECT_EQ(others[0].title, "木箱の情報 PRO - 無題 02");
  EXPECT_EQ(others[0].untitledNumber, 2);
  EXPECT_TRUE(others[0].minimized);
  const std::vector<InstanceEntry> all = b.List();
  ASSERT_EQ(all.size(), 2u);
  ASSERT_NE(Find(all, a.id()), nullptr);
  EXPECT_EQ(Find(all, a.id())->path, "/d/a.KPM");
  EXPECT_EQ(Find(all, a.id())->order, 5);

  EXPECT_TRUE(b.Receive().empty());
  ASSERT_TRUE(a.Send(b.id(), "end-all"));
  ASSERT_TRUE(a.Send(b.id(), "activate"));
  const std::vector<InstanceMessage> got = b.Receive();
  ASSERT_EQ(got.size(), 2u);
  // Messages arrive in the order they were sent, each tagged with the sender's id.
  EXPECT_EQ(got[0].from, a.id());
  EXPECT_EQ(got[0].text, "end-all");
  EXPECT_EQ(got[1].text, "activate");
  EXPECT_TRUE(b.Receive().empty());

  // SendToOthers returns the number of instances it reached. Here that is 1, because `b` is
  // skipped.
  EXPECT_EQ(b.SendToOthers("x"), 1u);
  EXPECT_EQ(a.Receive().size(), 1u);
  EXPECT_TRUE(b.Receive().empty()) << "never to itself";
}

TEST_F(InstanceDirTest, AwkwardTitlesAndPathsSurviveTheEntryAndUpdatesReplaceIt) {
  InstanceDir a(Folder());
  InstanceDir b(Folder());
  ASSERT_TRUE(a.Publish(Entry("first")));
  ASSERT_TRUE(b.Publish(Entry("b")));
  const std::string title = "line\nbreak\\back\ttab\r end \\n";
  const std::string path = "/tmp/名前 with space/\\n.KPM";
  ASSERT_TRUE(a.Update(Entry(title, path, -7)));
  const std::vector<InstanceEntry> list = b.List(false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].title, title);
  EXPECT_EQ(list[0].path, path);
  EXPECT_EQ(list[0].order, -7);
}

TEST_F(InstanceDirTest, WithdrawnAndNeverPublishedInstances) {
  InstanceDir a(Folder());
  InstanceDir b(Folder());
  // Update refuses an instance that has never published, and Receive on it yields nothing.
  EXPECT_EQ(a.Update(Entry("x")).result, InstanceResult::NotPublished);
  EXPECT_TRUE(a.Receive().empty());
  EXPECT_TRUE(a.List().empty()) << "a missing folder lists nothing";
  ASSERT_TRUE(a.Publish(Entry("a")));
  ASSERT_TRUE(b.Publish(Entry("b")));
  const std::string bId = b.id();
  // Withdraw removes the entry and the socket file, so `a` can neither list nor reach `b`.
  b.Withdraw();
  EXPECT_FALSE(b.published());
  EXPECT_TRUE(a.List(false).empty());
  EXPECT_EQ(a.Send(bId, "x").result, InstanceResult::NotReachable);
  EXPECT_FALSE(Exists(Folder() + "/" + bId + ".sock"));
  // Publishing again keeps the id.
  ASSERT_TRUE(b.Publish(Entry("b again")));
  EXPECT_EQ(b.id(), bId);
  ASSERT_EQ(a.List(false).size(), 1u);
  // An instance without an entry may still send; the receiver sees no sender.
  InstanceDir loose(Folder());
  ASSERT_TRUE(loose.Send(a.id(), "hi"));
  const std::vector<InstanceMessage> got = a.Receive();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].from, "");
}

TEST_F(InstanceDirTest, EntriesOfDeadInstancesAreSkippedAndRemoved) {
  InstanceDir a(Folder());
  ASSERT_TRUE(a.Publish(Entry("a")));
  // A child publishes and dies without withdrawing.
  const pid_t child = ::fork();
  if (child == 0) {
    InstanceDir c(Folder());
    const bool ok = c.Publish(Entry("child")).ok();
    ::_exit(ok ? 0 : 1);  // no destructor: the entry stays behind as after a crash
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child's id carries its pid; its serial follows this process's at the fork.
  std::string childId;
  // Ids have the form "<pid>-<serial>". The child's entry is found by its pid prefix and the
  // ".entry" suffix, and substr removes those six suffix characters to get the id.
  for (const auto& f : std::filesystem::directory_iterator(Folder())) {
    const std::string name = f.path().filename().string();
    if (name.rfind(std::to_string(child) + "-", 0) == 0 && name.ends_with(".entry")) {
      childId = name.substr(0, name.size() - 6);
    }
  }
  ASSERT_FALSE(childId.empty());
  ASSERT_TRUE(Exists(Folder() + "/" + childId + ".entry"));

  // A live pid (ours) whose socket nobody is bound to: its pid was reused or it crashed early.
  const std::string unbound = std::to_string(::getpid()) + "-999";
  // The copied entry names this live process, and its serial is 999. Only the socket bound under
  // that id is dead, so the pid check alone cannot reject it.
  std::filesystem::copy_file(Folder() + "/" + a.id() + ".entry", Folder() + "/" + unbound + ".entry");
  MakeDeadSocket(Folder() + "/" + unbound + ".sock");
  // Leftovers without an entry.
  const std::string dead = std::to_string(DeadPid()) + "-3";
  MakeDeadSocket(Folder() + "/" + dead + ".sock");
  testing::WriteFileBytes(Folder() + "/" + dead + ".tmp", "half");

  // Listing skips all three kinds of leftover and deletes all six files checked below.
  EXPECT_TRUE(a.List(false).empty());
  for (const std::string& name : {childId + ".entry", childId + ".sock", unbound + ".entry", unbound + ".sock",
                                  dead + ".sock", dead + ".tmp"}) {
    EXPECT_FALSE(Exists(Folder() + "/" + name)) << name;
  }
  EXPECT_EQ(a.Send(childId, "x").result, InstanceResult::NotReachable);
}

TEST_F(InstanceDirTest, GarbledEntriesAreSkippedWithoutHarm) {
  InstanceDir a(Folder());
  ASSERT_TRUE(a.Publish(Entry("a")));
  const std::string me = std::to_string(::getpid());
  struct Case {
    const char* why;
    std::string bytes;
  };
  // Every case below keeps this process's pid in the file name, so the pid check passes and only
  // the file's contents decide. "pid not the file's" fails only because the pid written inside
  // differs from the name.
  const std::string good = "kibako-instance 1\npid " + me + "\ntitle t\n";
  const Case cases[] = {
      {"empty", ""},
      {"another header", "kibako-instance 9\npid " + me + "\ntitle t\n"},
      {"no pid", "kibako-instance 1\ntitle t\n"},
      {"no title", "kibako-instance 1\npid " + me + "\n"},
      {"pid not the file's", "kibako-instance 1\npid 1\ntitle t\n"},
      {"bad number", "kibako-instance 1\npid " + me + "\norder 12x\ntitle t\n"},
      {"bad escape", "kibako-instance 1\npid " + me + "\ntitle t\\q\n"},
      {"last line unterminated", "kibako-instance 1\npid " + me + "\ntitle t"},
      {"line without value", "kibako-instance 1\npid " + me + "\ntitle\n"},
      {"oversized", good + std::string(20000, 'x') + "\n"},
      {"binary", std::string("\0\xff\n\x01", 4)},
  };
  int serial = 100;
  for (const Case& c : cases) {
    // Each case gets its own id, with serials counting up from 100.
    testing::WriteFileBytes(Folder() + "/" + me + "-" + std::to_string(serial++) + ".entry", c.bytes);
  }
  // Things that must not block or be followed: a FIFO, a link, a folder; and foreign names.
  const std::string fifo = Folder() + "/" + me + "-200.entry";
  // Opening a FIFO for reading that has no writer can block. A FIFO named like an entry therefore
  // tests that List does not open it that way.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/etc/passwd", (Folder() + "/" + me + "-201.entry").c_str()), 0);
  ASSERT_EQ(::mkdir((Folder() + "/" + me + "-202.entry").c_str(), 0700), 0);
  testing::WriteFileBytes(Folder() + "/notes.entry", good);

  const std::vector<InstanceEntry> list = a.List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, a.id());
  EXPECT_TRUE(Exists(Folder() + "/notes.entry")) << "names we do not make are left alone";
  EXPECT_TRUE(Exists(fifo)) << "entries of live processes are never removed for being garbled";
}

TEST_F(InstanceDirTest, UnsafeMissingAndOverlongFolders) {
  testing::WriteFileBytes(dir_.File("file"), "x");
  // A plain file and a symlink to a real folder are both refused as the folder.
  EXPECT_EQ(InstanceDir(dir_.File("file")).Publish(Entry("a")).result, InstanceResult::UnsafeFolder);
  ASSERT_EQ(::mkdir(dir_.File("real").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(dir_.File("real").c_str(), dir_.File("link").c_str()), 0);
  EXPECT_EQ(InstanceDir(dir_.File("link")).Publish(Entry("a")).result, InstanceResult::UnsafeFolder);
  EXPECT_EQ(InstanceDir(dir_.File("no/such/parent")).Publish(Entry("a")).result, InstanceResult::NoFolder);
  // A 120-character folder name makes the socket path too long for sun_path in sockaddr_un.
  // Publish then fails with NameTooLong and leaves the instance unpublished.
  const std::string deep = dir_.File(std::string(120, 'd'));
  InstanceDir tooLong(deep);
  EXPECT_EQ(tooLong.Publish(Entry("a")).result, InstanceResult::NameTooLong);
  EXPECT_FALSE(tooLong.published());

  // A folder of ours that others could read is made private.
  ASSERT_EQ(::mkdir(Folder().c_str(), 0755), 0);
  InstanceDir a(Folder());
  ASSERT_TRUE(a.Publish(Entry("a")));
  struct stat st;
  ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(DescribeInstanceStatus({InstanceResult::NoSpace, ENOSPC}).empty());
}

TEST_F(InstanceDirTest, AFolderRemovedUnderTheProgramIsMadeAgainOnUpdate) {
  InstanceDir a(Folder());
  InstanceDir b(Folder());
  ASSERT_TRUE(a.Publish(Entry("a")));
  ASSERT_TRUE(b.Publish(Entry("b")));
  // The whole folder disappears while both instances are published. Each Update then makes the
  // folder and the instance's files again, and messaging works once more.
  std::filesystem::remove_all(Folder());
  EXPECT_TRUE(b.List().empty());
  ASSERT_TRUE(a.Update(Entry("a2")));
  ASSERT_TRUE(b.Update(Entry("b2")));
  const std::vector<InstanceEntry> list = a.List(false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].title, "b2");
  ASSERT_TRUE(a.Send(b.id(), "after"));
  const std::vector<InstanceMessage> got = b.Receive();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, "after");
}

TEST_F(InstanceDirTest, MessagesThatAreNotOursAndAddressesThatAreNoIds) {
  InstanceDir a(Folder());
  InstanceDir b(Folder());
  ASSERT_TRUE(a.Publish(Entry("a")));
  ASSERT_TRUE(b.Publish(Entry("b")));
  // None of these addresses has the "<pid>-<serial>" form with a nonzero pid, so each send fails
  // as NotReachable.
  for (const char* bad : {"", "../x", "abc", "12", "-1", "1-", "1-2/../3", "0-1"}) {
    EXPECT_EQ(a.Send(bad, "x").result, InstanceResult::NotReachable) << bad;
  }
  // kMaxInstanceMessageBytes is the largest message allowed: one byte more is TooLong.
  EXPECT_EQ(a.Send(b.id(), std::string(kMaxInstanceMessageBytes + 1, 'x')).result, InstanceResult::TooLong);
  EXPECT_TRUE(a.Send(b.id(), std::string(kMaxInstanceMessageBytes, 'x')));

  // Foreign datagrams on the socket are dropped.
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = Folder() + "/" + b.id() + ".sock";
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  // Only the last datagram has the shape Receive accepts: a "KIB1" header, a tab, an empty sender
  // and a tab. The others lack the header or the second tab, or carry a sender that is not an id,
  // so they are dropped.
  for (const std::string& raw : {std::string("hello"), std::string("KIB1\tno-tab"), std::string("KIB1\tevil/id\tx"),
                                 std::string("KIB1\t\tok")}) {
    ASSERT_EQ(::sendto(fd, raw.data(), raw.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address)),
              static_cast<ssize_t>(raw.size()));
  }
  ::close(fd);
  const std::vector<InstanceMessage> got = b.Receive();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text.size(), kMaxInstanceMessageBytes);
  EXPECT_EQ(got[1].text, "ok");
}

TEST_F(InstanceDirTest, AFullQueueRefusesInsteadOfWaiting) {
  InstanceDir a(Folder());
  InstanceDir b(Folder());
  ASSERT_TRUE(a.Publish(Entry("a")));
  ASSERT_TRUE(b.Publish(Entry("b")));
  InstanceStatus last;
  int sent = 0;
  // Sends continue until one fails, with up to 100000 sends of 1000 bytes each. The break skips
  // ++sent, so `sent` counts only accepted messages. If the 50th send fails, sent is 49.
  for (; sent < 100000; ++sent) {
    last = a.Send(b.id(), std::string(1000, 'q'));
    if (!last) break;
  }
  EXPECT_EQ(last.result, InstanceResult::Busy);
  // What was queued is still there, and the queue takes more once read.
  size_t read = 0;
  // Receive(1000) returns at most 1000 messages per call. Draining continues until a call returns
  // nothing.
  for (std::vector<InstanceMessage> m; !(m = b.Receive(1000)).empty();) read += m.size();
  EXPECT_EQ(read, static_cast<size_t>(sent));
  EXPECT_TRUE(a.Send(b.id(), "again"));
}

// Only EXPECT is used in this test, so the restore loop at the end always runs and the saved
// variables come back.
TEST_F(InstanceDirTest, DefaultFolderFollowsTheEnvironment) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  Saved saved[] = {{"KIBAKO_INSTANCE_DIR", {}}, {"KIBAKO_CONFIG_HOME", {}}, {"XDG_RUNTIME_DIR", {}}, {"TMPDIR", {}}};
  for (Saved& s : saved) {
    if (const char* v = std::getenv(s.name)) s.value = v;
  }
  ::unsetenv("KIBAKO_INSTANCE_DIR");
  ::unsetenv("KIBAKO_CONFIG_HOME");
  ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  // With no own folder and no config home, the folder is "kibako-instances" under XDG_RUNTIME_DIR.
  EXPECT_EQ(InstanceDir::DefaultFolder(), dir_.path() + "/kibako-instances");
  ::setenv("KIBAKO_CONFIG_HOME", "/x/one", 1);
  const std::string one = InstanceDir::DefaultFolder();
  ::setenv("KIBAKO_CONFIG_HOME", "/x/two", 1);
  const std::string two = InstanceDir::DefaultFolder();
  EXPECT_NE(one, two);
  // Each config home gets its own folder, named "kibako-instances-" plus a part that differs
  // between "/x/one" and "/x/two".
  EXPECT_EQ(one.rfind(dir_.path() + "/kibako-instances-", 0), 0u) << one;
  ::unsetenv("KIBAKO_CONFIG_HOME");
  ::setenv("XDG_RUNTIME_DIR", dir_.File("missing").c_str(), 1);
  ::setenv("TMPDIR", "/var/tmp", 1);
  // A runtime directory that does not exist is passed over. The folder then goes under TMPDIR and
  // is named with the effective uid.
  EXPECT_EQ(InstanceDir::DefaultFolder(), "/var/tmp/kibako-instances-" + std::to_string(::geteuid()));
  ::setenv("KIBAKO_INSTANCE_DIR", "/own", 1);
  // KIBAKO_INSTANCE_DIR is used as it stands and takes precedence over every other variable.
  EXPECT_EQ(InstanceDir::DefaultFolder(), "/own");
  for (const Saved& s : saved) {
    if (s.value) {
      ::setenv(s.name, s.value->c_str(), 1);
    } else {
      ::unsetenv(s.name);
    }
  }
}

}  // namespace
}  // namespace kibako::platform
