#pragma once

#include <async/completer.h>
#include <async/run_sync.h>
#include <async/task.h>
#include <glib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace state_test {

// Runs the loop until nothing is ready any more: every posted flush, delivery and rebuild
// has run. Bounded, so a loop that keeps itself busy fails the test instead of hanging.
inline bool settle() {
  return fw::runLoopUntil([] { return !g_main_context_pending(nullptr); }, std::chrono::seconds(5));
}

// Sets a flag when the coroutine frame that holds it is destroyed.
struct FrameProbe {
  std::shared_ptr<bool> destroyed;
  ~FrameProbe() { *destroyed = true; }
};

// A task that ends when the test completes its gate.
inline fw::Task<int> awaitGate(fw::Completer<int> gate, std::shared_ptr<bool> frameDestroyed) {
  FrameProbe probe{std::move(frameDestroyed)};
  co_return co_await gate.wait();
}

// Gates handed out one per computation, so a test can finish any of them in any order.
struct Gates {
  std::vector<fw::Completer<int>> gates;
  std::vector<std::shared_ptr<bool>> destroyed;

  fw::Task<int> next() {
    gates.emplace_back();
    destroyed.push_back(std::make_shared<bool>(false));
    return awaitGate(gates.back(), destroyed.back());
  }
};

}  // namespace state_test
