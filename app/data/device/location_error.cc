/*
 * Keeps the failure's kind beside the message held by std::runtime_error.
 */
#include "data/device/location_error.h"

namespace app {

LocationError::LocationError(Kind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}

}  // namespace app
