#include "data/online/online_provider.h"

namespace app {

const fw::StateProvider<bool> onlineProvider([](fw::Ref&) { return true; });

}  // namespace app
