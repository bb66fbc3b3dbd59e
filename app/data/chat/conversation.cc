/*
 * Turns conversations, their members and last-message previews from JSON into values and back, and
 * derives from them a title, the other person of a direct chat and the order of the list. Reading
 * replaces missing or blank fields with defaults or empty optionals, and writing leaves empty
 * optionals out.
 */
#include "data/chat/conversation.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace app {

ConversationMember ConversationMember::fromJson(const fw::Json& json) {
  ConversationMember m;
  m.userId = fw::json::text(json, "userId");
  m.email = fw::json::text(json, "email");
  // The second reading only tests for a blank value; what is stored is the text of the first.
  if (auto at = fw::json::optionalString(json, "lastReadAt");
      at && fw::json::optionalNonBlankString(json, "lastReadAt"))
    m.lastReadAt = *at;
  return m;
}

ConversationPreview ConversationPreview::fromJson(const fw::Json& json) {
  ConversationPreview p;
  p.senderId = fw::json::optionalNonBlankString(json, "senderId");
  p.senderName = fw::json::optionalNonBlankString(json, "senderName");
  p.type = fw::json::text(json, "type", "text");
  p.preview = fw::json::optionalNonBlankString(json, "preview");
  p.deleted = fw::json::flag(json, "deleted");
  return p;
}

Conversation Conversation::fromJson(const fw::Json& json) {
  Conversation c;
  c.id = fw::json::text(json, "id");
  // Any type but "group" becomes "direct", so isGroup() divides all conversations read here into
  // two kinds.
  c.type = fw::json::text(json, "type", "direct") == "group" ? "group" : "direct";
  c.name = fw::json::optionalNonBlankString(json, "name");
  c.updatedAt = fw::json::optionalNonBlankString(json, "updatedAt");
  for (const fw::Json& member : fw::json::listOfObjects(json, "members"))
    c.members.push_back(ConversationMember::fromJson(member));
  c.lastMessageAt = fw::json::optionalNonBlankString(json, "lastMessageAt");
  if (const fw::Json* last = fw::json::objectMember(json, "lastMessage"))
    c.lastMessage = ConversationPreview::fromJson(*last);
  c.unreadCount = fw::json::optionalTruncatedNumber(json, "unreadCount").value_or(0);
  return c;
}

namespace {

void putIfAny(fw::Json& out, const char* key, const std::optional<std::string>& value) {
  if (value) out[key] = *value;
}

}  // namespace

fw::Json ConversationMember::toJson() const {
  // nlohmann::json makes an object of a braced list whose elements are all pairs starting with a
  // string.
  fw::Json out = {{"userId", userId}, {"email", email}};
  putIfAny(out, "lastReadAt", lastReadAt);
  return out;
}

fw::Json ConversationPreview::toJson() const {
  fw::Json out = fw::Json::object();
  putIfAny(out, "senderId", senderId);
  putIfAny(out, "senderName", senderName);
  out["type"] = type;
  putIfAny(out, "preview", preview);
  out["deleted"] = deleted;
  return out;
}

fw::Json Conversation::toJson() const {
  fw::Json out = {{"id", id}, {"type", type}};
  putIfAny(out, "name", name);
  putIfAny(out, "updatedAt", updatedAt);
  // An explicit array, so that a conversation without members writes [] and not null.
  fw::Json people = fw::Json::array();
  for (const ConversationMember& member : members) people.push_back(member.toJson());
  out["members"] = std::move(people);
  putIfAny(out, "lastMessageAt", lastMessageAt);
  if (lastMessage) out["lastMessage"] = lastMessage->toJson();
  out["unreadCount"] = unreadCount;
  return out;
}

std::string Conversation::title(const std::optional<std::string>& userId,
                                const std::map<std::string, std::string>& names) const {
  if (isGroup() && name) return *name;
  std::string joined;
  for (const ConversationMember& member : members) {
    // Without a userId nobody is left out. For user u1 and members u1, u2 (in `names` as "Ann")
    // and u3 (not in it), the title is "Ann, " and u3's e-mail. An unnamed group gets its title
    // this way too.
    if (userId && member.userId == *userId) continue;
    const auto named = names.find(member.userId);
    if (!joined.empty()) joined += ", ";
    joined += named != names.end() ? named->second : member.email;
  }
  if (!joined.empty()) return joined;
  return name.value_or("—");
}

std::optional<std::string> Conversation::directPeerId(const std::optional<std::string>& userId) const {
  if (isGroup()) return std::nullopt;
  // Members with an empty id are passed over; without a userId the first member that has an id is
  // taken.
  for (const ConversationMember& member : members)
    if (!member.userId.empty() && (!userId || member.userId != *userId)) return member.userId;
  return std::nullopt;
}

std::vector<Conversation> byLatestActivity(std::vector<Conversation> conversations) {
  // Text order is time order only while the timestamps share one format. A conversation with
  // neither time has the key "" and goes last.
  auto key = [](const Conversation& c) { return c.lastMessageAt ? *c.lastMessageAt : c.updatedAt.value_or(""); };
  std::stable_sort(conversations.begin(), conversations.end(), [&](const Conversation& a, const Conversation& b) {
    const std::string ka = key(a), kb = key(b);
    if (ka != kb) return ka > kb;
    return a.id < b.id;
  });
  return conversations;
}

}  // namespace app
