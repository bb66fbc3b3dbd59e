#include "data/auth/signed_in_user_key_provider.h"

#include <state/state.h>

#include "data/auth/auth_provider.h"

namespace app {

namespace {

std::string userKeyOf(const AuthState& state) {
  if (state.status == AuthStatus::unauthenticated) return {};
  return "user|" + state.userId.value_or("") + "|" + state.email.value_or("");
}

}  // namespace

const fw::Provider<std::string> signedInUserKeyProvider([](fw::Ref& ref) {
  return ref.watch(authProvider, userKeyOf);
});

}  // namespace app
