/*
 * Hands out the offline store only while it belongs to the requested organisation; an empty id
 * gets null even when a store is open.
 */
#include "data/fleet/store_for.h"

#include <state/ref.h>

#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"

namespace app {

std::shared_ptr<LocalStore> storeFor(fw::Ref& ref, const std::string& orgId) {
  std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
  if (!store || orgId.empty() || store->engine()->orgId() != orgId) return nullptr;
  return store;
}

}  // namespace app
