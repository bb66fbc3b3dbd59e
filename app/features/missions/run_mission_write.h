#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <functional>
#include <string>

#include <memory>

#include "data/missions/mission_service.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

using MissionWrite = std::function<fw::Task<Mission>(std::shared_ptr<const MissionService>)>;

// The one write runner of the mission sheets. Awaits `write` on the mission service. On
// success refreshes the mission `missionId` and every mission list, then closes `sheet`
// while `sheetAlive` holds. On a failure leaves one log line and, while `sheetAlive`
// holds, shows the failure in the snack bar of the sheet's window (a MissionFailure's own
// message, else "Could not save the mission.") and calls `afterFailure`, so that the sheet
// can be saved again with what was typed.
fw::Task<void> runMissionWrite(Gtk::Widget& sheet, fw::ProviderContainer& container, fw::LifetimeToken sheetAlive,
                               std::string missionId, MissionWrite write, std::function<void()> afterFailure);

}  // namespace app
