#pragma once

#include <async/task.h>

#include <functional>
#include <string>

#include "data/auth/google/google_sign_in_options.h"

namespace engine {
class Messenger;
}

namespace app {

// The desktop Google sign-in: the OAuth 2.0 implicit flow for an identity token through
// the user's own browser and a listener on the loopback address. The backend supplies
// the nonce that Google writes into the token, and the listener accepts only a token of
// this attempt (its state, nonce and audience).
class GoogleDesktopSignIn {
 public:
  using NonceSource = std::function<fw::Task<std::string>()>;

  // `messenger` reaches the URL launcher that opens the browser; it must outlive every
  // attempt.
  GoogleDesktopSignIn(GoogleSignInOptions options, engine::Messenger& messenger);

  // The identity token, as Google sent it. Fails with GoogleDesktopAuthException, with
  // whatever `nonceSource` fails with, with a StateError when this build has no client
  // id, or with an unexpected error of the listener. The listener is closed, and the port
  // free again, whenever this returns or fails.
  fw::Task<std::string> googleDesktopIdToken(NonceSource nonceSource) const;

  // Google's authorisation address for one attempt, its query parameters in order.
  static std::string authorizationUrl(const GoogleSignInOptions& options, const std::string& redirectUri,
                                      const std::string& nonce, const std::string& state);
  // 24 random bytes in base64url without padding (32 characters).
  static std::string newState();

 private:
  static fw::Task<std::string> run(GoogleSignInOptions options, engine::Messenger* messenger, NonceSource nonceSource);

  GoogleSignInOptions options_;
  engine::Messenger* messenger_;
};

}  // namespace app
