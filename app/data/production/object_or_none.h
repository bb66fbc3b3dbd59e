#pragma once

#include <string_view>

#include "json/json.h"

namespace app {

// The "object or none" rule of the production answers: the member when it is an object,
// an empty object for null and absent; any other kind throws fw::FormatError ("<where><key>
// is not an object"), failing the whole answer.
fw::Json objectOrNone(const fw::Json& object, std::string_view key, std::string_view where);

}  // namespace app
