/*
 * Wires the chat state together as providers that rebuild when what they watch changes. The
 * signed-in user and the API client feed the repository, which feeds the conversation and
 * directory families, keyed by organisation. Names, avatars and the unread total are derived from
 * whatever those families have loaded for the effective organisation. The live feed closes the
 * loop: a chat event makes it refresh the conversation list, and the unread total follows.
 */
#include "data/chat/chat_providers.h"

#include <state/ref.h>
#include <state/state.h>

#include "base/api/api_provider.h"
#include "data/auth/signed_in_user_key_provider.h"
#include "data/chat/dio_conversation_repository.h"
#include "data/chat/saved_conversation_list.h"
#include "data/orgs/org_providers.h"
#include "data/sync/sync_providers.h"

namespace app {

namespace {

// An already finished answer, for the cases where the directory must not be requested.
fw::Task<std::vector<DirectoryPerson>> nobody() { co_return std::vector<DirectoryPerson>{}; }

fw::Task<std::vector<Conversation>> noConversations() { co_return std::vector<Conversation>{}; }

// The effective organisation's last loaded directory; empty without one.
std::vector<DirectoryPerson> loadedDirectory(fw::Ref& ref) {
  const auto orgId = ref.watch(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return {};
  return ref.watch(conversationDirectoryProvider(*orgId)).valueOrNull().value_or(std::vector<DirectoryPerson>{});
}

}  // namespace

// Watches nothing, so a rebuild does not replace the vector; readers share it through the pointer,
// and changing it notifies nobody.
const fw::Provider<std::shared_ptr<std::vector<std::string>>> openChatThreadsProvider([](fw::Ref&) {
  return std::make_shared<std::vector<std::string>>();
});

const fw::Provider<std::shared_ptr<const ConversationRepository>> conversationRepositoryProvider(
    [](fw::Ref& ref) -> std::shared_ptr<const ConversationRepository> {
      // One user's repository: whatever is built over it is asked again for the next user.
      ref.watch(signedInUserKeyProvider);
      return std::make_shared<DioConversationRepository>(ref.watch(apiProvider));
    });

const fw::Provider<bool> canReadDirectoryProvider([](fw::Ref& ref) {
  // Both permissions are read into variables first. Inside the || a granted first one would skip
  // the second watch, and its changes would go unnoticed.
  const bool use = ref.watch(hasOrgPermissionProvider(std::string("communications.messages.use")));
  const bool manage = ref.watch(hasOrgPermissionProvider(std::string("communications.ptt.channels.manage")));
  return use || manage;
});

const fw::FutureProviderFamily<std::vector<Conversation>, std::string> conversationsProvider(
    [](fw::Ref& ref, const std::string& orgId) {
      auto repository = ref.watch(conversationRepositoryProvider);
      // Without a signed-in user the list is empty and neither the server nor the offline copy is
      // consulted.
      if (ref.watch(signedInUserKeyProvider).empty()) return noConversations();
      return conversationsKeptOffline(&ref.container(), std::move(repository), orgId);
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<std::vector<DirectoryPerson>, std::string> conversationDirectoryProvider(
    [](fw::Ref& ref, const std::string& orgId) {
      // Watched before the early return, so a permission granted later rebuilds the provider and
      // loads the directory.
      const bool allowed = ref.watch(canReadDirectoryProvider);
      auto repository = ref.watch(conversationRepositoryProvider);
      if (orgId.empty() || !allowed || ref.watch(signedInUserKeyProvider).empty()) return nobody();
      return repository->directory(orgId);
    },
    fw::Lifespan::keepAlive);

const fw::Provider<std::map<std::string, std::string>> directoryNamesProvider([](fw::Ref& ref) {
  return directoryNames(loadedDirectory(ref));
});

const fw::Provider<std::map<std::string, std::string>> directoryAvatarsProvider([](fw::Ref& ref) {
  return directoryAvatars(loadedDirectory(ref));
});

const fw::Provider<std::int64_t> chatUnreadCountProvider([](fw::Ref& ref) -> std::int64_t {
  const auto orgId = ref.watch(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return 0;
  // Empty until a first list has loaded, which leaves the total at 0. Lists with 2, 0 and 5 unread
  // messages give 7.
  const auto list = ref.watch(conversationsProvider(*orgId)).valueOrNull();
  std::int64_t total = 0;
  if (list)
    for (const Conversation& c : *list) total += c.unreadCount;
  return total;
});

void reloadConversations(fw::ProviderContainer& container, const std::string& orgId) {
  const auto list = conversationsProvider(orgId);
  // The exists check keeps an event from loading a list that nobody has read yet.
  if (!orgId.empty() && container.exists(list)) container.refresh(list);
}

const fw::Provider<std::shared_ptr<ChatLiveFeed>> chatLiveProvider([](fw::Ref& ref) -> std::shared_ptr<ChatLiveFeed> {
  const auto orgId = ref.watch(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return nullptr;
  auto events = ref.watch(realtimeCommsProvider);
  auto lifecycle = ref.watch(appLifecycleProvider);
  // The callback outlives this function's ref, so it holds the container instead. The pointer does
  // not own it; disposing of the feed drops the callback.
  fw::ProviderContainer* container = &ref.container();
  const std::string id = *orgId;
  auto feed = std::make_shared<ChatLiveFeed>(id, std::move(lifecycle),
                                             [container, id] { reloadConversations(*container, id); });
  if (events) feed->follow(*events);
  // Runs when the organisation or another watched value changes, so the old feed stops listening
  // even if someone still holds it.
  ref.onDispose([feed] { feed->dispose(); });
  return feed;
});

}  // namespace app
