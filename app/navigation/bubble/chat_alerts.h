#pragma once

#include <async/task.h>
#include <channels/method_channel.h>

#include <optional>
#include <string>

namespace engine {
class Messenger;
}

namespace app {

// What the platform supports and the user allowed for chat bubbles and heads.
struct ChatAlertStatus {
  bool peek = false;
  bool hasBubbles = false;
  bool allowed = false;
  bool headsWanted = false;
  bool floatSupported = false;
  bool floatAllowed = false;
  bool floatWanted = false;

  // A field is true only for an answered JSON true.
  static ChatAlertStatus fromJson(const nlohmann::json& answer);
  ChatAlertStatus copyWith(std::optional<bool> headsWanted, std::optional<bool> floatWanted) const;

  friend bool operator==(const ChatAlertStatus&, const ChatAlertStatus&) = default;
};

// The thin client of the platform's chat bubbles and heads. No operation fails: each one
// logs its failure with its prefix and gives its fallback.
class ChatAlerts {
 public:
  explicit ChatAlerts(engine::Messenger& messenger);

  fw::Task<ChatAlertStatus> chatAlertStatus() const;
  fw::Task<bool> openChatBubbleSettings() const;
  fw::Task<bool> openFloatingHeadSettings() const;
  fw::Task<bool> showChatBubblePreview(std::string conversationId, std::optional<std::string> senderId) const;
  fw::Task<bool> setFloatingHeads(bool wanted) const;
  fw::Task<void> setChatHeads(bool wanted) const;
  fw::Task<void> setChatThreadFocus(std::optional<std::string> conversationId) const;
  fw::Task<void> dismissChatHead(std::string conversationId) const;

 private:
  fw::Task<std::optional<nlohmann::json>> call(std::string method, nlohmann::json arguments, std::string prefix) const;
  fw::Task<bool> flag(std::string method, nlohmann::json arguments, std::string prefix) const;

  fw::MethodChannel channel_;
};

}  // namespace app
