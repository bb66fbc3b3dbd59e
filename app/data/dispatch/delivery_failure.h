#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// One reason why the server refused a trip write, such as "over_capacity" or
// "over_allocated"; both texts are "" when the answer left them out.
struct ValidationIssue {
  std::string code;
  std::string message;

  bool operator==(const ValidationIssue&) const = default;
};

// What every concrete operation throws when its request fails: the server's message (or
// its error text), the validation issues of a 409 answer, whether the server lets the
// write go again with accept flags or an override, and the details of a refusal about a
// conflicting trip or a trip's time limit. what() is the message, or "delivery failed"
// when there is none.
class DeliveryFailure : public std::runtime_error {
 public:
  DeliveryFailure();
  explicit DeliveryFailure(std::optional<std::string> message, std::vector<ValidationIssue> issues = {},
                           bool overrideable = false);

  std::optional<std::string> message;
  std::vector<ValidationIssue> issues;
  bool overrideable = false;
  std::optional<std::string> conflictTripId;
  std::optional<std::string> error;
  std::optional<std::int64_t> limitMinutes;
  std::optional<std::int64_t> elapsedMinutes;

  // The accept flags that the refusal asks for, named as the drafts' fields, in this
  // order whatever the order of the issues: "acceptOverCapacity" when an issue has the
  // code "over_capacity", then "acceptOverAllocation" for "over_allocated". A new list
  // each call; empty without such issues.
  std::vector<std::string> requiredAccepts() const;
};

}  // namespace app
