#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "base/api/server_refusal.h"

namespace fw {
class HttpException;
}

namespace app {

// The failure of every operation of the paper repositories: the server refused, the
// request failed or a local file could not be read. Screens show the message, or a fixed
// text of their own without one.
class DocumentFailure : public std::runtime_error, public ServerRefusal {
 public:
  explicit DocumentFailure(std::optional<std::string> message = std::nullopt);

  // The answer body's "message", else its "error", when the body is an object and the
  // member a non-empty text; none otherwise (no answer, a body that is no object).
  static DocumentFailure fromHttpError(const fw::HttpException& error);

  const std::optional<std::string>& message() const { return message_; }
  std::optional<std::string> refusalMessage() const override { return message_; }

 private:
  std::optional<std::string> message_;
};

}  // namespace app
