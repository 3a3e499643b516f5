// CShare: one opener's use of the share file beside a data file, which lists the users of the
// data file and carries its write lock and maintenance lock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/share_clock.h"
#include "app/share_file_layout.h"
#include "platform/file.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// One slot as read: `inUse` when its lock region is held through another open file (another
// process, or another CShare of this one); a slot this CShare holds is never in use.
struct ShareSlot {
  int slot = -1;
  std::string name;       // UTF-8, for display
  std::string nameCp932;  // as stored, at most kShareNameBytes
  bool inUse = false;
};

// The share file of one open data file, held for as long as the document has the data file
// open. All locks are byte-range locks that never wait; every lock this object holds is released
// by Close() or destruction, and by the end of the process.
//
// Read-only share mode: when the share file is read-only, the object keeps no file open,
// registers no slot and takes no lock; the write lock is granted at once, maintenance is never
// entered, and the slot list shows kReadOnlyUserName at slot kReadOnlyUserSlot as in use.
class CShare {
 public:
  // How long TakeWriteLock retries before it asks, and the pause between its attempts.
  static constexpr uint32_t kWriteLockWaitMs = 4000;
  static constexpr uint32_t kWriteLockRetryPauseMs = 10;

  explicit CShare(platform::FileSystem& fs = platform::FileSystem::Default(),
                  ShareClock& clock = ShareClock::Steady());
  ~CShare();
  CShare(const CShare&) = delete;
  CShare& operator=(const CShare&) = delete;

  // Opens the share file at sharePath (see SharePathOf). A missing file is created with
  // kNewShareFileSize zero bytes; an existing one is opened for reading and writing, whatever
  // its length. A read-only file gives read-only share mode. On failure nothing is open and the
  // failure is returned; this shows nothing (the caller shows "共有ファイルが開けません").
  platform::FileStatus Open(const std::string& sharePath);
  // Opens an existing share file for reading only, to list its users without being one: this
  // object then registers nothing and takes no lock (those calls fail at once). A missing file
  // fails with FileNotFound.
  platform::FileStatus OpenToList(const std::string& sharePath);
  // Releases every lock and closes the file.
  void Close();
  // True after a successful Open or OpenToList (also in read-only share mode) until Close.
  bool IsOpen() const { return file_ != nullptr || readOnlyShare_; }
  bool IsReadOnlyShare() const { return readOnlyShare_; }
  const std::string& path() const { return path_; }
  platform::FileSystem& fileSystem() { return fs_; }

  // Takes the first free user slot from 0 upward: locks its lock region, then writes the name
  // (UTF-8, stored as ShareNameFromUtf8) into it. Returns the slot, or -1 when no slot is free,
  // a lock or write fails, the file is not open or in read-only share mode. Called again while
  // registered, it rewrites the name in the slot it holds.
  int RegisterUser(std::string_view userName);
  // Releases the user slot (its name stays in the file).
  void UnregisterUser();
  // The slot this object holds, or -1.
  int OwnSlot() const { return ownSlot_; }

  // Slot `slot` (0 .. kShareSlotCount - 1; any other number reads as a free slot without a
  // name). Bytes missing from a short or damaged file read as zero.
  ShareSlot ReadSlot(int slot);
  // The slots 0 .. kWriteLockSlot in use, in slot order: the other users of the file, and the
  // name in the write lock slot while another opener is saving. This object's own slots are
  // never listed.
  std::vector<ShareSlot> UsersInUse();

  // One attempt at the write lock: locks the write lock slot's region and writes the writer's
  // name into it. True when held (at once in read-only share mode); false when busy or not open.
  bool TryWriteLock(std::string_view writerName);
  // The write lock as a save takes it: attempts for kWriteLockWaitMs (measured with the clock),
  // then asks "ファイル使用中" (もう一度実行 = Ok: another round; 作業中止 = Cancel: false, with
  // no further message). False at once when the file is not open or only opened to list.
  bool TakeWriteLock(platform::UserPrompt& prompt, std::string_view writerName);
  void ReleaseWriteLock();
  bool HoldsWriteLock() const { return holdsWriteLock_; }

  // Takes the maintenance lock: locks the maintenance slot's region, then writes the own name
  // into it. False when another opener holds it, a lock or write fails, the file is not open or
  // in read-only share mode.
  bool EnterMaintenance(std::string_view ownName);
  void LeaveMaintenance();
  bool HoldsMaintenance() const { return holdsMaintenance_; }
  // The name (UTF-8) of the other opener that holds the maintenance lock, or nullopt when none
  // does.
  std::optional<std::string> MaintenanceHolder();

 private:
  bool LockedElsewhere(int slot);
  bool WriteSlot(int slot, std::string_view userName);
  ShareSlot SlotFromBytes(int slot, const char* bytes, size_t size, bool inUse) const;

  platform::FileSystem& fs_;
  ShareClock& clock_;
  std::string path_;
  std::unique_ptr<platform::RandomFile> file_;
  bool readOnlyShare_ = false;
  bool listOnly_ = false;
  int ownSlot_ = -1;
  bool holdsWriteLock_ = false;
  bool holdsMaintenance_ = false;
};

}  // namespace kibako::app
