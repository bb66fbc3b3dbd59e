#pragma once

#include <state/state_notifier_provider.h>

#include "features/updates/update_controller.h"

namespace app {

// The updater of the whole run: made at launch (the update gate watches it from the first
// frame) over the API client, the build's public key and this desktop's installer; it
// checks again whenever somebody signs in.
extern const fw::StateNotifierProvider<UpdateController> updateControllerProvider;

}  // namespace app
