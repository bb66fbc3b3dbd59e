#pragma once

#include <state/provider.h>

#include <atomic>
#include <memory>

#include "features/calls/voip_incoming_listener.h"

namespace app {

// The listener of the container. From its creation it follows the authentication state,
// its current value included: every signed-in state starts the listener, and a signed-out
// state after a signed-in one stops it; so does the provider's disposal. The root
// component watches it for the whole run, except in a chat bubble.
extern const fw::Provider<std::shared_ptr<VoipIncomingListener>> voipIncomingProvider;

// Whether the left-behind calls were swept: the process's flag, so that a later sign-in
// does not sweep again.
extern const fw::Provider<std::shared_ptr<std::atomic<bool>>> leftBehindSweepProvider;

}  // namespace app
