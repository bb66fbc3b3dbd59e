#pragma once

#include <string>

namespace app {

// The base64 Ed25519 public key that this build trusts for updates, set when the build is
// configured (TOLBRENN_UPDATE_PUBLIC_KEY); empty in the default build, which disables
// updates.
std::string updatePublicKey();

// The package information of this build, set when it is configured
// (TOLBRENN_APP_VERSION, TOLBRENN_BUILD_NUMBER).
std::string buildVersionText();
std::string buildNumberText();

}  // namespace app
