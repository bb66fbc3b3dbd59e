#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/chat/conversation_repository.h"

namespace app {

class KavriApi;

namespace chat_paths {
// "/conversations/<id>/messages", the id as one path segment; likewise below.
std::string messages(const std::string& conversationId);
std::string attachments(const std::string& conversationId);
std::string message(const std::string& messageId);
std::string read(const std::string& messageId);
}  // namespace chat_paths

// The chat over "/communication/directory", "/conversations" and "/messages".
class DioConversationRepository final : public ConversationRepository {
 public:
  explicit DioConversationRepository(std::shared_ptr<KavriApi> api);

  fw::Task<std::vector<DirectoryPerson>> directory(std::string orgId) const override;
  fw::Task<std::vector<Conversation>> list(std::string orgId) const override;
  fw::Task<std::string> createGroup(std::string orgId, std::string name,
                                    std::vector<std::string> memberIds) const override;
  fw::Task<std::string> createDirect(std::string orgId, std::string memberId) const override;
  fw::Task<MessagePage> messages(std::string conversationId, std::optional<std::string> cursor) const override;
  fw::Task<ChatMessage> sendText(std::string conversationId, std::string body,
                                 std::string idempotencyKey) const override;
  fw::Task<ChatMessage> sendAttachment(std::string conversationId, std::string path, std::string mimeType,
                                       std::string idempotencyKey,
                                       std::optional<std::int64_t> durationMs) const override;
  fw::Task<std::string> attachmentBytes(std::string messageId) const override;
  fw::Task<void> markRead(std::string messageId) const override;
  fw::Task<void> deleteMessage(std::string messageId) const override;

  // The objects of answer[key] when that is a list; else none.
  static std::vector<fw::Json> rows(const fw::Json& answer, const char* key);
  // The answer's "message" when it is an object; else a message with an empty id.
  static ChatMessage messageOf(const fw::Json& answer);
  // The text form of "conversation"."id"; else empty.
  static std::string createdId(const fw::Json& answer);

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
