#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/tracking/alerts_page.h"
#include "data/alerts/fleet_alert.h"
#include "data/tracking/history_params.h"
#include "data/tracking/history_position.h"
#include "data/tracking/trip_summary.h"
#include "data/tracking/trips_params.h"
#include "data/tracking/vehicle_location.h"

namespace app {

class KavriApi;

// Live positions, alerts, trips and history. Ids go into paths as one encoded segment;
// each task holds the API client until its answer is in. Failures are the HTTP client's
// exceptions; none of the readers fails on content. A request whose cancellable is
// cancelled ends in flight with fw::CancelledError.
class TrackingRemote {
 public:
  using FleetLocations = std::map<std::string, VehicleLocation>;

  explicit TrackingRemote(std::shared_ptr<KavriApi> api);

  // GET /positions/live?orgId=: the "fixes" object by vehicle id; members with an empty
  // key or a value that is not an object are left out.
  fw::Task<FleetLocations> fleetLocations(const std::string& orgId, fw::Cancellable cancellable = {}) const;
  // GET /vehicles/<id>/location.
  fw::Task<VehicleLocation> location(const std::string& vehicleId, fw::Cancellable cancellable = {}) const;
  // GET /alerts?orgId=&take=50[&cursor=] (no cursor when it is empty).
  fw::Task<AlertsPage> alertsPage(const std::string& orgId, const std::optional<std::string>& cursor,
                                  fw::Cancellable cancellable = {}) const;
  // GET /alerts/<id>: the "alert" object, or none.
  fw::Task<std::optional<FleetAlert>> alert(const std::string& alertId, fw::Cancellable cancellable = {}) const;
  // GET /vehicles/<id>/trips?from=&to=.
  fw::Task<TripSummary> trips(const TripsParams& params, fw::Cancellable cancellable = {}) const;
  // GET /vehicles/<id>/history?from=&to=&limit=.
  fw::Task<std::vector<HistoryPosition>> history(const HistoryParams& params, fw::Cancellable cancellable = {}) const;

  static FleetLocations parseFleetLocations(const fw::Json& body);

  static constexpr int kAlertsPageSize = 50;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
