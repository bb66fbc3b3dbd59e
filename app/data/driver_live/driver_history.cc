#include "data/driver_live/driver_history.h"

#include <state/family_arg.h>

#include <nlohmann/json.hpp>

#include "data/driver_live/driver_live.h"
#include "json/json_lists.h"
#include "json/json_members.h"

namespace app {

std::optional<DriverHistoryPoint> DriverHistoryPoint::tryFrom(const fw::Json& object) {
  const auto position = driver_json::positionOf(object);
  if (!position) return std::nullopt;
  DriverHistoryPoint point;
  point.latitude = position->first;
  point.longitude = position->second;
  point.fixAt = fw::json::text(object, "fixAt");
  return point;
}

std::vector<DriverHistoryPoint> DriverHistoryPoint::parseAll(const fw::Json& data) {
  std::vector<DriverHistoryPoint> points;
  for (const fw::Json& row : fw::json::listOfObjects(data, "points"))
    if (auto point = tryFrom(row)) points.push_back(std::move(*point));
  return points;
}

}  // namespace app

std::size_t std::hash<app::DriverHistoryParams>::operator()(const app::DriverHistoryParams& params) const noexcept {
  return fw::hashValues(params.driverId, params.from, params.to);
}
