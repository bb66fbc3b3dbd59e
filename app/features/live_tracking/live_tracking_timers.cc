/*
 * Defines the provider whose default value is the main loop's one-shot timers.
 */
#include "features/live_tracking/live_tracking_timers.h"

namespace app {

const fw::Provider<OneShotTimers> liveTrackingTimersProvider([](fw::Ref&) { return mainLoopTimers(); });

}  // namespace app
