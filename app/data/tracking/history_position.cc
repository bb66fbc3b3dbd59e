#include "data/tracking/history_position.h"

#include <nlohmann/json.hpp>

#include "data/wire/list_reply.h"
#include "data/wire/wire_values.h"

namespace app {

HistoryPosition HistoryPosition::fromJson(const fw::Json& object) {
  HistoryPosition p;
  p.latitude = wire::realOf(wire::firstMember(object, {"latitude", "lat"})).value_or(0.0);
  p.longitude = wire::realOf(wire::firstMember(object, {"longitude", "lng", "lon"})).value_or(0.0);
  p.speedKmh = wire::realOf(wire::firstMember(object, {"speedKmh", "speed"})).value_or(0.0);
  p.fixTime = wire::firstText(object, {"fixTime", "timestamp"});
  auto address = wire::stringOrNone(object, "address");
  if (address && !address->empty()) p.address = std::move(address);
  return p;
}

std::vector<HistoryPosition> parseHistory(const fw::Json& reply) {
  std::vector<HistoryPosition> positions;
  for (const auto& row : wire::listObjects(reply, {"positions", "data", "items"}))
    positions.push_back(HistoryPosition::fromJson(row));
  return positions;
}

}  // namespace app
