#include "data/online/online_provider.h"

#include <state/state.h>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"

namespace app {

// Every exchange of the application's client tells the flag whether the server was
// reached, so that it never stays down while requests are answered, nor up while none is.
const fw::StateProvider<bool> onlineProvider([](fw::Ref& ref) {
  const std::shared_ptr<KavriApi> api = ref.read(apiProvider);
  api->client().addReachObserver([container = &ref.container(), alive = ref.container().lifetimeToken()](bool reached) {
    if (alive) container->read(onlineProvider.notifier())->set(reached);
  });
  return true;
});

}  // namespace app
