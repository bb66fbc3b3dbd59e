/*
 * Builds the failure that concrete operations throw and derives from its issues the accept flags
 * that a retry needs.
 */
#include "data/dispatch/delivery_failure.h"

#include <algorithm>
#include <string_view>

namespace app {

namespace {

bool hasIssue(const std::vector<ValidationIssue>& issues, std::string_view code) {
  return std::any_of(issues.begin(), issues.end(), [code](const ValidationIssue& i) { return i.code == code; });
}

}  // namespace

DeliveryFailure::DeliveryFailure() : DeliveryFailure(std::nullopt) {}

// The base class is initialised first, so `message_` is read for what() before it is moved into
// the member. Without a message what() says "delivery failed" while `message` stays none.
DeliveryFailure::DeliveryFailure(std::optional<std::string> message_, std::vector<ValidationIssue> issues_,
                                 bool overrideable_)
    : std::runtime_error(message_.value_or("delivery failed")),
      message(std::move(message_)),
      issues(std::move(issues_)),
      overrideable(overrideable_) {}

std::vector<std::string> DeliveryFailure::requiredAccepts() const {
  std::vector<std::string> accepts;
  // Several issues with the same code still add their flag once.
  if (hasIssue(issues, "over_capacity")) accepts.emplace_back("acceptOverCapacity");
  if (hasIssue(issues, "over_allocated")) accepts.emplace_back("acceptOverAllocation");
  return accepts;
}

}  // namespace app
