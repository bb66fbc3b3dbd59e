#pragma once

#include <async/task.h>
#include <state/provider.h>
#include <state/provider_container.h>

#include <functional>
#include <stdexcept>

#include "data/driver_live/driver_live_providers.h"

namespace app {

// What the location-sharing consent needs of the driver tracker: start and stop sharing,
// whether sharing is wanted or running, and a reload of the driver's own record. The
// composition root gives the tracker's; tests give their own.
struct DriverTrackerLink {
  std::function<fw::Task<bool>()> start;
  std::function<fw::Task<void>()> stop;
  std::function<bool()> wantedOrSharing;
  std::function<void()> refreshDriverSelf;
};

// Until the driver tracker is given, starting fails with a clear error and there is
// nothing to stop; the reload invalidates the driver's own record.
inline const fw::Provider<DriverTrackerLink> driverTrackerLinkProvider([](fw::Ref& ref) {
  DriverTrackerLink link;
  link.start = []() -> fw::Task<bool> {
    throw std::logic_error("position sharing is not available on this desktop");
    co_return false;
  };
  link.stop = []() -> fw::Task<void> { co_return; };
  link.wantedOrSharing = [] { return false; };
  link.refreshDriverSelf = [container = &ref.container()] { container->invalidate(driverSelfProvider); };
  return link;
});

}  // namespace app
