#pragma once

#include <state/provider.h>

#include "data/auth/google/google_desktop_sign_in.h"

namespace app {

// Runs the desktop Google sign-in with a nonce source and gives the identity token.
using GoogleIdTokenSource = std::function<fw::Task<std::string>(GoogleDesktopSignIn::NonceSource)>;

// The desktop flow of this build (its client id and accounts host), opening the browser
// through the messenger of messengerProvider. Tests put a source of their own in its
// place.
extern const fw::Provider<GoogleIdTokenSource> googleDesktopIdTokenProvider;

}  // namespace app
