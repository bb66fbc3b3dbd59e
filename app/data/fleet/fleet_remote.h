#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/driver.h"
#include "data/fleet/driver_invite_result.h"
#include "data/fleet/vehicle_detail.h"
#include "json/json.h"

namespace app {

class KavriApi;

// The fleet's requests under /vehicles and /drivers. Every id goes into the path as one
// encoded segment; an empty, "." or ".." id is refused (std::invalid_argument) before a
// request is built. Each task holds the API client until its answer is in, so a remote
// may be a temporary. Failures are the HTTP client's exceptions, and FormatError
// "Unexpected server response" for an answer that is not an object where one is needed;
// a request whose cancellable is cancelled ends in flight with fw::CancelledError.
class FleetRemote {
 public:
  explicit FleetRemote(std::shared_ptr<KavriApi> api);

  // GET /vehicles?orgId= and /drivers?orgId=: the bodies as they came.
  fw::Task<fw::Json> vehiclesReply(const std::string& orgId, fw::Cancellable cancellable = {}) const;
  fw::Task<fw::Json> driversReply(const std::string& orgId, fw::Cancellable cancellable = {}) const;

  // GET /vehicles/<id>: the "vehicle" member when it is an object, else the body.
  fw::Task<VehicleDetail> vehicleDetail(const std::string& vehicleId, fw::Cancellable cancellable = {}) const;
  // PATCH /vehicles/<id> with `changes` as the body; read like vehicleDetail.
  fw::Task<VehicleDetail> patchVehicle(const std::string& vehicleId, fw::Json changes,
                                       fw::Cancellable cancellable = {}) const;
  // PATCH /vehicles/<id>/status with {"status", "reason"}, "reason" only when not empty.
  fw::Task<void> setVehicleStatus(const std::string& vehicleId, const std::optional<std::string>& reason,
                                  const std::string& status, fw::Cancellable cancellable = {}) const;

  // POST /drivers with {"orgId", "name", "phone"}, "phone" only when given.
  fw::Task<Driver> createDriver(const std::string& name, const std::string& orgId,
                                const std::optional<std::string>& phone, fw::Cancellable cancellable = {}) const;
  fw::Task<DriverInviteResult> inviteDriver(const std::string& driverId, const std::string& email,
                                            fw::Cancellable cancellable = {}) const;
  fw::Task<void> deleteDriver(const std::string& driverId, fw::Cancellable cancellable = {}) const;
  fw::Task<Driver> renameDriver(const std::string& driverId, const std::string& name,
                                fw::Cancellable cancellable = {}) const;
  // PATCH /drivers/<id>/phone with {"phone"}, null when absent.
  fw::Task<void> setDriverPhone(const std::string& driverId, const std::optional<std::string>& phone,
                                fw::Cancellable cancellable = {}) const;
  // PATCH /drivers/<id>/profile with {"name", "phone"} (phone null when absent).
  fw::Task<Driver> updateDriverProfile(const std::string& driverId, const std::string& name,
                                       const std::optional<std::string>& phone, fw::Cancellable cancellable = {}) const;

  // The driver of a driver answer: its "driver" object, else the body itself.
  static Driver driverFromResponse(const fw::Json& body);
  // The vehicle of a vehicle answer: its "vehicle" object, else the body itself.
  static VehicleDetail vehicleFromResponse(const fw::Json& body);

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
