#pragma once

#include <string>

namespace app {

// A random version-4 UUID in lower case, grouped 8-4-4-4-12 (36 characters), drawn
// from libsodium's secure random generator. Throws std::runtime_error when libsodium
// cannot be initialised: no weaker source stands in for it.
std::string newUuidV4();

}  // namespace app
