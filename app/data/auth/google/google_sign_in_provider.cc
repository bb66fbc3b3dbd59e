#include "data/auth/google/google_sign_in_provider.h"

#include "base/platform/messenger_provider.h"

namespace app {

const fw::Provider<GoogleIdTokenSource> googleDesktopIdTokenProvider([](fw::Ref& ref) -> GoogleIdTokenSource {
  GoogleDesktopSignIn signIn(GoogleSignInOptions::ofThisBuild(), *ref.watch(messengerProvider));
  // The function holds its own copy of the sign-in, so it can be kept and called repeatedly while
  // the messenger lives.
  return [signIn](GoogleDesktopSignIn::NonceSource nonceSource) {
    return signIn.googleDesktopIdToken(std::move(nonceSource));
  };
});

}  // namespace app
