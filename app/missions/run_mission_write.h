#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <functional>
#include <string>

#include "data/missions/mission.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// The one write runner of the mission sheets. Awaits `action`; on success refreshes the
// mission `missionId` and every mission list and gives true. On a failure gives false and,
// while `sheetAlive` holds, shows the failure's message in the snack bar of the window
// of `context` (a MissionFailure's own message, else the text of `fallbackKey`), with
// one log line either way.
fw::Task<bool> runMissionWrite(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken sheetAlive,
                               std::string missionId, std::string fallbackKey,
                               std::function<fw::Task<Mission>()> action);

}  // namespace app
