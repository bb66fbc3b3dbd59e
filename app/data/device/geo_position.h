#pragma once

#include <optional>

namespace app {

// A position of this desktop in decimal degrees, with its horizontal accuracy in metres
// when the service gives one.
struct GeoPosition {
  double latitude = 0;
  double longitude = 0;
  std::optional<double> accuracyM;

  bool operator==(const GeoPosition&) const = default;
};

}  // namespace app
