/*
 * Sends the bubble and head requests over one method channel and turns their failures into
 * fallback values. An operation packs its arguments into a JSON object and passes it to call,
 * which awaits the channel and catches what it throws. The operations that answer a bool go
 * through flag, which narrows call's answer, while the void ones await call and drop the answer.
 * The channel is the only member, so nothing is remembered from one operation to the next.
 */
#include "navigation/bubble/chat_alerts.h"

#include <json/json_members.h>
#include <log/debug_log.h>

#include <exception>
#include <nlohmann/json.hpp>

#include "navigation/bubble/notification_channels.h"

namespace app {

namespace {

// An absent id becomes JSON null, so the key is still present in the arguments sent.
nlohmann::json idOrNull(const std::optional<std::string>& id) { return id ? nlohmann::json(*id) : nlohmann::json(); }

}  // namespace

ChatAlertStatus ChatAlertStatus::fromJson(const nlohmann::json& hostAnswer) {
  const fw::Json answer(hostAnswer);
  // The values are positional and must follow the field order of the struct. All seven are bool,
  // so a swapped pair would still compile. The fourth, "wanted", fills headsWanted.
  return ChatAlertStatus{fw::json::flag(answer, "peek"),           fw::json::flag(answer, "hasBubbles"),
                         fw::json::flag(answer, "allowed"),        fw::json::flag(answer, "wanted"),
                         fw::json::flag(answer, "floatSupported"), fw::json::flag(answer, "floatAllowed"),
                         fw::json::flag(answer, "floatWanted")};
}

// An empty optional keeps the present value: copyWith(true, std::nullopt) changes headsWanted
// alone.
ChatAlertStatus ChatAlertStatus::copyWith(std::optional<bool> heads, std::optional<bool> floating) const {
  ChatAlertStatus next = *this;
  if (heads) next.headsWanted = *heads;
  if (floating) next.floatWanted = *floating;
  return next;
}

ChatAlerts::ChatAlerts(engine::Messenger& messenger) : channel_(messenger, channels::kNotifications) {}

fw::Task<std::optional<nlohmann::json>> ChatAlerts::call(std::string method, nlohmann::json arguments,
                                                         std::string prefix) const {
  try {
    // Started inside the try, so that a throw while starting the call is caught like one while
    // awaiting it. The prefix is not moved, because the catch still needs it.
    auto invoke = channel_.invoke(std::move(method), std::move(arguments));
    co_return co_await std::move(invoke);
  } catch (const std::exception& e) {
    fw::debugLog(prefix, e.what());
  }
  co_return std::nullopt;
}

fw::Task<bool> ChatAlerts::flag(std::string method, nlohmann::json arguments, std::string prefix) const {
  auto answer = call(std::move(method), std::move(arguments), std::move(prefix));
  const auto value = co_await std::move(answer);
  // The type is tested first because get<bool>() throws on any other JSON type, and call's catch
  // no longer covers this line. A missing, null or numeric answer thus gives false.
  co_return value && value->is_boolean() && value->get<bool>();
}

fw::Task<ChatAlertStatus> ChatAlerts::chatAlertStatus() const {
  auto answer = call("bubbleStatus", nlohmann::json::object(), "chat alert status: ");
  const auto value = co_await std::move(answer);
  // Without an answer all seven flags are false, which reads as nothing supported and nothing
  // allowed.
  co_return value ? ChatAlertStatus::fromJson(*value) : ChatAlertStatus{};
}

fw::Task<bool> ChatAlerts::openChatBubbleSettings() const {
  return flag("openBubbleSettings", nlohmann::json::object(), "chat bubble settings: ");
}

fw::Task<bool> ChatAlerts::openFloatingHeadSettings() const {
  return flag("openOverlaySettings", nlohmann::json::object(), "floating head settings: ");
}

fw::Task<bool> ChatAlerts::showChatBubblePreview(std::string conversationId,
                                                 std::optional<std::string> senderId) const {
  nlohmann::json arguments = nlohmann::json::object();
  arguments["conversationId"] = conversationId;
  arguments["senderId"] = idOrNull(senderId);
  return flag("previewChatBubble", std::move(arguments), "chat bubble preview: ");
}

fw::Task<bool> ChatAlerts::setFloatingHeads(bool wanted) const {
  nlohmann::json arguments = nlohmann::json::object();
  arguments["wanted"] = wanted;
  return flag("setFloatHeads", std::move(arguments), "floating heads: ");
}

fw::Task<void> ChatAlerts::setChatHeads(bool wanted) const {
  nlohmann::json arguments = nlohmann::json::object();
  arguments["wanted"] = wanted;
  auto answer = call("setChatHeads", std::move(arguments), "chat heads: ");
  co_await std::move(answer);
}

fw::Task<void> ChatAlerts::setChatThreadFocus(std::optional<std::string> conversationId) const {
  nlohmann::json arguments = nlohmann::json::object();
  arguments["conversationId"] = idOrNull(conversationId);
  auto answer = call("setThreadFocus", std::move(arguments), "chat thread focus: ");
  co_await std::move(answer);
}

fw::Task<void> ChatAlerts::dismissChatHead(std::string conversationId) const {
  // An empty id ends here with no message sent.
  if (conversationId.empty()) co_return;
  nlohmann::json arguments = nlohmann::json::object();
  arguments["conversationId"] = conversationId;
  auto answer = call("dismissChatHeads", std::move(arguments), "chat head dismiss: ");
  co_await std::move(answer);
}

}  // namespace app
