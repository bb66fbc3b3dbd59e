/*
 * Turns the readiness answer into two maps from id to blocks and gathers from them the blocks of
 * one chosen driver and vehicle. Both sides go through the same two helpers, so they follow the
 * same rules.
 */
#include "data/dispatch/dispatch_readiness.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

std::map<std::string, DispatchReadiness::Blocks> blocksById(const fw::Json& answer, const char* key) {
  std::map<std::string, DispatchReadiness::Blocks> byId;
  const fw::Json* entries = fw::json::member(answer, key);
  if (!entries || !entries->is_object()) return byId;
  for (const auto& [id, list] : entries->items()) {
    DispatchReadiness::Blocks blocks = DispatchBlock::parseList(list);
    // An id gets an entry only when it has a block, which keeps the lists in the maps non-empty.
    if (!blocks.empty()) byId.emplace(id, std::move(blocks));
  }
  return byId;
}

void append(DispatchReadiness::Blocks& to, const std::map<std::string, DispatchReadiness::Blocks>& byId,
            const std::optional<std::string>& id) {
  if (!id || id->empty()) return;
  // An id that the answer did not name adds nothing, just as one without blocks.
  const auto found = byId.find(*id);
  if (found != byId.end()) to.insert(to.end(), found->second.begin(), found->second.end());
}

}  // namespace

DispatchReadiness DispatchReadiness::parse(const fw::Json& answer) {
  DispatchReadiness readiness;
  // Set before the shape test, so that the early return also gives a checked readiness.
  readiness.checked = true;
  if (!answer.is_object()) return readiness;
  readiness.drivers = blocksById(answer, "drivers");
  readiness.vehicles = blocksById(answer, "vehicles");
  readiness.canOverride = fw::json::flag(answer, "canOverride");
  return readiness;
}

DispatchReadiness::Blocks DispatchReadiness::blocksFor(const std::optional<std::string>& driverId,
                                                       const std::optional<std::string>& vehicleId) const {
  Blocks blocks;
  append(blocks, drivers, driverId);
  append(blocks, vehicles, vehicleId);
  return blocks;
}

}  // namespace app
