/*
 * Connects the portal's screens to its client. A single provider makes the client, and each of the
 * others watches it and passes it to a small coroutine that awaits one call. The coroutines take
 * their arguments by value, because they go on running after the provider's function has returned.
 */
#include "data/client/client_providers.h"

#include <state/state.h>

namespace app {

namespace {

// Each reader holds the client until its answer is in.
fw::Task<ClientProfile> profileOf(std::shared_ptr<ClientApi> api) { co_return co_await api->me(); }
fw::Task<std::vector<ClientSite>> sitesOf(std::shared_ptr<ClientApi> api) { co_return co_await api->sites(); }
fw::Task<std::vector<ClientOrder>> ordersOf(std::shared_ptr<ClientApi> api, bool history) {
  co_return co_await api->orders(history);
}
// The id is a copy held in the coroutine's frame. A reference to the family's key could dangle
// while the answer is pending.
fw::Task<ClientOrder> orderOf(std::shared_ptr<ClientApi> api, std::string id) {
  co_return co_await api->order(std::move(id));
}
fw::Task<std::vector<ClientMix>> mixesOf(std::shared_ptr<ClientApi> api) { co_return co_await api->mixes(); }
fw::Task<ClientTrack> trackOf(std::shared_ptr<ClientApi> api, std::string tripId) {
  co_return co_await api->track(std::move(tripId));
}

}  // namespace

// The client is handed out as a shared pointer, so a reader still waiting for its answer keeps it
// alive even if the provider lets go of it.
const fw::Provider<std::shared_ptr<ClientApi>> clientApiProvider([](fw::Ref& ref) {
  return std::make_shared<ClientApi>(ref.container());
});

const fw::FutureProvider<ClientProfile> clientProfileProvider(
    [](fw::Ref& ref) { return profileOf(ref.watch(clientApiProvider)); }, fw::Lifespan::autoDispose);

const fw::FutureProvider<std::vector<ClientSite>> clientSitesProvider(
    [](fw::Ref& ref) { return sitesOf(ref.watch(clientApiProvider)); }, fw::Lifespan::autoDispose);

// The flag is the key, so current and past orders are two members, each with its own request and
// result.
const fw::FutureProviderFamily<std::vector<ClientOrder>, bool> clientOrdersProvider([](fw::Ref& ref,
                                                                                       const bool& history) {
  return ordersOf(ref.watch(clientApiProvider), history);
});

const fw::FutureProviderFamily<ClientOrder, std::string> clientOrderProvider([](fw::Ref& ref, const std::string& id) {
  return orderOf(ref.watch(clientApiProvider), id);
});

const fw::FutureProvider<std::vector<ClientMix>> clientMixesProvider(
    [](fw::Ref& ref) { return mixesOf(ref.watch(clientApiProvider)); }, fw::Lifespan::autoDispose);

// Each trip id has its own member, so tracking one trip leaves the result of another untouched.
const fw::FutureProviderFamily<ClientTrack, std::string> clientTrackProvider([](fw::Ref& ref,
                                                                                const std::string& tripId) {
  return trackOf(ref.watch(clientApiProvider), tripId);
});

}  // namespace app
