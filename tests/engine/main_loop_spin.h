#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace engine_tests {

// Runs the default main context until `done` holds or `limit` has passed; returns `done()`.
// A short periodic tick wakes the blocking iteration so that the deadline is always seen.
inline bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

// Dispatches what is ready now, including whatever that posts, with a cap so that a source
// that re-arms itself forever cannot hang the test.
inline void drainPending(int maxIterations = 10000) {
  for (int i = 0; i < maxIterations && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

}  // namespace engine_tests
