/*
 * Maps each AuthStatus to its text in a switch; a value outside the enumeration falls through to
 * the unknown text.
 */
#include "data/auth/auth_status.h"

namespace app {

std::string toString(AuthStatus status) {
  switch (status) {
    case AuthStatus::unknown:
      return "AuthStatus.unknown";
    case AuthStatus::unauthenticated:
      return "AuthStatus.unauthenticated";
    case AuthStatus::authenticated:
      return "AuthStatus.authenticated";
  }
  return "AuthStatus.unknown";
}

}  // namespace app
