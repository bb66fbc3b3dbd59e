#include "data/office/office_replay.h"

#include <async/lifetime.h>
#include <state/provider_container.h>

#include <memory>

#include "data/office/office_providers.h"

namespace app::office {

namespace {

// Reads a list again when someone shows it from the saved copy or as a failure; one that
// came from the server just now, or that nobody shows, is left alone.
template <class P>
void readAgainIfOffline(fw::ProviderContainer& container, const P& provider) {
  if (!container.exists(provider)) return;
  const auto value = container.read(provider);
  if (value.hasError() || (value.hasValue() && value.requireValue().cachedAt)) container.invalidate(provider);
}

fw::Task<void> replay(fw::ProviderContainer* container, fw::LifetimeToken alive, bool serverBack) {
  std::shared_ptr<OfficeApi> api = container->read(officeApiProvider);
  const FlushResult result = co_await api->flushDrafts();
  if (!alive || !serverBack || result.stop == FlushStop::offline) co_return;
  readAgainIfOffline(*container, officeOrdersProvider);
  readAgainIfOffline(*container, officeSuppliersProvider);
  readAgainIfOffline(*container, officeReceiptsProvider);
  readAgainIfOffline(*container, officeValuationProvider);
  readAgainIfOffline(*container, officeInvoicesProvider);
  readAgainIfOffline(*container, officeQuoteRequestsProvider);
}

}  // namespace

fw::Task<void> replayOfficeDrafts(fw::ProviderContainer& container, bool serverBack) {
  return replay(&container, container.lifetimeToken(), serverBack);
}

}  // namespace app::office
