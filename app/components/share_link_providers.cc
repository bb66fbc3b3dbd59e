/*
 * Connects the share-link client to the state container: the lists load through whichever client
 * is current, so a changed client makes them load again.
 */
#include "components/share_link_providers.h"

#include "base/api/api_provider.h"

namespace app {

namespace {

// As a coroutine it keeps `links` in its frame until the request has ended, even if the provider
// replaces its client meanwhile.
fw::Task<std::vector<ShareLinkRow>> loadLinks(std::shared_ptr<const ShareLinks> links, std::string vehicleId,
                                              fw::Cancellable cancellable) {
  fw::Task<std::vector<ShareLinkRow>> listing = links->list(std::move(vehicleId), std::move(cancellable));
  co_return co_await std::move(listing);
}

}  // namespace

const fw::Provider<std::shared_ptr<const ShareLinks>> shareLinksProvider([](fw::Ref& ref) {
  return std::shared_ptr<const ShareLinks>(
      std::make_shared<ShareLinks>(ref.watch(apiProvider), ref.watch(apiAddressesProvider)));
});

const fw::FutureProviderFamily<std::vector<ShareLinkRow>, std::string> vehicleShareLinksProvider(
    [](fw::Ref& ref, const std::string& vehicleId) {
      return loadLinks(ref.watch(shareLinksProvider), vehicleId, ref.cancellable());
    });

}  // namespace app
