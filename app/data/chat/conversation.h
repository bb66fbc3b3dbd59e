#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// The chat's three reading rules, which every chat record follows (never a failure):
// - text or none: a string with something besides white space, untrimmed; else none;
// - text or empty: the text form of the value (12 gives "12"); absent or null: "";
// - number or default: a JSON number truncated; anything else, a numeric text too: the
//   default.
namespace chat_json {
std::optional<std::string> textOrNone(const fw::Json& object, const char* key);
std::string textOrEmpty(const fw::Json& object, const char* key);
std::int64_t numberOr(const fw::Json& object, const char* key, std::int64_t fallback);
std::optional<std::int64_t> numberOrNone(const fw::Json& object, const char* key);
}  // namespace chat_json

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
