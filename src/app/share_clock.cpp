// The monotonic clock behind shared use.
#include "app/share_clock.h"

#include <chrono>
#include <thread>

namespace kibako::app {

namespace {

class SteadyClock final : public ShareClock {
 public:
  // Counts from steady_clock's epoch, which the standard keeps monotonic, so the elapsed time
  // TakeWriteLock measures cannot go negative when the system clock is changed.
  uint64_t NowMs() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  void Pause(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

// A single function-local instance, built on the first call with initialization that is
// thread-safe since C++11, and shared by every caller.
ShareClock& ShareClock::Steady() {
  static SteadyClock clock;
  return clock;
}

}  // namespace kibako::app
