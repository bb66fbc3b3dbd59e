#pragma once

#include <optional>
#include <string>

#include "components/paper_chip.h"

namespace app {

// The translation key of a vehicle's operational status, by exact comparison;
// "dashStatusUnset" for any other text.
const char* vehicleStatusLabelKey(const std::string& status);

}  // namespace app
