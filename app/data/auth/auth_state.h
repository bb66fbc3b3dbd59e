#pragma once

#include <optional>
#include <string>

#include "data/auth/auth_status.h"

namespace app {

// The answer to "who is signed in", as the router and the root component watch it.
struct AuthState {
  AuthStatus status = AuthStatus::unknown;
  std::optional<std::string> email;
  std::optional<std::string> preferredLanguage;  // the account's, when the server gave one as text
  std::optional<std::string> userId;
  // Signed out because the server no longer knew the session, which the sign-in screen says.
  bool sessionEnded = false;

  static AuthState initial() { return {}; }
  static AuthState signedOut() { return AuthState{AuthStatus::unauthenticated, {}, {}, {}}; }
  static AuthState endedByServer() { return AuthState{AuthStatus::unauthenticated, {}, {}, {}, true}; }
  static AuthState signedIn(std::optional<std::string> email, std::optional<std::string> preferredLanguage,
                            std::optional<std::string> userId) {
    return AuthState{AuthStatus::authenticated, std::move(email), std::move(preferredLanguage), std::move(userId)};
  }

  bool operator==(const AuthState&) const = default;
};

}  // namespace app
