/*
 * Hands the message to std::runtime_error, which gives it back through what().
 */
#include "data/wire/format_error.h"

namespace app {

FormatError::FormatError(const std::string& message) : std::runtime_error(message) {}

}  // namespace app
