#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/chat/chat_live_feed.h"
#include "data/chat/conversation_repository.h"

// The chat's shared state. None of these is disposed when nobody watches it: once read, a
// provider or a family member lives as long as the container and is rebuilt when what it
// watches changes or when it is invalidated.
namespace app {

// The REST repository over the API client.
extern const fw::Provider<std::shared_ptr<const ConversationRepository>> conversationRepositoryProvider;
// The conversations open in the shell's thread screens, the most recently opened last:
// the last one has the focus of chat alerts.
extern const fw::Provider<std::shared_ptr<std::vector<std::string>>> openChatThreadsProvider;

// An organisation's conversations, newest activity first; offline, the list as it was
// last loaded (kept in the offline store). A failed request without such a copy is the
// value's error.
extern const fw::FutureProviderFamily<std::vector<Conversation>, std::string> conversationsProvider;

// The people the user may talk to in an organisation: empty without an organisation or
// without either chat permission (and then nothing is asked).
extern const fw::FutureProviderFamily<std::vector<DirectoryPerson>, std::string> conversationDirectoryProvider;

// Whether the user holds "communications.messages.use" or
// "communications.ptt.channels.manage" in the effective organisation.
extern const fw::Provider<bool> canReadDirectoryProvider;

// User id to display name and to avatar address over the effective organisation's last
// loaded directory; empty without one. Never fail, never wait.
extern const fw::Provider<std::map<std::string, std::string>> directoryNamesProvider;
extern const fw::Provider<std::map<std::string, std::string>> directoryAvatarsProvider;

// The unread total of the effective organisation's last loaded list (0 before one, and
// without an organisation): the chat tab's badge.
extern const fw::Provider<std::int64_t> chatUnreadCountProvider;

// Reloads an organisation's list when it exists, keeping the loaded one (and so the unread
// total) in view until the new one is in.
void reloadConversations(fw::ProviderContainer& container, const std::string& orgId);

// The live feed that reloads the effective organisation's list on its chat events; none
// without an organisation. Watched by the root for the whole run outside a chat bubble.
extern const fw::Provider<std::shared_ptr<ChatLiveFeed>> chatLiveProvider;

}  // namespace app
