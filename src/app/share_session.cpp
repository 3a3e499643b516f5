// Opening shared use, and the scoped registration and locks.
#include "app/share_session.h"

#include "app/share_messages.h"

namespace kibako::app {

ShareOpenResult OpenSharedUse(CShare& share, const std::string& dataFilePath,
                              std::string_view userName, platform::UserPrompt& prompt) {
  // The path is looked up through the share's own file system so that the lookup and the open see
  // the same files; Close after a failed Open leaves the share closed, as on every non-Ready
  // result.
  if (!share.Open(SharePathOf(dataFilePath, share.fileSystem()))) {
    share.Close();
    prompt.Message(platform::MessageKind::Error, msg::kShareFileCannotOpen);
    return ShareOpenResult::CannotOpen;
  }
  // A full user table is not checked here: without a free slot the file is simply used
  // unregistered.
  if (!share.IsReadOnlyShare()) share.RegisterUser(userName);
  if (std::optional<std::string> holder = share.MaintenanceHolder()) {
    // Leaving at once frees the slot for the maintainer, who waits for everybody to go.
    share.Close();
    prompt.Message(platform::MessageKind::Warning, *holder + msg::kUnderMaintenanceSuffix);
    return ShareOpenResult::UnderMaintenance;
  }
  return ShareOpenResult::Ready;
}

// share_ is declared before result_, so it is fully built before OpenSharedUse runs on it in the
// initializer list.
ShareSession::ShareSession(const std::string& dataFilePath, std::string_view userName,
                           platform::UserPrompt& prompt, platform::FileSystem& fs,
                           ShareClock& clock)
    : share_(fs, clock),
      userName_(userName),
      result_(OpenSharedUse(share_, dataFilePath, userName, prompt)) {}

// held_ records whether TakeWriteLock succeeded, so the destructor releases only a lock that this
// guard took.
WriteLockGuard::WriteLockGuard(CShare& share, platform::UserPrompt& prompt,
                               std::string_view writerName)
    : share_(share), held_(share.TakeWriteLock(prompt, writerName)) {}

WriteLockGuard::~WriteLockGuard() {
  if (held_) share_.ReleaseWriteLock();
}

platform::FileStatus ListShareUsers(const std::string& dataFilePath, std::vector<ShareSlot>* users,
                                    platform::FileSystem& fs) {
  // Cleared first, so that every return, the failing ones included, leaves no entries from an
  // earlier call.
  users->clear();
  const std::string path = SharePathOf(dataFilePath, fs);
  // A missing share file returns a default (successful) status with an empty list, without opening
  // anything.
  if (!fs.Exists(path)) return {};
  CShare share(fs);
  if (platform::FileStatus s = share.OpenToList(path); !s) return s;
  *users = share.UsersInUse();
  return {};
}

}  // namespace kibako::app
