#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "base/api/server_refusal.h"

// The failure of every concrete operation, with the reasons of a refusal.
namespace app {

// One reason why the server refused a write, such as "over_capacity" or
// "over_allocated"; both texts are "" when the answer left them out.
struct ValidationIssue {
  std::string code;
  std::string message;

  bool operator==(const ValidationIssue&) const = default;
};

// What every concrete operation throws when its request fails: the server's message (or
// its error text), the validation issues of a 409 answer, whether the server lets the
// write go again with accept flags or an override, and the details of a refusal about a
// conflicting trip or a trip's time limit.
class DeliveryFailure : public std::exception, public ServerRefusal {
 public:
  DeliveryFailure() = default;
  explicit DeliveryFailure(std::optional<std::string> text, std::vector<ValidationIssue> reasons = {},
                           bool mayOverride = false)
      : message(std::move(text)), issues(std::move(reasons)), overrideable(mayOverride) {}

  // The message, or "delivery failed" when there is none; never shown to a user as it is
  // (screens show `message` or their own translated fallback).
  const char* what() const noexcept override;

  // The accept flags that the refusal asks for, named as the drafts' fields, in this
  // order whatever the order of the issues: "acceptOverCapacity" when an issue has the
  // code "over_capacity", then "acceptOverAllocation" for "over_allocated". A new list
  // each call; empty without such issues.
  std::vector<std::string> requiredAccepts() const;

  std::optional<std::string> refusalMessage() const override { return message; }
  std::optional<std::string> refusalCode() const override { return error; }
  std::optional<int> refusalStatus() const override { return status; }

  std::optional<std::string> message;  // the text to show
  std::optional<int> status;           // the answer's status; none without an answer
  std::vector<ValidationIssue> issues;
  bool overrideable = false;  // the server lets the user override the refusal
  std::optional<std::string> conflictTripId;
  std::optional<std::string> error;  // the server's error code, such as "time_limit_exceeded"
  std::optional<std::int64_t> limitMinutes;
  std::optional<std::int64_t> elapsedMinutes;
};

}  // namespace app
