#include "data/concrete/domain/delivery_failure.h"

namespace app {

const char* DeliveryFailure::what() const noexcept { return message ? message->c_str() : "Concrete operation failed"; }

}  // namespace app
