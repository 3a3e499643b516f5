// The running instances of the program: a private folder where each main window publishes an
// entry (title, file, stacking stamp) and receives short messages on a Unix datagram socket.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kibako::platform {

// What a main window tells the other instances about itself.
struct InstanceEntry {
  // "<pid>-<n>": names the entry file and the socket; unique among the live instances. Filled in
  // by InstanceDir (an id in an entry handed to Publish or Update is ignored).
  std::string id;
  int64_t pid = 0;
  std::string title;       // the window title, UTF-8
  std::string path;        // the document's file; empty while untitled
  int untitledNumber = 0;  // the n of the untitled name "無題 %02d" while untitled, else 0
  int64_t order = 0;       // stacking stamp: the larger, the nearer the top
  bool minimized = false;
};

// One message taken from this instance's socket.
struct InstanceMessage {
  std::string from;  // the sender's id as it gave it ("" when it has no entry)
  std::string text;
};

enum class InstanceResult {
  Ok,
  NoFolder,      // the folder is missing and cannot be made (its parent is missing, no rights)
  UnsafeFolder,  // the path exists but is no private folder of this user (owner, kind)
  NameTooLong,   // the socket's path does not fit a Unix socket address
  NoSpace,       // the file system is full (or out of inodes)
  NotPublished,  // the call needs this instance's own entry
  NotReachable,  // the addressee is gone (its entry has been cleaned) or the id is malformed
  Busy,          // the addressee's queue is full; nothing was sent
  TooLong,       // the message exceeds kMaxInstanceMessageBytes
  Failed,        // any other system error (errorNumber says which)
};

struct InstanceStatus {
  InstanceResult result = InstanceResult::Ok;
  int errorNumber = 0;
  bool ok() const { return result == InstanceResult::Ok; }
  explicit operator bool() const { return ok(); }
};

// A short English description for logs and test failures.
std::string DescribeInstanceStatus(const InstanceStatus& status);

inline constexpr size_t kMaxInstanceMessageBytes = 2048;

// One instance's view of the folder. Nothing here ever waits: sockets are non-blocking, entry
// files are opened without following links and without blocking, and a stale or garbled entry
// is skipped (and removed when its process is gone).
class InstanceDir {
 public:
  // `folder` is the instances' folder (see DefaultFolder); it is made (mode 0700) on Publish.
  explicit InstanceDir(std::string folder);
  ~InstanceDir();  // withdraws
  InstanceDir(const InstanceDir&) = delete;
  InstanceDir& operator=(const InstanceDir&) = delete;

  // The folder of this user's instances: $KIBAKO_INSTANCE_DIR when set; otherwise
  // "kibako-instances" under $XDG_RUNTIME_DIR, or "kibako-instances-<uid>" under $TMPDIR (or
  // /tmp) when there is no runtime folder. A settings home of its own ($KIBAKO_CONFIG_HOME) gets
  // a folder of its own, so that programs with separate settings never meet.
  static std::string DefaultFolder();

  const std::string& folder() const { return folder_; }
  // This instance's id; empty until the first Publish.
  const std::string& id() const { return id_; }
  bool published() const { return socketFd_ >= 0; }
  // The receiving socket for a read notifier; -1 when not published. Publish and Update may
  // replace it (when the folder was removed under the program): ask again after them.
  int socketFd() const { return socketFd_; }

  // Makes the folder when missing, binds this instance's socket and writes its entry. Publishing
  // again replaces the entry (as Update).
  InstanceStatus Publish(const InstanceEntry& entry);
  // Rewrites the entry; when the folder or the socket has vanished, publishes afresh.
  InstanceStatus Update(const InstanceEntry& entry);
  // Removes the entry and the socket. Harmless when not published.
  void Withdraw();

  // The live instances (this one included when `includeSelf`), in no particular order. Entries
  // of processes that are gone are removed on the way; unreadable ones are skipped.
  std::vector<InstanceEntry> List(bool includeSelf = true);

  // Sends `text` to the instance `toId` without waiting.
  InstanceStatus Send(const std::string& toId, std::string_view text);
  // Sends `text` to every other live instance; returns how many took it.
  size_t SendToOthers(std::string_view text);
  // The messages waiting on this instance's socket (at most `limit`), oldest first; never waits.
  // Datagrams that are not this program's messages are dropped.
  std::vector<InstanceMessage> Receive(size_t limit = 64);

 private:
  InstanceStatus EnsureFolder();
  InstanceStatus BindSocket();
  InstanceStatus WriteEntry(const InstanceEntry& entry);
  bool SocketStillOurs() const;
  void CloseSocket();
  std::string PathOf(const std::string& id, const char* suffix) const;
  void RemoveInstanceFiles(const std::string& id);

  std::string folder_;
  std::string id_;
  int socketFd_ = -1;
  uint64_t socketInode_ = 0;
};

}  // namespace kibako::platform
