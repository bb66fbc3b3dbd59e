#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <http/url_encoding.h>

#include <memory>
#include <string>
#include <vector>

#include "data/fleet/vehicle_file_records.h"

namespace app {

class KavriApi;
class PermissionSnapshots;

// The vehicle file's way to the server: the specifications kept as one whole list, the
// inspections, odometer readings and status changes read a page at a time and added one
// by one, and the creation of a vehicle. Nothing is stored locally or queued: every
// failure reaches the caller at once, an error of the HTTP client as an ApiFailure.
// Requests on one vehicle carry no organisation or version; a new odometer reading
// carries its idempotency key, so that a save sent again stores it once. Every
// vehicle id goes into the path as one encoded segment: an empty, "." or ".." id fails
// the task with std::invalid_argument before anything is sent.
class VehicleFileRepository {
 public:
  // The rows a history page asks for.
  static constexpr int kPageSize = 50;

  virtual ~VehicleFileRepository() = default;

  // GET /vehicles/<id>/specifications, the list under "specifications".
  virtual fw::Task<std::vector<VehicleSpec>> specifications(std::string vehicleId,
                                                            fw::Cancellable cancellable = {}) const = 0;
  // PUT /vehicles/<id>/specifications with {"items": [...]}, replacing the stored list.
  virtual fw::Task<void> replaceSpecifications(std::string vehicleId, std::vector<VehicleSpec> specs) const = 0;

  // GET /vehicles/<id>/inspections, /odometer and /status-history with the query "page"
  // (from 1) then "limit" 50; the lists under "inspections", "readings" and "history".
  virtual fw::Task<std::vector<VehicleInspection>> inspections(std::string vehicleId, int page,
                                                               fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<std::vector<OdometerReading>> odometer(std::string vehicleId, int page,
                                                          fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<std::vector<VehicleStatusChange>> statusHistory(std::string vehicleId, int page,
                                                                   fw::Cancellable cancellable = {}) const = 0;

  // POST /vehicles/<id>/inspections with the draft.
  virtual fw::Task<void> createInspection(std::string vehicleId, InspectionDraft draft) const = 0;
  // POST /vehicles/<id>/odometer with {"readingValue": value, "source": "manual"} and
  // the header "Idempotency-Key": one key per reading the user enters, the same on every
  // attempt to send it, and the organisation's "X-Permission-Snapshot" when there is one.
  virtual fw::Task<void> addOdometer(std::string vehicleId, double readingValue, std::string idempotencyKey) const = 0;
  // PATCH /vehicles/<id>/status with {"status"} and "reason" trimmed when it is not blank.
  virtual fw::Task<void> changeStatus(std::string vehicleId, std::string status,
                                      std::optional<std::string> reason) const = 0;
  // POST /vehicles with the draft: the new vehicle's id from the answer's "vehicle"
  // object, empty when there is none.
  virtual fw::Task<std::string> createVehicle(VehicleDraft draft) const = 0;
};

class DioVehicleFileRepository : public VehicleFileRepository {
 public:
  // `snapshots` (may be null) and `orgId` give the permission snapshot of a new reading.
  explicit DioVehicleFileRepository(std::shared_ptr<KavriApi> api,
                                    std::shared_ptr<const PermissionSnapshots> snapshots = nullptr,
                                    std::optional<std::string> orgId = std::nullopt);

  fw::Task<std::vector<VehicleSpec>> specifications(std::string vehicleId,
                                                    fw::Cancellable cancellable = {}) const override;
  fw::Task<void> replaceSpecifications(std::string vehicleId, std::vector<VehicleSpec> specs) const override;
  fw::Task<std::vector<VehicleInspection>> inspections(std::string vehicleId, int page,
                                                       fw::Cancellable cancellable = {}) const override;
  fw::Task<std::vector<OdometerReading>> odometer(std::string vehicleId, int page,
                                                  fw::Cancellable cancellable = {}) const override;
  fw::Task<std::vector<VehicleStatusChange>> statusHistory(std::string vehicleId, int page,
                                                           fw::Cancellable cancellable = {}) const override;
  fw::Task<void> createInspection(std::string vehicleId, InspectionDraft draft) const override;
  fw::Task<void> addOdometer(std::string vehicleId, double readingValue, std::string idempotencyKey) const override;
  fw::Task<void> changeStatus(std::string vehicleId, std::string status,
                              std::optional<std::string> reason) const override;
  fw::Task<std::string> createVehicle(VehicleDraft draft) const override;

 private:
  std::shared_ptr<KavriApi> api_;
  std::shared_ptr<const PermissionSnapshots> snapshots_;
  std::optional<std::string> orgId_;
};

}  // namespace app
