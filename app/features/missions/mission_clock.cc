/*
 * Provides a function, not a time, so each call reads the current moment.
 */
#include "features/missions/mission_clock.h"

namespace app {

const fw::Provider<MissionClock> missionClockProvider([](fw::Ref&) -> MissionClock {
  return [] { return Glib::DateTime::create_now_local(); };
});

}  // namespace app
