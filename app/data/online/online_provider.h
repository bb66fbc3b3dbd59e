#pragma once

#include <state/state_provider.h>

namespace app {

// Whether the server answered the last time a loader asked it: true at start; a loader
// sets it true after an answer and false after a connectivity failure. A hint for the
// interface only; nothing waits on it.
extern const fw::StateProvider<bool> onlineProvider;

}  // namespace app
