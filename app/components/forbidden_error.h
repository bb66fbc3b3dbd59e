#pragma once

#include <exception>

namespace app {

// Whether a failure is a refusal for want of permission: an ApiFailure with the status
// 403, or an HTTP client failure whose answer has the status 403. Any other status, no
// answer at all and every other kind of failure are not.
bool isForbiddenError(const std::exception& error);
bool isForbiddenError(const std::exception_ptr& error);

}  // namespace app
