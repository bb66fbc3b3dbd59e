/*
 * Provides the main loop's one-shot timers, without reading any other provider.
 */
#include "data/fleet/fleet_timers_provider.h"

namespace app {

const fw::Provider<OneShotTimers> fleetTimersProvider([](fw::Ref&) { return mainLoopTimers(); });

}  // namespace app
