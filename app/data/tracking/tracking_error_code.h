#pragma once

#include <exception>
#include <string>

namespace app {

// The tracking server's error code of a failed HTTP answer ("not_mapped", "no_fix"): the
// text member "error" of the answer's body when that body is a JSON object; the empty
// text for every other failure, and when "error" is missing or not a text.
std::string trackingErrorCode(const std::exception_ptr& error);

}  // namespace app
