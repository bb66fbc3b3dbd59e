#include "async/spawn.h"

#include "async/cancelled_error.h"
#include "log/debug_log.h"

namespace fw {

namespace {

// An eager coroutine that owns itself: its frame goes when it finishes.
struct Detached {
  struct promise_type {
    Detached get_return_object() const noexcept { return {}; }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept {}
  };
};

Detached runDetached(Task<void> task, std::string prefix) {
  try {
    co_await std::move(task);
  } catch (const CancelledError&) {
  } catch (const std::exception& e) {
    debugLog(prefix, e.what());
  } catch (...) {
    debugLog(prefix, "unknown failure");
  }
}

}  // namespace

void spawn(Task<void> task, std::string prefix) { runDetached(std::move(task), std::move(prefix)); }

}  // namespace fw
