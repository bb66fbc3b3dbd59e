#pragma once

#include <exception>
#include <string>

namespace app {

// The server's code for a position it cannot give ("no_fix", "not_mapped"): the text
// "error" of a JSON object answer of a failed request; empty for every other failure.
std::string locationErrorCode(const std::exception_ptr& failure);

}  // namespace app
