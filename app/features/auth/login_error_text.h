#pragma once

#include <string>
#include <string_view>

#include "data/auth/login_outcome.h"

namespace app {

// What the login screen's error line says for an outcome that is neither a success nor a
// further step (second factor, enrolment), in `language`: the lock-out with its seconds,
// the state of an access request (declined, declined until a day in local time, or
// sent), else the translation of the outcome's key, else its message.
std::string loginErrorText(const LoginOutcome& outcome, std::string_view language);

}  // namespace app
