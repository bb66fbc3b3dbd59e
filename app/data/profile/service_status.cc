/*
 * Turns the service answer into a ServiceStatus, falling back to defaults where members are
 * missing and keeping the count within what an int can hold.
 */
#include "data/profile/service_status.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace app {

ServiceStatus ServiceStatus::fromJson(const fw::Json& body) {
  // A named object makes both branches below lvalues, so `body` is referred to and not copied.
  static const fw::Json kEmpty = fw::Json::object();
  const fw::Json& object = body.is_object() ? body : kEmpty;
  ServiceStatus status;
  status.inService = fw::json::flagNotFalse(object, "inService");
  const std::int64_t waiting = fw::json::truncatedNumber(object, "waiting");
  // Clamped while still 64 bits wide, since a plain cast could wrap: -3 gives 0, and 5000000000
  // gives 2147483647 where int has 32 bits.
  status.waiting = static_cast<int>(std::clamp<std::int64_t>(waiting, 0, std::numeric_limits<int>::max()));
  return status;
}

}  // namespace app
