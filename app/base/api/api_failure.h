#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fw {
class HttpException;
}

namespace app {

// A refusal of the API: the answer's status (absent when no answer came), the server's
// human-readable message and its machine-readable error code. Feature code also raises
// it with only a message to report a refusal that it detected itself.
class ApiFailure : public std::runtime_error {
 public:
  explicit ApiFailure(std::optional<int> statusCode, std::optional<std::string> message = std::nullopt,
                      std::optional<std::string> error = std::nullopt);
  static ApiFailure withMessage(std::string message, std::optional<std::string> error = std::nullopt);

  static ApiFailure fromHttpError(const fw::HttpException& exception);

  const std::optional<int>& statusCode() const { return statusCode_; }
  const std::optional<std::string>& message() const { return message_; }
  const std::optional<std::string>& error() const { return error_; }

  // The message when there is one, else "ApiFailure(<status or transport>)".
  std::string text() const { return what(); }

 private:
  std::optional<int> statusCode_;
  std::optional<std::string> message_;
  std::optional<std::string> error_;
};

// True for the failures that mean "offline": connection, send or receive time-out, a
// connection error, or a transport failure without a more precise kind.
bool isConnectivityError(const std::exception& error);
bool isConnectivityError(const std::exception_ptr& error);

// True for a failure that means the server could not be reached: a connectivity failure
// of the HTTP client, or an ApiFailure that no answer came with (guardApi makes one of a
// transport failure).
bool isUnanswered(const std::exception_ptr& failure);

// True for a failure that only says its work was called off: a request of the HTTP client
// that was cancelled, or a task whose cancellable was.
bool isCancellation(const std::exception_ptr& error);

// The one log line of a handled failure, "<prefix><what>: <the failure's text>"; none for
// a cancellation, which is no failure.
void logUnlessCancelled(std::string_view prefix, std::string_view what, const std::exception_ptr& error);

// The state errors of the client and its callers ("no refresh token", ...).
class StateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace app
