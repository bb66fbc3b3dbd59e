#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <state/provider.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/production/engin_update.h"
#include "json/json.h"

namespace app {

class KavriApi;
class PermissionSnapshots;

// The plant's own calls.
class ProductionApi {
 public:
  // `snapshots` (may be null) give the permission snapshot that the equipment check carries.
  ProductionApi(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                std::shared_ptr<const PermissionSnapshots> snapshots = nullptr);

  // The customer search's write (production_api_customers.cc).
  // POST "/customers": "orgId" (null without an organisation), the trimmed name, the
  // trimmed phone and tax number when not blank, and "confirmDuplicate" only when
  // confirming. Gives the text of the answer's "customer"."id" ("" when the answer names
  // none; a "customer" that is neither an object nor null is fw::FormatError). A refusal
  // is the HTTP client's exception, unconverted, with the answer attached.
  fw::Task<std::string> createCustomer(bool confirmDuplicate, std::string name, std::string phone, std::string taxId,
                                       fw::Cancellable cancellable = {}) const;
  // PATCH "/plant/engins/<vehicle id>" (the id as one encoded segment): "expectedVersion",
  // then "status" when given, "location" when `setLocation` (the map, or null for no
  // place) and "reason" when it is not blank once trimmed. Gives the answer as
  // EnginUpdate reads it (an answer that does not read is fw::FormatError); a refusal
  // (409 when the version moved on) is the HTTP client's exception.
  fw::Task<EnginUpdate> updateEngin(std::string vehicleId, std::optional<fw::Json> location, bool setLocation,
                                    std::int64_t expectedVersion, std::optional<std::string> status = std::nullopt,
                                    std::optional<std::string> reason = std::nullopt,
                                    fw::Cancellable cancellable = {}) const;

  // The plant screen's writes (production_api_plant.cc); ids go into the path as one encoded
  // segment and a refusal is the HTTP client's exception.
  // POST "/plant/equipment/{id}/check": "status", then the trimmed note when not blank,
  // with "Idempotency-Key" (the opened form's, so that saving again sends the same one) and
  // the organisation's "X-Permission-Snapshot" when there is one.
  fw::Task<void> check(std::string equipmentId, std::string status, std::string note, std::string idempotencyKey) const;
  // POST "/plant/materials": "orgId" (null without an organisation), the trimmed name,
  // "kind", "unit", "capacity", "level", and "lowThreshold" only when given.
  fw::Task<void> createMaterial(std::string kind, std::optional<double> lowThreshold, std::string name,
                                std::string unit, double capacity, double level) const;

  // The board's writes (production_api_board.cc). Ids go into the path as one encoded segment
  // (an empty id is std::invalid_argument before anything is sent); a refusal is the
  // HTTP client's exception with the answer attached.
  // POST "/concrete-trips/{id}/status" {"to": status}; the answer is not read.
  fw::Task<void> moveTrip(std::string tripId, std::string toStatus) const;
  // POST "/concrete-trips/{id}/divert": "toRequestId", "reason", "keptVolumeM3" only
  // above 0, "acceptOverAllocation" only when set. The answer's object, or none.
  fw::Task<std::optional<fw::Json>> divert(std::string tripId, std::string toRequestId, std::string reason,
                                           std::optional<double> keptVolumeM3, bool acceptOverAllocation) const;
  // POST "/concrete-requests/{id}/split": "capacityM3", "firstAt" (ISO 8601 in UTC),
  // "intervalMinutes".
  fw::Task<void> split(std::string requestId, Glib::DateTime firstAt, std::int64_t intervalMinutes,
                       double capacityM3) const;
  // POST "/concrete-requests/{id}/approve" with {}.
  fw::Task<void> approve(std::string requestId) const;

 private:
  std::shared_ptr<KavriApi> api_;
  std::optional<std::string> orgId_;
  std::shared_ptr<const PermissionSnapshots> snapshots_;
};

// The production API of the effective organisation.
extern const fw::Provider<std::shared_ptr<ProductionApi>> productionApiProvider;

}  // namespace app
