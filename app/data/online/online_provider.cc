#include "data/online/online_provider.h"

namespace app {

// Set by the loaders, and by every exchange of the application's client (the
// authentication provider, which holds the client, follows them).
const fw::StateProvider<bool> onlineProvider([](fw::Ref&) { return true; });

}  // namespace app
