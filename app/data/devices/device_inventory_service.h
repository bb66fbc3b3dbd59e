#pragma once

#include <memory>

#include "data/devices/device_inventory_repository.h"

namespace app {

// What the inventory screens call: the repository's operations, and a list read only
// with an organisation.
class DeviceInventoryService {
 public:
  explicit DeviceInventoryService(std::shared_ptr<const DeviceInventoryRepository> repository);

  // The empty list at once, and no request, when the request names no organisation.
  fw::Task<std::vector<GpsDevice>> list(DeviceRequest request, fw::Cancellable cancellable = {}) const;
  fw::Task<DeviceDetail> get(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<GpsDevice> create(DeviceDraft draft) const;
  fw::Task<GpsDevice> assign(std::string id, std::string vehicleId) const;
  fw::Task<GpsDevice> unassign(std::string id) const;

 private:
  std::shared_ptr<const DeviceInventoryRepository> repository_;
};

}  // namespace app
