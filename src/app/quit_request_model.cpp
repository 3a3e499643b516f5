// The quit-request dialog's steps.
#include "app/quit_request_model.h"

#include "app/share_messages.h"

namespace kibako::app {

QuitRequestModel::QuitRequestModel(CShare& share, std::string ownName, platform::UserPrompt& prompt)
    : share_(share), ownName_(std::move(ownName)), prompt_(prompt) {}

const char* QuitRequestModel::Caption() { return msg::kQuitRequestCaption; }
const char* QuitRequestModel::Text() { return msg::kQuitRequestText; }
const char* QuitRequestModel::NotifyLabel() { return msg::kQuitRequestNotify; }
const char* QuitRequestModel::CancelLabel() { return msg::kQuitRequestCancel; }

// The list is rebuilt each time, so users() reflects only the latest listing.
void QuitRequestModel::Relist() {
  users_.clear();
  for (const ShareSlot& slot : share_.UsersInUse()) users_.push_back(slot.name);
}

QuitRequestModel::State QuitRequestModel::EnterOrFail(State onSuccess) {
  // Whether the lock was already held is read before entering, so enteredHere_ is true only when
  // this call took it; Cancel relies on that to release only its own lock.
  const bool heldBefore = share_.HoldsMaintenance();
  if (share_.EnterMaintenance(ownName_)) {
    enteredHere_ = !heldBefore;
    state_ = onSuccess;
  } else {
    prompt_.Message(platform::MessageKind::Warning, msg::kNotifyFailed);
    state_ = State::Cancelled;
  }
  return state_;
}

QuitRequestModel::State QuitRequestModel::Start() {
  // Only the first call from Idle does anything; later calls just report the state.
  if (state_ != State::Idle) return state_;
  Relist();
  if (users_.empty()) return EnterOrFail(State::Accepted);
  state_ = State::Asking;
  return state_;
}

QuitRequestModel::State QuitRequestModel::Notify() {
  if (state_ != State::Asking) return state_;
  return EnterOrFail(State::Waiting);
}

QuitRequestModel::State QuitRequestModel::Tick() {
  // In Asking, Tick only refreshes the list; Accepted is reached only from Waiting, the one state
  // in which this model holds the lock.
  if (state_ != State::Asking && state_ != State::Waiting) return state_;
  Relist();
  if (state_ == State::Waiting && users_.empty()) state_ = State::Accepted;
  return state_;
}

void QuitRequestModel::Cancel() {
  if (IsFinished()) return;
  // Only a maintenance lock this dialog took is given up; one held before it is not its own.
  if (state_ == State::Waiting && enteredHere_) share_.LeaveMaintenance();
  state_ = State::Cancelled;
}

}  // namespace kibako::app
