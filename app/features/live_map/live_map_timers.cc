/*
 * Offers the main loop's one-shot timers through a provider, ignoring its ref.
 */
#include "features/live_map/live_map_timers.h"

namespace app {

const fw::Provider<OneShotTimers> liveMapTimersProvider([](fw::Ref&) { return mainLoopTimers(); });

}  // namespace app
