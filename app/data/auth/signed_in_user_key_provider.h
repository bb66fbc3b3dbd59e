#pragma once

#include <state/provider.h>

#include <string>

namespace app {

// Whether a session is open, as far as data kept for one user is concerned: empty once nobody is
// (signed out), otherwise the same text from the start's check until the sign-out. A provider that
// holds one user's data watches it, so that the next user, who signs in after a sign-out, never
// sees the previous one's, and asks the server nothing while it is empty.
extern const fw::Provider<std::string> signedInUserKeyProvider;

}  // namespace app
