#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/chat/conversation.h"

namespace app {

// The preview line of a conversation's row in `language`: its last message's text (or
// "deleted", "voice note", "attachment"), after "You: " for the user's own and, in a
// group, after the sender's name; "No messages yet" without a last message.
std::string conversationPreviewText(std::string_view language, const Conversation& conversation,
                                    const std::optional<std::string>& userId);

}  // namespace app
