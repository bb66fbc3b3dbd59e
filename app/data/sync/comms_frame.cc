/*
 * Narrows a parsed frame to a chat event, checking the envelope before the event inside it; the
 * first mismatch ends the read.
 */
#include "data/sync/comms_frame.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

std::optional<CommsFrame> CommsFrame::fromFrame(const fw::Json& frame) {
  if (fw::json::optionalString(frame, "type") != std::optional<std::string>("comms")) return std::nullopt;
  if (!fw::json::hasObject(frame, "event")) return std::nullopt;
  // The hasObject check must stay ahead of this dereference of member's pointer.
  const fw::Json& event = *fw::json::member(frame, "event");
  const auto type = fw::json::optionalString(event, "type");
  if (!type || (*type != "message.created" && *type != "message.read" && *type != "message.deleted"))
    return std::nullopt;
  auto orgId = fw::json::optionalString(event, "orgId");
  if (!orgId || orgId->empty()) return std::nullopt;
  return CommsFrame{std::move(*orgId), fw::json::objectOrEmpty(event, "payload")};
}

// fromFrame does not require this id, so an accepted frame can still give an empty text.
std::string CommsFrame::conversationId() const { return fw::json::text(payload, "conversationId"); }

}  // namespace app
