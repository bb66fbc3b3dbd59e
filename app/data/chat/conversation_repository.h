#pragma once

#include <async/task.h>

#include <optional>
#include <string>
#include <vector>

#include "data/chat/chat_message.h"
#include "data/chat/conversation.h"
#include "data/chat/directory_person.h"

namespace app {

// The chat's server side. Every read goes to the server; a failure of the HTTP client
// reaches the caller as an ApiFailure (no status when no answer came). An id that cannot
// be one path segment fails the task before anything is sent. Answers of the wrong shape
// never fail: lists are empty, a send without a message gives one with an empty id, a
// create without a conversation gives an empty id.
class ConversationRepository {
 public:
  virtual ~ConversationRepository() = default;

  virtual fw::Task<std::vector<DirectoryPerson>> directory(std::string orgId) const = 0;
  virtual fw::Task<std::vector<Conversation>> list(std::string orgId) const = 0;
  virtual fw::Task<std::string> createGroup(std::string orgId, std::string name,
                                            std::vector<std::string> memberIds) const = 0;
  virtual fw::Task<std::string> createDirect(std::string orgId, std::string memberId) const = 0;
  virtual fw::Task<MessagePage> messages(std::string conversationId, std::optional<std::string> cursor) const = 0;
  virtual fw::Task<ChatMessage> sendText(std::string conversationId, std::string body,
                                         std::string idempotencyKey) const = 0;
  // Reads the file first: a missing or unreadable file fails with the file system's
  // error, which is no ApiFailure.
  virtual fw::Task<ChatMessage> sendAttachment(std::string conversationId, std::string path, std::string mimeType,
                                               std::string idempotencyKey,
                                               std::optional<std::int64_t> durationMs) const = 0;
  virtual fw::Task<std::string> attachmentBytes(std::string messageId) const = 0;
  virtual fw::Task<void> markRead(std::string messageId) const = 0;
  virtual fw::Task<void> deleteMessage(std::string messageId) const = 0;
};

}  // namespace app
