#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// The key of one driver's phone positions over a period; `from` and `to` are ISO 8601
// times, empty for no bound.
struct DriverHistoryParams {
  std::string driverId;
  std::string from;
  std::string to;

  bool operator==(const DriverHistoryParams&) const = default;
};

// One phone position of a driver's history.
struct DriverHistoryPoint {
  double latitude = 0;   // -90 to 90
  double longitude = 0;  // -180 to 180
  std::string fixAt;     // as sent, may be empty

  // None for a position that is not a number within its range.
  static std::optional<DriverHistoryPoint> tryFrom(const fw::Json& object);
  // The readable points of the list under "points", in order; another shape gives none.
  static std::vector<DriverHistoryPoint> parseAll(const fw::Json& data);

  bool operator==(const DriverHistoryPoint&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::DriverHistoryParams> {
  std::size_t operator()(const app::DriverHistoryParams& params) const noexcept;
};
