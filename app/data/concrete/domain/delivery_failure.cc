/*
 * Derives the exception text and the accept flags from the fields that the failure already holds.
 */
#include "data/concrete/domain/delivery_failure.h"

#include <algorithm>
#include <string_view>

namespace app {

namespace {

bool hasIssue(const std::vector<ValidationIssue>& issues, std::string_view code) {
  return std::any_of(issues.begin(), issues.end(), [code](const ValidationIssue& i) { return i.code == code; });
}

}  // namespace

// The returned pointer refers into `message`, so it lasts only while the failure lives and its
// message is unchanged.
const char* DeliveryFailure::what() const noexcept { return message ? message->c_str() : "delivery failed"; }

std::vector<std::string> DeliveryFailure::requiredAccepts() const {
  std::vector<std::string> accepts;
  // Testing code by code, not looping over the issues, adds a flag once even when its issue is
  // repeated.
  if (hasIssue(issues, "over_capacity")) accepts.emplace_back("acceptOverCapacity");
  if (hasIssue(issues, "over_allocated")) accepts.emplace_back("acceptOverAllocation");
  return accepts;
}

}  // namespace app
