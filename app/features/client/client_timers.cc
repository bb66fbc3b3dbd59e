/*
 * Builds the provider's value from mainLoopTimers(), reading no other provider.
 */
#include "features/client/client_timers.h"

namespace app {

const fw::Provider<OneShotTimers> clientTimersProvider([](fw::Ref&) { return mainLoopTimers(); });

}  // namespace app
