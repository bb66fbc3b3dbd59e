#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <memory>
#include <string>
#include <vector>

#include "data/vehicle_categories/vehicle_category.h"

namespace app {

class KavriApi;

// An organisation's vehicle categories on the server: listed whole and created one by
// one, never stored locally. A failure of the HTTP client reaches the caller as an
// ApiFailure.
class VehicleCategoryRepository {
 public:
  virtual ~VehicleCategoryRepository() = default;
  // GET /vehicle-categories?orgId=…, the list under "categories", disabled ones included.
  virtual fw::Task<std::vector<VehicleCategory>> list(std::string orgId, fw::Cancellable cancellable = {}) const = 0;
  // POST /vehicle-categories: the created category under "category", else an empty one.
  virtual fw::Task<VehicleCategory> create(std::string orgId, VehicleCategoryDraft draft) const = 0;
};

class DioVehicleCategoryRepository : public VehicleCategoryRepository {
 public:
  explicit DioVehicleCategoryRepository(std::shared_ptr<KavriApi> api);

  fw::Task<std::vector<VehicleCategory>> list(std::string orgId, fw::Cancellable cancellable = {}) const override;
  fw::Task<VehicleCategory> create(std::string orgId, VehicleCategoryDraft draft) const override;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
