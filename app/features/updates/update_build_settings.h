#pragma once

#include <string>

namespace app {

// The base64 Ed25519 public key that this build trusts for updates, set when the build is
// configured (TOLBRENN_UPDATE_PUBLIC_KEY); empty in the default build, which disables
// updates.
std::string updatePublicKey();

}  // namespace app
