/*
 * Fills the sign-in options from two compile-time macros, so changing either value needs a
 * rebuild.
 */
#include "core/auth/google/google_sign_in_options.h"

namespace app {

GoogleSignInOptions GoogleSignInOptions::ofThisBuild() {
  GoogleSignInOptions options;
  options.clientId = TOLBRENN_GOOGLE_CLIENT_ID;
  options.accountsHost = TOLBRENN_GOOGLE_ACCOUNTS_HOST;
  return options;
}

}  // namespace app
