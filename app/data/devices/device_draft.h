#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// A tracker to add to the inventory, its texts as typed.
struct DeviceDraft {
  static constexpr std::int64_t kMaxTraccarDeviceId = 2147483647;

  std::string orgId;
  std::string identifier;
  std::optional<std::int64_t> traccarDeviceId;
  std::optional<std::string> name;
  std::optional<std::string> simPhoneNumber;

  // "orgId", "identifier" (trimmed), "name" and "simPhoneNumber" (trimmed, only when not
  // blank), "traccarDeviceId" (an integer, only when present).
  fw::Json toJson() const;

  // The first field that keeps the draft from being sent: "identifier" (fewer than 4 or
  // more than 40 characters after trimming), then "traccarDeviceId" (below 1 or above
  // 2147483647); none when it may be sent.
  std::optional<std::string> validationError() const;

  bool operator==(const DeviceDraft&) const = default;
};

}  // namespace app
