#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

// The failure of every concrete operation, with the reasons of a refusal.
namespace app {

// One reason of a refusal, such as "over_capacity" or "over_allocated".
struct ValidationIssue {
  std::string code;
  std::string message;

  bool operator==(const ValidationIssue&) const = default;
};

class DeliveryFailure : public std::exception {
 public:
  DeliveryFailure() = default;
  explicit DeliveryFailure(std::optional<std::string> text) : message(std::move(text)) {}

  // The message, or "Concrete operation failed" when there is none; never shown to a
  // user as it is (screens show `message` or their own translated fallback).
  const char* what() const noexcept override;

  std::optional<std::string> message;  // the text to show
  std::vector<ValidationIssue> issues;
  bool overrideable = false;  // the server lets the user override the refusal
  std::optional<std::string> conflictTripId;
  std::optional<std::string> error;  // the server's error code, such as "time_limit_exceeded"
  std::optional<std::int64_t> limitMinutes;
  std::optional<std::int64_t> elapsedMinutes;
};

}  // namespace app
