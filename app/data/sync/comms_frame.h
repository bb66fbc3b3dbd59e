#pragma once

#include <json/json.h>

#include <optional>
#include <string>

namespace app {

// A chat event from the realtime socket: the organisation it concerns and its payload.
struct CommsFrame {
  std::string orgId;
  fw::Json payload = fw::Json::object();

  // A frame {"type": "comms", "event": {...}} whose event's "type" is "message.created",
  // "message.read" or "message.deleted" and whose "orgId" is a non-empty text; none for
  // anything else. A payload that is not an object reads as an empty one.
  static std::optional<CommsFrame> fromFrame(const fw::Json& frame);

  // The payload's "conversationId" as text; empty when it has none.
  std::string conversationId() const;

  bool operator==(const CommsFrame&) const = default;
};

}  // namespace app
