#pragma once

#include <string>

namespace app {

// Who is signed in, as far as the application knows: nothing yet (before the start-up
// restore has finished), nobody, or a user.
enum class AuthStatus { unknown, unauthenticated, authenticated };

// "AuthStatus." followed by the value's name.
std::string toString(AuthStatus status);

}  // namespace app
