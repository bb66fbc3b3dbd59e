#pragma once

#include <async/task.h>

#include <memory>
#include <string>
#include <vector>

#include "data/chat/conversation_repository.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The meta key of an organisation's saved list.
std::string savedConversationListKey(const std::string& orgId);

// An organisation's conversations from the server, newest activity first, kept in the
// offline store as they came; when the server cannot be reached, the list as it was last
// kept. Without a store or a kept list, and for every other failure, the failure passes on.
fw::Task<std::vector<Conversation>> conversationsKeptOffline(fw::ProviderContainer* container,
                                                             std::shared_ptr<const ConversationRepository> repository,
                                                             std::string orgId);

}  // namespace app
