#pragma once

#include <cstddef>
#include <functional>

namespace app {

// The point whose address is looked up. Callers round both coordinates with roundCoord
// first, so that nearby fixes share one lookup. Equal when both coordinates are
// numerically equal; a NaN coordinate never matches.
struct AddressParams {
  double latitude = 0;
  double longitude = 0;

  bool operator==(const AddressParams& other) const {
    return latitude == other.latitude && longitude == other.longitude;
  }
};

// Four decimal places: times 10000, rounded with halves away from zero, divided by 10000.
double roundCoord(double value);

}  // namespace app

template <>
struct std::hash<app::AddressParams> {
  std::size_t operator()(const app::AddressParams& params) const noexcept;
};
