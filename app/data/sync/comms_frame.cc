#include "data/sync/comms_frame.h"

#include <nlohmann/json.hpp>

#include "data/text_form.h"

namespace app {

std::optional<CommsFrame> CommsFrame::fromFrame(const fw::Json& frame) {
  if (stringMember(frame, "type") != std::optional<std::string>("comms")) return std::nullopt;
  auto event = frame.find("event");
  if (event == frame.end() || !event->is_object()) return std::nullopt;
  const auto type = stringMember(*event, "type");
  if (!type || (*type != "message.created" && *type != "message.read" && *type != "message.deleted"))
    return std::nullopt;
  auto orgId = stringMember(*event, "orgId");
  if (!orgId || orgId->empty()) return std::nullopt;
  auto payload = event->find("payload");
  return CommsFrame{std::move(*orgId),
                    payload != event->end() && payload->is_object() ? *payload : fw::Json::object()};
}

std::string CommsFrame::conversationId() const { return textFormOr(payload, "conversationId"); }

}  // namespace app
