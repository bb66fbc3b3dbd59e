#pragma once

#include <async/run_sync.h>
#include <async/spawn.h>
#include <async/task.h>

#include <chrono>
#include <exception>
#include <optional>

#include "app/data/manual_clock.h"

namespace fixes_testing {

template <class T>
fw::Task<void> settleInto(fw::Task<T> task, std::optional<T>* out, std::exception_ptr* failure, bool* done) {
  try {
    out->emplace(co_await std::move(task));
  } catch (...) {
    *failure = std::current_exception();
  }
  *done = true;
}

// Runs `task` to its end, moving `clock` on to each timer the task waits for (the
// messenger's answers and the server's still come through the main loop). Rethrows the
// task's failure; fails when the task neither ends nor waits on the clock.
template <class T>
T driveOnClock(fw::Task<T> task, sync_testing::ManualClock& clock) {
  std::optional<T> result;
  std::exception_ptr failure;
  bool done = false;
  fw::spawn(settleInto(std::move(task), &result, &failure, &done), "clock drive: ");
  for (int step = 0; step < 1000 && !done; ++step) {
    if (!fw::runLoopUntil([&] { return done || clock.pendingCount() > 0; }, std::chrono::seconds(5))) break;
    if (!done) clock.advance(clock.pendingDelays().front());
  }
  if (!done) throw std::runtime_error("the task neither ended nor waited on the clock");
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}

}  // namespace fixes_testing
