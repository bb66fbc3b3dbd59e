#pragma once

#include <json/json.h>

#include <string>

namespace app {

// The organisation inside a membership: its id, name and IANA time-zone name.
struct OrgInfo {
  static constexpr const char* kDefaultTimezone = "Africa/Algiers";

  std::string id;
  std::string name;
  std::string timezone = kDefaultTimezone;

  // "id" and "name" as text (empty when absent), "timezone" as text with the default
  // zone when absent. Never fails on content.
  static OrgInfo fromJson(const fw::Json& object);

  bool operator==(const OrgInfo&) const = default;
};

}  // namespace app
