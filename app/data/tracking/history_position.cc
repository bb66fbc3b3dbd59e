#include "data/tracking/history_position.h"

#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

HistoryPosition HistoryPosition::fromJson(const fw::Json& object) {
  HistoryPosition p;
  p.latitude = fw::json::realOf(fw::json::firstMember(object, {"latitude", "lat"})).value_or(0.0);
  p.longitude = fw::json::realOf(fw::json::firstMember(object, {"longitude", "lng", "lon"})).value_or(0.0);
  p.speedKmh = fw::json::realOf(fw::json::firstMember(object, {"speedKmh", "speed"})).value_or(0.0);
  p.fixTime = fw::json::firstText(object, {"fixTime", "timestamp"});
  auto address = fw::json::optionalString(object, "address");
  if (address && !address->empty()) p.address = std::move(address);
  return p;
}

std::vector<HistoryPosition> parseHistory(const fw::Json& reply) {
  std::vector<HistoryPosition> positions;
  for (const auto& row : fw::json::replyObjects(reply, {"positions", "data", "items"}))
    positions.push_back(HistoryPosition::fromJson(row));
  return positions;
}

}  // namespace app
