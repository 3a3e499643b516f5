// The time source and the pause of the write lock's retries, replaceable so that tests need not
// wait.
#pragma once

#include <cstdint>

namespace kibako::app {

class ShareClock {
 public:
  virtual ~ShareClock() = default;
  // Milliseconds from an arbitrary start; never goes back.
  virtual uint64_t NowMs() = 0;
  // Waits about `ms` milliseconds (a fake may just advance its time).
  virtual void Pause(uint32_t ms) = 0;

  // The process's monotonic clock, pausing with a real sleep.
  static ShareClock& Steady();
};

}  // namespace kibako::app
