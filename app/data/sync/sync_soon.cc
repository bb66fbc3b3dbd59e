/*
 * Reads the current store once, without watching it, and warms it if there is one.
 */
#include "data/sync/sync_soon.h"

#include <state/provider_container.h>

#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"

namespace app {

void syncSoon(fw::ProviderContainer& container) {
  if (const std::shared_ptr<LocalStore> store = container.read(localStoreProvider)) store->warm();
}

}  // namespace app
