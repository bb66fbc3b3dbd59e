#pragma once

#include <async/broadcast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/sync/one_shot_timers.h"

namespace sync_testing {

// A clock that moves only when the test says, with the one-shot timers that run on it.
// The time is readable from any thread (the store's worker reads it too).
class ManualClock {
 public:
  explicit ManualClock(std::int64_t startMs = 1'700'000'000'000) : now_(startMs) {}

  std::int64_t nowMs() const { return now_.load(); }
  std::function<std::int64_t()> clock() const {
    return [this] { return now_.load(); };
  }

  app::OneShotTimers timers() {
    return [this](std::chrono::milliseconds delay, std::function<void()> fire) {
      auto timer = std::make_shared<Timer>(Timer{nowMs() + delay.count(), delay, std::move(fire), true});
      timers_.push_back(timer);
      return fw::Subscription([timer] { timer->live = false; });
    };
  }

  // The delays of the timers still waiting, in the order they were started.
  std::vector<std::chrono::milliseconds> pendingDelays() const {
    std::vector<std::chrono::milliseconds> delays;
    for (const auto& t : timers_)
      if (t->live) delays.push_back(t->delay);
    return delays;
  }
  std::size_t pendingCount() const { return pendingDelays().size(); }

  // Moves the clock on, firing every timer that comes due on the way, earliest first.
  void advance(std::chrono::milliseconds by) {
    const std::int64_t end = nowMs() + by.count();
    for (;;) {
      std::shared_ptr<Timer> next;
      for (const auto& t : timers_)
        if (t->live && t->dueMs <= end && (!next || t->dueMs < next->dueMs)) next = t;
      if (!next) break;
      now_ = std::max(nowMs(), next->dueMs);
      next->live = false;
      auto fire = next->fire;  // the callback may start new timers
      fire();
    }
    now_ = end;
    std::erase_if(timers_, [](const auto& t) { return !t->live; });
  }

 private:
  struct Timer {
    std::int64_t dueMs;
    std::chrono::milliseconds delay;
    std::function<void()> fire;
    bool live;
  };
  std::atomic<std::int64_t> now_;
  std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace sync_testing
