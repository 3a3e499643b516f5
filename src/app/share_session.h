// Opening shared use for a data file, and scoped holders of a registration, the write lock and
// the maintenance lock, for the document and the command-line tool alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/share.h"
#include "platform/file.h"
#include "platform/user_prompt.h"

namespace kibako::app {

enum class ShareOpenResult {
  Ready,       // open (registered unless in read-only share mode)
  CannotOpen,  // "共有ファイルが開けません" shown; the data file must not be opened
  UnderMaintenance,  // holder + "様によりメンテナンス中です。終了します。" shown; the window closes
};

// The shared-use steps of opening a data file, after the user name is known (see
// ObtainUserName): opens the share file beside dataFilePath (SharePathOf), registers userName
// (UTF-8) unless in read-only share mode, and checks that no other opener holds the file for
// maintenance. On CannotOpen and UnderMaintenance `share` is left closed. No free slot is not a
// failure: the file is used unregistered (OwnSlot() is -1).
ShareOpenResult OpenSharedUse(CShare& share, const std::string& dataFilePath,
                              std::string_view userName, platform::UserPrompt& prompt);

// A registration for as long as the object lives: OpenSharedUse on construction, Close on
// destruction. For tools that write into a data file as one of its users.
class ShareSession {
 public:
  ShareSession(const std::string& dataFilePath, std::string_view userName,
               platform::UserPrompt& prompt,
               platform::FileSystem& fs = platform::FileSystem::Default(),
               ShareClock& clock = ShareClock::Steady());
  ~ShareSession() = default;  // the share closes with it, releasing its slot and locks
  ShareSession(const ShareSession&) = delete;
  ShareSession& operator=(const ShareSession&) = delete;

  ShareOpenResult result() const { return result_; }
  bool ok() const { return result_ == ShareOpenResult::Ready; }
  CShare& share() { return share_; }
  const std::string& userName() const { return userName_; }

 private:
  CShare share_;
  std::string userName_;
  ShareOpenResult result_;
};

// The write lock for one save: CShare::TakeWriteLock on construction (retries, then the
// "ファイル使用中" question), released on destruction when it was taken.
class WriteLockGuard {
 public:
  WriteLockGuard(CShare& share, platform::UserPrompt& prompt, std::string_view writerName);
  ~WriteLockGuard();
  WriteLockGuard(const WriteLockGuard&) = delete;
  WriteLockGuard& operator=(const WriteLockGuard&) = delete;

  // False when the user gave up (作業中止) or the share is not open: the save must fail
  // without a further message.
  bool held() const { return held_; }
  explicit operator bool() const { return held_; }

 private:
  CShare& share_;
  bool held_;
};

// Leaves maintenance on destruction when `share` holds it: wraps an exclusive operation after
// QuitRequestModel reached Accepted.
class MaintenanceGuard {
 public:
  explicit MaintenanceGuard(CShare& share) : share_(share) {}
  ~MaintenanceGuard() { share_.LeaveMaintenance(); }
  MaintenanceGuard(const MaintenanceGuard&) = delete;
  MaintenanceGuard& operator=(const MaintenanceGuard&) = delete;

 private:
  CShare& share_;
};

// The users of a data file, listed without registering (the share file is only read): the
// slots in use in slot order, as CShare::UsersInUse gives them. A missing share file lists
// nobody and succeeds; a read-only share file is read like any other.
platform::FileStatus ListShareUsers(const std::string& dataFilePath, std::vector<ShareSlot>* users,
                                    platform::FileSystem& fs = platform::FileSystem::Default());

}  // namespace kibako::app
