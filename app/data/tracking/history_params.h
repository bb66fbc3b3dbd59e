#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace app {

// A vehicle's position history over a period (ISO 8601 times in UTC), at most `limit`
// points: 200 for a trip or a live view, 2000 for the route playback.
struct HistoryParams {
  std::string vehicleId;
  std::string from;
  std::string to;
  std::int64_t limit = 200;

  bool operator==(const HistoryParams&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::HistoryParams> {
  std::size_t operator()(const app::HistoryParams& params) const noexcept;
};
