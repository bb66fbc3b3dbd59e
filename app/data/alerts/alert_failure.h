#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/api/server_refusal.h"

namespace fw {
class HttpException;
}

namespace app {

// A failed exchange of the alerts feature: the server's own explanation when it gave one.
// Screens show the message when there is one and their own fallback text otherwise.
class AlertFailure : public std::runtime_error, public ServerRefusal {
 public:
  explicit AlertFailure(std::optional<std::string> message = std::nullopt);

  // The answer body's "message", else its "error", the first of them that is a non-empty
  // string; none without an answer (a lost connection) or without either.
  static AlertFailure fromHttpError(const fw::HttpException& error);
  // Rethrows `failure`, a failure of the HTTP client as its AlertFailure, anything else
  // unchanged.
  [[noreturn]] static void rethrow(const std::exception_ptr& failure);

  const std::optional<std::string>& message() const { return message_; }
  std::optional<std::string> refusalMessage() const override { return message_; }

 private:
  std::optional<std::string> message_;
};

}  // namespace app
