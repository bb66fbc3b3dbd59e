#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

struct ConversationMember {
  std::string userId;
  std::string email;
  std::optional<std::string> lastReadAt;  // kept only when its trimmed form is not empty

  static ConversationMember fromJson(const fw::Json& json);
  fw::Json toJson() const;  // read back by fromJson as this member
  bool operator==(const ConversationMember&) const = default;
};

// What the list shows of a conversation's last message.
struct ConversationPreview {
  std::optional<std::string> senderId;
  std::optional<std::string> senderName;
  std::string type = "text";  // "voice" marks a voice note
  std::optional<std::string> preview;
  bool deleted = false;

  static ConversationPreview fromJson(const fw::Json& json);
  fw::Json toJson() const;  // read back by fromJson as this preview
  bool operator==(const ConversationPreview&) const = default;
};

// One conversation of an organisation's list.
struct Conversation {
  std::string id;
  std::string type = "direct";  // "direct" or "group"
  std::optional<std::string> name;
  std::optional<std::string> updatedAt;
  std::vector<ConversationMember> members;
  std::optional<std::string> lastMessageAt;
  std::optional<ConversationPreview> lastMessage;
  std::int64_t unreadCount = 0;

  static Conversation fromJson(const fw::Json& json);
  // Read back by fromJson as this conversation: the form the list's saved copy keeps.
  fw::Json toJson() const;
  bool operator==(const Conversation&) const = default;

  bool isGroup() const { return type == "group"; }
  // A group's name; else the other members by directory name or e-mail, joined by ", ";
  // with no other member, the name or "—".
  std::string title(const std::optional<std::string>& userId, const std::map<std::string, std::string>& names) const;
  // The first member with an id that is not the user's; none for a group.
  std::optional<std::string> directPeerId(const std::optional<std::string>& userId) const;
};

// Newest activity first: the key is lastMessageAt, else updatedAt, else "", compared as
// text (larger first), ties by id (smaller first).
std::vector<Conversation> byLatestActivity(std::vector<Conversation> conversations);

}  // namespace app
