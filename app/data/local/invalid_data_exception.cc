/*
 * Composes "field: reason" for the base class first, because `field` is moved into its member
 * afterwards.
 */
#include "data/local/invalid_data_exception.h"

namespace app {

InvalidDataException::InvalidDataException(std::string field, const std::string& reason)
    : std::invalid_argument(field + ": " + reason), field_(std::move(field)) {}

}  // namespace app
