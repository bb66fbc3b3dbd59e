#pragma once

#include <glibmm/datetime.h>
#include <state/provider.h>

#include <functional>

namespace app {

// The local time that the mission forms start from and bound their pickers by: the
// computer's, unless a test fixes it.
using MissionClock = std::function<Glib::DateTime()>;
extern const fw::Provider<MissionClock> missionClockProvider;

}  // namespace app
