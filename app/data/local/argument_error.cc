/*
 * Composes the what() text while both strings are intact; only afterwards do they move into
 * members.
 */
#include "data/local/argument_error.h"

namespace app {

ArgumentError::ArgumentError(std::string name, std::string message)
    : std::invalid_argument(name.empty() ? message : name + ": " + message),
      name_(std::move(name)),
      message_(std::move(message)) {}

}  // namespace app
