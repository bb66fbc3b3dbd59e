#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "base/api/server_refusal.h"

namespace fw {
class HttpException;
}

namespace app {

// The failure of every request of the tracker inventory. Screens show the message, or a
// fixed text of their own without one.
class DeviceFailure : public std::runtime_error, public ServerRefusal {
 public:
  explicit DeviceFailure(std::optional<std::string> message = std::nullopt);

  // The answer body's "message", or its "error" when "message" is absent or null, kept
  // only when it is a non-empty text; none for no answer or a body that is no object.
  static DeviceFailure fromHttpError(const fw::HttpException& error);

  const std::optional<std::string>& message() const { return message_; }
  std::optional<std::string> refusalMessage() const override { return message_; }

 private:
  std::optional<std::string> message_;
};

}  // namespace app
