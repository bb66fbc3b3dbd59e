/*
 * Builds chat values from the server's JSON and works out whether a message has been read. A page
 * parses its rows, and each row its attachments, in the order received. Times stay as text in the
 * message and are parsed only when seenByOthers compares them.
 */
#include "data/chat/chat_message.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "base/time/iso_date_time.h"

namespace app {

ChatAttachment ChatAttachment::fromJson(const fw::Json& json) {
  ChatAttachment a;
  a.id = fw::json::text(json, "id");
  a.kind = fw::json::text(json, "kind", "file");
  a.mimeType = fw::json::text(json, "mimeType");
  // A missing size becomes 0, while a missing duration below stays empty, so it can be told from a
  // length of 0 ms.
  a.sizeBytes = fw::json::optionalTruncatedNumber(json, "sizeBytes").value_or(0);
  a.durationMs = fw::json::optionalTruncatedNumber(json, "durationMs");
  return a;
}

ChatMessage ChatMessage::fromJson(const fw::Json& json) {
  ChatMessage m;
  m.id = fw::json::text(json, "id");
  m.conversationId = fw::json::text(json, "conversationId");
  m.senderId = fw::json::optionalNonBlankString(json, "senderId");
  m.senderEmail = fw::json::optionalNonBlankString(json, "senderEmail");
  m.type = fw::json::text(json, "type", "text");
  m.body = fw::json::optionalNonBlankString(json, "body");
  m.deletedAt = fw::json::optionalNonBlankString(json, "deletedAt");
  m.createdAt = fw::json::text(json, "createdAt");
  for (const fw::Json& attachment : fw::json::listOfObjects(json, "attachments"))
    m.attachments.push_back(ChatAttachment::fromJson(attachment));
  return m;
}

MessagePage MessagePage::fromJson(const fw::Json& answer) {
  MessagePage page;
  for (const fw::Json& row : fw::json::listOfObjects(answer, "messages"))
    page.messages.push_back(ChatMessage::fromJson(row));
  page.nextCursor = fw::json::optionalString(answer, "nextCursor");
  return page;
}

// One matching member is enough. Without a userId no member is left out, so the sender's own read
// mark can count too.
bool seenByOthers(const ChatMessage& message, const Conversation& conversation,
                  const std::optional<std::string>& userId) {
  const auto created = parseIsoDateTime(message.createdAt);
  if (!created) return false;
  for (const ConversationMember& member : conversation.members) {
    if (userId && member.userId == *userId) continue;
    if (!member.lastReadAt) continue;
    const auto read = parseIsoDateTime(*member.lastReadAt);
    // With a message created at 10:00:00, a mark of 10:00:00 counts and one of 09:59:59 does not;
    // a mark that fails to parse is passed over.
    if (read && read->compare(*created) >= 0) return true;
  }
  return false;
}

}  // namespace app
