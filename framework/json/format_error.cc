#include "json/format_error.h"

namespace fw {

// Hands the message to std::runtime_error, whose what() returns it.
FormatError::FormatError(const std::string& message) : std::runtime_error(message) {}

}  // namespace fw
