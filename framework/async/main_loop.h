#pragma once

#include <functional>

namespace fw {

// Runs `task` on the main loop after what is already queued there. Safe to call from the
// database worker: this is how worker results come back to the interface thread.
void postToMain(std::function<void()> task);

}  // namespace fw
