#include "async/spawn.h"

#include <map>
#include <mutex>

#include "async/cancelled_error.h"
#include "log/debug_log.h"

namespace fw {

namespace {

// The prefixes of the detached tasks that run, each with its count.
std::mutex runningMutex;
std::map<std::string, int> running;

// Counts a detached task from its start to the destruction of its frame.
class RunningCount {
 public:
  explicit RunningCount(std::string name) : name_(std::move(name)) {
    const std::lock_guard lock(runningMutex);
    ++running[name_];
  }
  ~RunningCount() {
    const std::lock_guard lock(runningMutex);
    if (--running[name_] == 0) running.erase(name_);
  }
  RunningCount(const RunningCount&) = delete;
  RunningCount& operator=(const RunningCount&) = delete;

 private:
  std::string name_;
};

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
  const RunningCount counted(prefix);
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

int detachedTasksRunning() {
  const std::lock_guard lock(runningMutex);
  int count = 0;
  for (const auto& [name, n] : running) count += n;
  return count;
}

std::string detachedTaskNames() {
  const std::lock_guard lock(runningMutex);
  std::string names;
  for (const auto& [name, n] : running) names += (names.empty() ? "\"" : ", \"") + name + "\" x" + std::to_string(n);
  return names;
}

}  // namespace fw
