#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The "address" of a reverse-geocoding answer, trimmed, when it is text that is not
// blank; none otherwise.
std::optional<std::string> parseReverseAddress(const fw::Json& body);

}  // namespace app
