/*
 * Gives what() a fallback text while message() keeps the empty original.
 */
#include "data/crm/crm_failure.h"

namespace app {

CrmFailure::CrmFailure(std::string message)
    : std::runtime_error(message.empty() ? std::string("CrmFailure") : message), message_(std::move(message)) {}

}  // namespace app
