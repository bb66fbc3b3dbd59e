#pragma once

#include <state/provider.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "data/fixes/fix_queue.h"
#include "data/fixes/gps_uploader.h"
#include "data/fixes/tracking_permissions.h"
#include "data/fixes/tracking_platform.h"
#include "data/sync/backoff.h"
#include "data/sync/one_shot_timers.h"

namespace app {

// The time of the position sharing: the clock in milliseconds since the epoch, the
// one-shot timers and the random draws of the back-off. The system's clock, the main
// loop's timers and an unseeded generator, unless a test gives its own.
struct TrackingTime {
  std::function<std::int64_t()> now;
  OneShotTimers timers;
  RandomDraw random;
};
extern const fw::Provider<TrackingTime> trackingTimeProvider;

// The tracking service's channels over the container's messenger, for the run.
extern const fw::Provider<std::shared_ptr<TrackingPlatform>> driverTrackingPlatformProvider;
// The location permission check over the desktop's location service.
extern const fw::Provider<std::shared_ptr<TrackingPermissions>> trackingPermissionsProvider;

// The fix queue: the open store's table, else the memory queue of the signed-in user and
// the effective organisation, so that a flush never posts one account's positions under
// another. The memory queues live as long as the container.
extern const fw::Provider<std::shared_ptr<FixQueue>> gpsFixQueueProvider;
// A fresh uploader over the current queue and the API client, whenever either changes.
extern const fw::Provider<std::shared_ptr<GpsUploader>> gpsUploaderProvider;

}  // namespace app
