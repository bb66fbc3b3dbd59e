/*
 * Passes on the update key held by the general build settings.
 */
#include "features/updates/update_build_settings.h"

#include "base/build/build_settings.h"

namespace app {

std::string updatePublicKey() { return buildSettings().updatePublicKey; }

}  // namespace app
