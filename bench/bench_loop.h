#pragma once

// What the benchmarks of the store and the sync engine share: a fixed store key and a
// way to drive asynchronous work on a real main loop.

#include <async/spawn.h>
#include <async/task.h>
#include <glib.h>

#include <exception>
#include <string>
#include <utility>

namespace bench {

inline const std::string kStoreKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

inline fw::Task<std::string> giveKey(std::string key) { co_return key; }

inline fw::Task<void> thenQuit(fw::Task<void> work, GMainLoop* loop, bool* done, std::exception_ptr* error) {
  try {
    co_await std::move(work);
  } catch (...) {
    *error = std::current_exception();
  }
  *done = true;
  g_main_loop_quit(loop);
}

// Drives `work` on a main loop that sleeps in poll() between events, as the application's
// does (fw::runSync polls with short sleeps, which would add to every round trip).
inline void runOnLoop(fw::Task<void> work, const char* logPrefix) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  bool done = false;
  std::exception_ptr error;
  fw::spawn(thenQuit(std::move(work), loop, &done, &error), logPrefix);
  if (!done) g_main_loop_run(loop);
  g_main_loop_unref(loop);
  if (error) std::rethrow_exception(error);
}

}  // namespace bench
