#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/geofences/geofence.h"

namespace app {

class KavriApi;
class LocalStore;

// The zones of an organisation: read local first from the offline store's "geofences"
// scope when a store is given, else from the server; a circle saved and a zone removed
// through the store's outbox when the store holds the zone's row, else straight on the
// server. Every failure reaches the caller as an ApiFailure. The store, when given,
// belongs to the organisation whose zones are asked for (the provider sees to it).
class GeofenceRepository {
 public:
  static constexpr double kMinRadiusM = 30;
  static constexpr double kMaxRadiusM = 2000;

  GeofenceRepository(std::shared_ptr<KavriApi> api, std::shared_ptr<LocalStore> store = nullptr);

  fw::Task<std::vector<Geofence>> list(std::string orgId, fw::Cancellable cancellable = {});
  // A blank name fails with 400 "A zone needs a name", a radius outside 30..2000 m with
  // 400 "Zone size out of range", both before any request. The zone takes the existing
  // zone's id, or a new one (always sent to the server).
  fw::Task<Geofence> saveCircle(fw::map::LatLng center, std::optional<Geofence> existing, std::string name,
                                std::string orgId, double radiusM, fw::Cancellable cancellable = {});
  fw::Task<void> remove(std::string id, fw::Cancellable cancellable = {});

  bool hasStore() const { return static_cast<bool>(store_); }

 private:
  std::shared_ptr<KavriApi> api_;
  std::shared_ptr<LocalStore> store_;
};

}  // namespace app
