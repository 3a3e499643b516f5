// The share file: registration, the user list, the write lock and the maintenance lock.
#include "app/share.h"

#include <cerrno>

#include "app/share_messages.h"
#include "platform/cp932.h"

namespace kibako::app {

using platform::FileErrorCause;
using platform::FileStatus;
using platform::OpenMode;

CShare::CShare(platform::FileSystem& fs, ShareClock& clock) : fs_(fs), clock_(clock) {}

CShare::~CShare() { Close(); }

FileStatus CShare::Open(const std::string& sharePath) {
  Close();
  path_ = sharePath;
  if (fs_.IsReadOnly(sharePath)) {
    readOnlyShare_ = true;
    return {};
  }
  FileStatus s;
  if (!fs_.Exists(sharePath)) {
    // Exclusive creation: two openers arriving together must not truncate each other's slots.
    file_ = fs_.Open(sharePath, OpenMode::CreateNew, &s);
    if (file_) {
      // Sized by extension rather than by writing zeros, so that a slot another opener has
      // already registered in the new file is never overwritten.
      uint64_t size = 0;
      s = file_->Size(&size);
      if (s && size < kNewShareFileSize) s = file_->Truncate(kNewShareFileSize);
      if (!s) file_.reset();
      return s;
    }
    if (s.error_number() != EEXIST) return s;
  }
  file_ = fs_.Open(sharePath, OpenMode::ReadWrite, &s);
  if (file_) return {};
  if (fs_.IsReadOnly(sharePath)) {
    readOnlyShare_ = true;
    return {};
  }
  return s;
}

FileStatus CShare::OpenToList(const std::string& sharePath) {
  Close();
  path_ = sharePath;
  FileStatus s;
  file_ = fs_.Open(sharePath, OpenMode::Read, &s);
  listOnly_ = file_ != nullptr;
  return s;
}

void CShare::Close() {
  // Closing the file releases every lock taken through it.
  file_.reset();
  readOnlyShare_ = false;
  listOnly_ = false;
  ownSlot_ = -1;
  holdsWriteLock_ = false;
  holdsMaintenance_ = false;
}

bool CShare::LockedElsewhere(int slot) {
  return file_ && file_->IsRangeLockedElsewhere(ShareLockOffset(slot), kShareLockSize);
}

bool CShare::WriteSlot(int slot, std::string_view userName) {
  const std::string bytes = EncodeShareSlot(ShareNameFromUtf8(userName));
  return static_cast<bool>(file_->WriteAt(ShareSlotOffset(slot), bytes.data(), bytes.size()));
}

ShareSlot CShare::SlotFromBytes(int slot, const char* bytes, size_t size, bool inUse) const {
  ShareSlot s;
  s.slot = slot;
  s.inUse = inUse;
  s.nameCp932 = DecodeShareSlotName(bytes, size);
  s.name = platform::Cp932ToUtf8(s.nameCp932);
  return s;
}

int CShare::RegisterUser(std::string_view userName) {
  if (!file_ || listOnly_) return -1;
  if (ownSlot_ >= 0) return WriteSlot(ownSlot_, userName) ? ownSlot_ : -1;
  for (int slot = 0; slot < kUserSlotCount; ++slot) {
    if (LockedElsewhere(slot)) continue;
    // The lock comes before the name: of two openers that found the same slot free, only the
    // one that got the lock may write its name there.
    const FileStatus s = file_->LockRange(ShareLockOffset(slot), kShareLockSize);
    if (!s) {
      if (s.cause() == FileErrorCause::LockViolation) continue;
      return -1;
    }
    if (!WriteSlot(slot, userName)) {
      file_->UnlockRange(ShareLockOffset(slot), kShareLockSize);
      return -1;
    }
    ownSlot_ = slot;
    return slot;
  }
  return -1;
}

void CShare::UnregisterUser() {
  if (file_ && ownSlot_ >= 0) file_->UnlockRange(ShareLockOffset(ownSlot_), kShareLockSize);
  ownSlot_ = -1;
}

ShareSlot CShare::ReadSlot(int slot) {
  if (readOnlyShare_ && slot == kReadOnlyUserSlot) {
    return SlotFromBytes(slot, kReadOnlyUserName, sizeof kReadOnlyUserName - 1, true);
  }
  char bytes[kShareNameBytes] = {};
  size_t got = 0;
  if (!file_ || slot < 0 || slot >= kShareSlotCount ||
      !file_->ReadAt(ShareSlotOffset(slot), bytes, sizeof bytes, &got)) {
    return SlotFromBytes(slot, bytes, 0, false);
  }
  return SlotFromBytes(slot, bytes, got, LockedElsewhere(slot));
}

std::vector<ShareSlot> CShare::UsersInUse() {
  std::vector<ShareSlot> users;
  if (readOnlyShare_) {
    users.push_back(ReadSlot(kReadOnlyUserSlot));
    return users;
  }
  if (!file_) return users;
  for (int slot = 0; slot <= kWriteLockSlot; ++slot) {
    if (!LockedElsewhere(slot)) continue;
    ShareSlot s = ReadSlot(slot);
    s.inUse = true;  // as found by the test above, even if the lock went away since
    users.push_back(std::move(s));
  }
  return users;
}

bool CShare::TryWriteLock(std::string_view writerName) {
  if (holdsWriteLock_) return true;
  if (readOnlyShare_) {
    holdsWriteLock_ = true;
    return true;
  }
  if (!file_ || listOnly_ || !file_->LockRange(ShareLockOffset(kWriteLockSlot), kShareLockSize)) {
    return false;
  }
  // The writer's name only tells the others who writes; the lock alone decides, so a failed
  // write of the name does not undo it.
  WriteSlot(kWriteLockSlot, writerName);
  holdsWriteLock_ = true;
  return true;
}

bool CShare::TakeWriteLock(platform::UserPrompt& prompt, std::string_view writerName) {
  if (!IsOpen() || listOnly_) return false;
  for (;;) {
    // The lock is never waited on inside the system: attempts are repeated with a short pause
    // until the time is up.
    const uint64_t start = clock_.NowMs();
    for (;;) {
      if (TryWriteLock(writerName)) return true;
      if (clock_.NowMs() - start >= kWriteLockWaitMs) break;
      clock_.Pause(kWriteLockRetryPauseMs);
    }
    platform::Question question;
    question.caption = msg::kFileBusyCaption;
    question.text = msg::kFileBusyText;
    question.buttons = platform::Buttons::OkCancel;
    question.defaultAnswer = platform::Answer::Ok;
    question.labels = {msg::kFileBusyRetry, msg::kFileBusyGiveUp};
    if (prompt.Ask(question) != platform::Answer::Ok) return false;
  }
}

void CShare::ReleaseWriteLock() {
  if (holdsWriteLock_ && file_) file_->UnlockRange(ShareLockOffset(kWriteLockSlot), kShareLockSize);
  holdsWriteLock_ = false;
}

bool CShare::EnterMaintenance(std::string_view ownName) {
  if (!file_ || listOnly_) return false;
  if (holdsMaintenance_) return true;
  if (!file_->LockRange(ShareLockOffset(kMaintenanceSlot), kShareLockSize)) return false;
  if (!WriteSlot(kMaintenanceSlot, ownName)) {
    file_->UnlockRange(ShareLockOffset(kMaintenanceSlot), kShareLockSize);
    return false;
  }
  holdsMaintenance_ = true;
  return true;
}

void CShare::LeaveMaintenance() {
  if (holdsMaintenance_ && file_)
    file_->UnlockRange(ShareLockOffset(kMaintenanceSlot), kShareLockSize);
  holdsMaintenance_ = false;
}

std::optional<std::string> CShare::MaintenanceHolder() {
  if (!LockedElsewhere(kMaintenanceSlot)) return std::nullopt;
  return ReadSlot(kMaintenanceSlot).name;
}

}  // namespace kibako::app
