/*
 * Takes the client id and accounts host from the build settings; the port and the time limits keep
 * their defaults.
 */
#include "data/auth/google/google_sign_in_options.h"

#include "base/build/build_settings.h"

namespace app {

GoogleSignInOptions GoogleSignInOptions::ofThisBuild() {
  GoogleSignInOptions options;
  options.clientId = buildSettings().googleClientId;
  options.accountsHost = buildSettings().googleAccountsHost;
  return options;
}

}  // namespace app
