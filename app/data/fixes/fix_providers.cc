#include "data/fixes/fix_providers.h"

#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "base/api/api_provider.h"
#include "data/auth/auth_provider.h"
#include "base/platform/messenger_provider.h"
#include "data/device/location_service_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"

namespace app {

namespace {

// One memory queue per signed-in user and organisation ("" for none).
class MemoryFixQueues {
 public:
  std::shared_ptr<FixQueue> of(const std::string& userId, const std::string& orgId) {
    auto& queue = queues_[{userId, orgId}];
    if (!queue) queue = std::make_shared<MemoryFixQueue>();
    return queue;
  }

 private:
  std::map<std::pair<std::string, std::string>, std::shared_ptr<FixQueue>> queues_;
};

const fw::Provider<std::shared_ptr<MemoryFixQueues>> memoryFixQueuesProvider([](fw::Ref&) {
  return std::make_shared<MemoryFixQueues>();
});

}  // namespace

const fw::Provider<TrackingTime> trackingTimeProvider([](fw::Ref&) {
  auto engine = std::make_shared<std::mt19937_64>();
  TrackingTime time;
  time.now = [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  };
  time.timers = mainLoopTimers();
  time.random = [engine](std::int64_t upper) { return std::uniform_int_distribution<std::int64_t>(0, upper)(*engine); };
  return time;
});

const fw::Provider<std::shared_ptr<TrackingPlatform>> driverTrackingPlatformProvider(
    [](fw::Ref& ref) -> std::shared_ptr<TrackingPlatform> {
      return std::make_shared<DriverTrackingPlatform>(*ref.read(messengerProvider),
                                                      ref.read(trackingTimeProvider).timers);
    });

const fw::Provider<std::shared_ptr<TrackingPermissions>> trackingPermissionsProvider(
    [](fw::Ref& ref) -> std::shared_ptr<TrackingPermissions> {
      return std::make_shared<DesktopTrackingPermissions>(ref.watch(locationServiceProvider));
    });

const fw::Provider<std::shared_ptr<FixQueue>> gpsFixQueueProvider([](fw::Ref& ref) -> std::shared_ptr<FixQueue> {
  if (auto db = ref.watch(appDatabaseProvider))
    return std::make_shared<DriftFixQueue>(db, ref.read(trackingTimeProvider).now);
  const auto userId = ref.watch(authProvider).userId.value_or("");
  const auto orgId = ref.watch(effectiveOrgIdProvider).value_or("");
  return ref.watch(memoryFixQueuesProvider)->of(userId, orgId);
});

const fw::Provider<std::shared_ptr<GpsUploader>> gpsUploaderProvider([](fw::Ref& ref) {
  const TrackingTime time = ref.read(trackingTimeProvider);
  return GpsUploader::create(ref.watch(gpsFixQueueProvider), ref.watch(apiProvider), time.now, time.random);
});

}  // namespace app
