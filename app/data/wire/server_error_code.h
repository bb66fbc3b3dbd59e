#pragma once

#include <exception>
#include <string>

namespace app {

// The server's error code of a refusal (such as "no_fix" or "not_mapped" for a position
// it cannot give): the text "error" of the answer's body when it is an object, or the
// error of an ApiFailure; empty for every other failure.
std::string serverErrorCode(const std::exception_ptr& failure);

}  // namespace app
