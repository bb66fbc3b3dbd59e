#include "data/tracking/history_position.h"

#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

double decimalOfAnyValue(const fw::Json* value) { return fw::json::realOf(value).value_or(0.0); }

HistoryPosition HistoryPosition::fromJson(const fw::Json& object) {
  HistoryPosition p;
  p.latitude = decimalOfAnyValue(fw::json::firstMember(object, {"latitude", "lat"}));
  p.longitude = decimalOfAnyValue(fw::json::firstMember(object, {"longitude", "lng", "lon"}));
  p.speedKmh = decimalOfAnyValue(fw::json::firstMember(object, {"speedKmh", "speed"}));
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
