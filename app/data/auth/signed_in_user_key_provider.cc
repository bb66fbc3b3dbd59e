#include "data/auth/signed_in_user_key_provider.h"

#include <state/state.h>

#include "data/auth/auth_provider.h"

namespace app {

namespace {

// The start's check and the signed-in state it confirms are one session: the key stays the
// same across them, so the data asked for at the start is not asked for a second time once
// the server has said who the user is. Only a sign-out ends the session.
std::string sessionKeyOf(const AuthState& state) {
  if (state.status == AuthStatus::unauthenticated) return {};
  return "signed-in";
}

}  // namespace

const fw::Provider<std::string> signedInUserKeyProvider([](fw::Ref& ref) {
  return ref.watch(authProvider, sessionKeyOf);
});

}  // namespace app
