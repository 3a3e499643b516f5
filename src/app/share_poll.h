// The periodic look at the other users of a data file, which every window takes every
// kIntervalMs: new records, a released record lock, and a request to quit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/share.h"
#include "platform/user_prompt.h"
#include "storage/kib_file.h"

namespace kibako::app {

// What the window does for the poll; each hook may be empty.
struct SharePollHooks {
  // Brings the window to the front; called before each message the poll shows.
  std::function<void()> bringToFront;
  // Reads the current record again and shows it (with its placeholder body when it is
  // encrypted); called right after the lock-release message.
  std::function<void()> reloadCurrentRecord;
};

// What one poll found.
struct SharePollResult {
  // The record count re-read from the index file (data-file mode only), and whether it differs
  // from the count before.
  bool recordCountChanged = false;
  uint16_t recordCount = 0;
  // The current record was shown as in use by another user and is free now: the message was
  // shown and reloadCurrentRecord called. Without that hook the caller reloads.
  bool lockReleased = false;
  // Another user holds the file for maintenance: the request to quit was shown with this name.
  std::optional<std::string> maintenanceHolder;

  bool ShowedMessage() const { return lockReleased || maintenanceHolder.has_value(); }
};

// The GUI calls Poll() from a timer every kIntervalMs and stops the timer while Poll runs, as
// its messages are modal. Poll never waits on a lock.
class SharePoll {
 public:
  static constexpr uint32_t kIntervalMs = 5000;

  SharePoll(CShare& share, platform::UserPrompt& prompt, SharePollHooks hooks = {});

  // `file`: the open data file, or null in text-file mode. `currentShownInUse`: the window
  // shows the current record as in use by another user. The steps, in order:
  //   1. data-file mode: the record count is re-read from the index file's length;
  //   2. when the current record was shown in use and its entry is no longer locked elsewhere:
  //      bring to front, "データのロックが解除されました。最新データを読み込みます", reload;
  //   3. when another opener holds the maintenance lock: bring to front, and the question
  //      "終了要請" (Ok only) with the holder's name + "様からのメッセージです" and the request
  //      to quit. The window stays open; the request comes again at every poll while the
  //      maintenance lasts.
  SharePollResult Poll(storage::CKibFile* file, bool currentShownInUse);

 private:
  void BringToFront();

  CShare& share_;
  platform::UserPrompt& prompt_;
  SharePollHooks hooks_;
};

}  // namespace kibako::app
