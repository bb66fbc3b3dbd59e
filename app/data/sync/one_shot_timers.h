#pragma once

#include <async/broadcast.h>

#include <chrono>
#include <functional>

namespace app {

// Starts a one-shot timer: `fire` runs once after `delay` unless the returned handle is
// cancelled or destroyed first. The engine, the coordinator and the upload queue take
// their timers from here, so that tests can run them on a clock of their own.
using OneShotTimers = std::function<fw::Subscription(std::chrono::milliseconds delay, std::function<void()> fire)>;

// Timers of the main loop.
OneShotTimers mainLoopTimers();

}  // namespace app
