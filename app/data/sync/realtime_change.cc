#include "data/sync/realtime_change.h"

#include <json/json_text.h>

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

std::optional<RealtimeChange> RealtimeChange::fromFrame(const fw::Json& frame) {
  if (fw::json::optionalString(frame, "type") != std::optional<std::string>("change")) return std::nullopt;
  auto orgId = fw::json::optionalString(frame, "orgId");
  auto cursor = frame.find("cursor");
  if (!orgId || cursor == frame.end() || cursor->is_null()) return std::nullopt;
  return RealtimeChange{std::move(*orgId), fw::textOf(*cursor)};
}

}  // namespace app
