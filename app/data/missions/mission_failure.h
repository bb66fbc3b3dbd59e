#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "base/api/server_refusal.h"

namespace fw {
class HttpException;
}

namespace app {

// A failed exchange of the mission layer, with the server's explanation when it gave one.
// Screens show the message, or their own fallback text without one.
class MissionFailure : public std::runtime_error, public ServerRefusal {
 public:
  explicit MissionFailure(std::optional<std::string> message = std::nullopt);

  // The answer body's "message", or its "error" when "message" is missing or null; the one
  // chosen counts only when it is a non-empty string ({"message": "", "error": "x"} has
  // none). None without an answer body that is an object.
  static MissionFailure fromHttpError(const fw::HttpException& error);

  const std::optional<std::string>& message() const { return message_; }
  std::optional<std::string> refusalMessage() const override { return message_; }

 private:
  std::optional<std::string> message_;
};

}  // namespace app
