/*
 * Checks a socket frame's type, then its organisation and cursor, and gives no notice when one of
 * them is missing; an empty organisation text still passes.
 */
#include "data/sync/realtime_change.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

std::optional<RealtimeChange> RealtimeChange::fromFrame(const fw::Json& frame) {
  if (fw::json::optionalString(frame, "type") != std::optional<std::string>("change")) return std::nullopt;
  auto orgId = fw::json::optionalString(frame, "orgId");
  auto cursor = fw::json::optionalText(frame, "cursor");
  if (!orgId || !cursor) return std::nullopt;
  return RealtimeChange{std::move(*orgId), std::move(*cursor)};
}

}  // namespace app
