#pragma once

#include <string>

namespace app {

// The answer to a request for the location permission, as screens explain it.
enum class UserLocationStatus { granted, denied, permanentlyDenied, serviceDisabled };

// "UserLocationStatus." followed by the value's name.
std::string toString(UserLocationStatus status);

}  // namespace app
