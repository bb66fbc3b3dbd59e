#pragma once

#include <json/json.h>

#include <optional>
#include <string>

namespace app {

// The organisation's location-sharing notice as the server gives it for the signed-in
// member, with that member's answer so far.
struct TrackingNotice {
  std::string orgId;
  std::string noticeVersion;  // never empty: without a version there is no notice
  std::optional<std::string> text;
  std::optional<std::string> driverId;
  std::optional<std::string> state;
  bool needsAnswer = false;

  // None when the answer is not an object or has no version.
  static std::optional<TrackingNotice> fromJson(const fw::Json& json);

  bool accepted() const { return state == "accepted"; }
  bool isDriver() const { return driverId && !driverId->empty(); }
  bool operator==(const TrackingNotice&) const = default;
};

}  // namespace app
