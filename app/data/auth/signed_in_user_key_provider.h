#pragma once

#include <state/provider.h>

#include <string>

namespace app {

// Who is signed in, as far as data kept for one user is concerned: empty once nobody is
// (signed out), otherwise a text that changes with the user. A provider that holds one user's data
// watches it, so that the next user never sees the previous one's, and asks the server
// nothing while it is empty.
extern const fw::Provider<std::string> signedInUserKeyProvider;

}  // namespace app
