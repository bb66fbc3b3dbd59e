#pragma once

#include <state/state_notifier_provider.h>

#include "data/auth/auth_controller.h"

namespace app {

// The AuthController of the container (read authProvider.notifier()) and its AuthState
// (watch authProvider). Created on first read over sessionStorageProvider and apiProvider;
// it starts in the initial state and installs its forceLogout as the API client's
// sign-out hook.
extern const fw::StateNotifierProvider<AuthController> authProvider;

}  // namespace app
