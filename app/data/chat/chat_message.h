#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/chat/conversation.h"
#include "json/json.h"

namespace app {

struct ChatAttachment {
  std::string id;
  std::string kind = "file";  // "image", "audio" or "file"
  std::string mimeType;
  std::int64_t sizeBytes = 0;
  std::optional<std::int64_t> durationMs;

  static ChatAttachment fromJson(const fw::Json& json);
  bool operator==(const ChatAttachment&) const = default;
};

// A message of a thread; an empty id stands for no message.
struct ChatMessage {
  std::string id;
  std::string conversationId;
  std::optional<std::string> senderId;
  std::optional<std::string> senderEmail;
  std::string type = "text";
  std::optional<std::string> body;
  std::optional<std::string> deletedAt;  // set: the message was retracted
  std::string createdAt;
  std::vector<ChatAttachment> attachments;

  static ChatMessage fromJson(const fw::Json& json);
  bool operator==(const ChatMessage&) const = default;
  bool deleted() const { return deletedAt.has_value(); }
};

// One page of a thread, in the answer's order; no cursor: no older page.
struct MessagePage {
  std::vector<ChatMessage> messages;
  std::optional<std::string> nextCursor;

  static MessagePage fromJson(const fw::Json& answer);
};

// Whether a member other than the user has read up to the message (an equal instant
// counts); false for a creation time that does not parse.
bool seenByOthers(const ChatMessage& message, const Conversation& conversation,
                  const std::optional<std::string>& userId);

}  // namespace app
