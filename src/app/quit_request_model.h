// The quit-request dialog ("終了の要請") as a model: how an exclusive operation obtains the
// maintenance lock, asking the other users of the data file to quit first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/share.h"
#include "platform/user_prompt.h"

namespace kibako::app {

// Use: Start(). When it returns Asking, the GUI shows the dialog (Caption(), the users() list
// beside Text(), the buttons NotifyLabel() and CancelLabel(), the notify button enabled by
// IsNotifyEnabled()), calls Tick() every kRelistIntervalMs, Notify() on 通知する and Cancel() on
// ｷｬﾝｾﾙ, and closes it when the state is Accepted (OK) or Cancelled. On Accepted the share holds
// the maintenance lock: the caller runs the operation and leaves maintenance afterwards (see
// MaintenanceGuard). On Cancelled the share holds no maintenance lock and the operation is
// abandoned. Messages go through the prompt given at construction.
class QuitRequestModel {
 public:
  static constexpr uint32_t kRelistIntervalMs = 4000;

  enum class State {
    Idle,       // Start() not called yet
    Asking,     // the dialog is shown, nobody notified yet
    Waiting,    // notified (maintenance held); waiting for the others to leave
    Accepted,   // maintenance held, nobody else left: run the operation
    Cancelled,  // abandoned
  };

  // `ownName` (UTF-8) is written into the maintenance slot.
  QuitRequestModel(CShare& share, std::string ownName, platform::UserPrompt& prompt);

  // Lists the other users. With none, enters maintenance at once (Accepted, no dialog shown;
  // when entering fails, "通知に失敗しました" and Cancelled); otherwise Asking.
  State Start();
  // 通知する: enters maintenance (Waiting); when that fails, "通知に失敗しました" and
  // Cancelled. Only in Asking; otherwise the state is returned unchanged.
  State Notify();
  // The timer's step: lists the users again; in Waiting with nobody listed, Accepted.
  State Tick();
  // ｷｬﾝｾﾙ (or the dialog closed): leaves maintenance when this model entered it; Cancelled.
  // Does nothing once Accepted or Cancelled.
  void Cancel();

  State state() const { return state_; }
  bool IsFinished() const { return state_ == State::Accepted || state_ == State::Cancelled; }
  bool IsNotifyEnabled() const { return state_ == State::Asking; }
  // The names (UTF-8) of the slots in use by other openers at the last listing, in slot order.
  const std::vector<std::string>& users() const { return users_; }

  static const char* Caption();
  static const char* Text();
  static const char* NotifyLabel();
  static const char* CancelLabel();

 private:
  void Relist();
  State EnterOrFail(State onSuccess);

  CShare& share_;
  std::string ownName_;
  platform::UserPrompt& prompt_;
  State state_ = State::Idle;
  bool enteredHere_ = false;
  std::vector<std::string> users_;
};

}  // namespace kibako::app
