/*
 * Chooses the content of the preview line first and its prefix second, then joins them with ": "
 * unless the prefix is empty.
 */
#include "data/chat/conversation_preview_text.h"

#include "base/i18n/tr.h"

namespace app {

std::string conversationPreviewText(std::string_view language, const Conversation& conversation,
                                    const std::optional<std::string>& userId) {
  if (!conversation.lastMessage) return tr("w9cNoMessagesYet", language);
  const ConversationPreview& last = *conversation.lastMessage;
  std::string content;
  // Deletion is tested first, so a preview still present in a deleted message is not shown.
  if (last.deleted)
    content = tr("convDeleted", language);
  else if (last.preview)
    content = *last.preview;
  else
    content = tr(last.type == "voice" ? "convVoice" : "w9cAttachment", language);
  std::string prefix;
  // Tested before the group case: the user's own message in a group gets "You", not the sender's
  // name.
  if (last.senderId && userId && *last.senderId == *userId)
    prefix = tr("w9cYou", language);
  else if (conversation.isGroup())
    prefix = last.senderName.value_or("");
  return prefix.empty() ? content : prefix + ": " + content;
}

}  // namespace app
