#pragma once

#include <state/provider.h>

#include <functional>
#include <memory>
#include <string>

#include "base/session/session_storage.h"
#include "data/calls/call_signaling.h"
#include "data/sync/one_shot_timers.h"

namespace app {

// Makes a new realtime socket for the API's base address (with "/api/v1") and an access
// token. It opens nothing until its owner connects it.
using CallSocketFactory =
    std::function<std::shared_ptr<CallSignalingHandle>(const std::string& baseUrl, const std::string& token)>;

// Reads the access token stored at the moment of each call; the reader keeps the storage.
TokenReader storedAccessReader(std::shared_ptr<SessionStorage> storage);

// Sockets whose every open and reopen asks the storage for the current token, on the
// given timers (the main loop's in the application).
CallSocketFactory callSocketFactory(std::shared_ptr<SessionStorage> storage, OneShotTimers timers = mainLoopTimers());

// The factory of the container, over sessionStorageProvider; kept for the container's life.
extern const fw::Provider<CallSocketFactory> callSocketFactoryProvider;

}  // namespace app
