/*
 * Provides the main loop's timers to whoever reads this provider.
 */
#include "features/auth/sign_in_timers_provider.h"

namespace app {

const fw::Provider<OneShotTimers> signInTimersProvider([](fw::Ref&) { return mainLoopTimers(); });

}  // namespace app
