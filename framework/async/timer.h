#pragma once

#include <chrono>
#include <functional>

namespace fw {

// A one-shot or periodic timer on the main loop, owned by this handle: destroying or
// cancelling the handle guarantees the callback never runs again.
class Timer {
 public:
  Timer() = default;
  static Timer oneShot(std::chrono::milliseconds delay, std::function<void()> callback);
  static Timer periodic(std::chrono::milliseconds interval, std::function<void()> callback);

  Timer(Timer&& other) noexcept;
  Timer& operator=(Timer&& other) noexcept;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  void cancel();
  bool active() const;

 private:
  struct State;
  Timer(std::chrono::milliseconds delay, std::function<void()> callback, bool repeat);
  State* state_ = nullptr;
};

}  // namespace fw
