#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "base/api/server_refusal.h"

namespace app {

// The one failure of every lab request: the server's message, the HTTP status (none
// when no answer came), the server's error code and, for a refusal over a load's
// discharge time limit, the limit and the elapsed minutes.
class LabFailure : public std::exception, public ServerRefusal {
 public:
  // A LabFailure as it is; a failure of the HTTP client read from its answer (a body
  // that is not a JSON object reads as an empty one): the non-empty "message", else the
  // non-empty "error", as the message; the non-empty "error" as the code; "limitMinutes"
  // and "elapsedMinutes" cut toward zero when they are numbers. Anything else gives a
  // failure with nothing known.
  static LabFailure from(const std::exception_ptr& error);

  // "LabFailure(409 time_limit_exceeded: time_limit_exceeded)": the status, the code and
  // the message, "null" for each that is absent. For logs.
  std::string text() const;
  const char* what() const noexcept override;

  bool isTimeLimitExceeded() const { return error == "time_limit_exceeded"; }

  std::optional<std::string> refusalMessage() const override { return message; }
  std::optional<std::string> refusalCode() const override { return error; }

  std::optional<std::string> message;
  std::optional<int> status;
  std::optional<std::string> error;
  std::optional<std::int64_t> limitMinutes;
  std::optional<std::int64_t> elapsedMinutes;

 private:
  mutable std::string what_;
};

// The failure as a time-limit refusal: a LabFailure over the limit as it is, a
// DeliveryFailure with the code "time_limit_exceeded" as a LabFailure of status 409 with
// its message and minutes; none for anything else.
std::optional<LabFailure> timeLimitFailureOf(const std::exception_ptr& error);

// The text a lab screen shows for a failure: the message of LabFailure::from when it is
// readable (qcReadable), else none, and the screen shows "qcSaveFailed".
std::optional<std::string> labMessageOf(const std::exception_ptr& error);

}  // namespace app
