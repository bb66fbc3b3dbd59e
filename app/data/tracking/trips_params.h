#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace app {

// A vehicle's trips over a period; `from` and `to` are ISO 8601 times in UTC.
struct TripsParams {
  std::string vehicleId;
  std::string from;
  std::string to;

  bool operator==(const TripsParams&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::TripsParams> {
  std::size_t operator()(const app::TripsParams& params) const noexcept;
};
