#pragma once

#include <stdexcept>
#include <string>

namespace fw {

// An answer of the server whose shape the client cannot use ("Unexpected server
// response", "Installation missing from response"): the request itself succeeded.
class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& message);
};

}  // namespace fw
