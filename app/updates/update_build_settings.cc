/*
 * Hands out the update key held in the build settings.
 */
#include "updates/update_build_settings.h"

#include "core/build/build_settings.h"

namespace app {

std::string updatePublicKey() { return buildSettings().updatePublicKey; }

}  // namespace app
