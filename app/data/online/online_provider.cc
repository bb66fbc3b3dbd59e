#include "data/online/online_provider.h"

#include <log/debug_log.h>
#include <state/state.h>

#include <exception>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"

namespace app {

// Every exchange of the application's client tells the flag whether the server was
// reached, so that it never stays down while requests are answered, nor up while none is.
const fw::StateProvider<bool> onlineProvider([](fw::Ref& ref) {
  std::shared_ptr<KavriApi> api;
  try {
    api = ref.read(apiProvider);
  } catch (const std::exception& e) {
    // A container without a client (a screen shown alone) sends nothing to follow.
    fw::debugLog("online: ", std::string("no API client, the flag follows the loaders only: ") + e.what());
    return true;
  }
  api->client().addReachObserver([container = &ref.container(), alive = ref.container().lifetimeToken()](bool reached) {
    if (alive) container->read(onlineProvider.notifier())->set(reached);
  });
  return true;
});

}  // namespace app
