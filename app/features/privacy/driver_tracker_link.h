#pragma once

#include <async/task.h>
#include <state/provider.h>
#include <state/provider_container.h>

#include <functional>

#include "data/driver_live/driver_live_providers.h"
#include "data/fixes/driver_tracker.h"

namespace app {

// What the location-sharing consent needs of the driver tracker: start and stop sharing,
// whether sharing is wanted or running, and a reload of the driver's own record. The
// provider below gives the tracker's; tests give their own.
struct DriverTrackerLink {
  std::function<fw::Task<bool>()> start;
  std::function<fw::Task<void>()> stop;
  std::function<bool()> wantedOrSharing;
  std::function<void()> refreshDriverSelf;
};

// The driver tracker of the container; the reload invalidates the driver's own record.
// Tests give their own.
inline const fw::Provider<DriverTrackerLink> driverTrackerLinkProvider([](fw::Ref& ref) {
  fw::ProviderContainer* container = &ref.container();
  DriverTrackerLink link;
  link.start = [container] { return container->read(driverTrackingProvider.notifier())->start(); };
  link.stop = [container] { return container->read(driverTrackingProvider.notifier())->stop(); };
  link.wantedOrSharing = [container] {
    const DriverTrackingState state = container->read(driverTrackingProvider);
    return state.wanted || state.phase == TrackingPhase::sharing;
  };
  link.refreshDriverSelf = [container] { container->invalidate(driverSelfProvider); };
  return link;
});

}  // namespace app
