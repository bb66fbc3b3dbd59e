#include "data/devices/device_inventory_service.h"

namespace app {

namespace {

fw::Task<std::vector<GpsDevice>> noDevices() { co_return std::vector<GpsDevice>{}; }

}  // namespace

DeviceInventoryService::DeviceInventoryService(std::shared_ptr<const DeviceInventoryRepository> repository)
    : repository_(std::move(repository)) {}

fw::Task<std::vector<GpsDevice>> DeviceInventoryService::list(DeviceRequest request,
                                                              fw::Cancellable cancellable) const {
  if (!request.orgId || request.orgId->empty()) return noDevices();
  return repository_->list(*request.orgId, std::move(request.query), std::move(cancellable));
}

fw::Task<DeviceDetail> DeviceInventoryService::get(std::string id, fw::Cancellable cancellable) const {
  return repository_->get(std::move(id), std::move(cancellable));
}

fw::Task<GpsDevice> DeviceInventoryService::create(DeviceDraft draft) const {
  return repository_->create(std::move(draft));
}

fw::Task<GpsDevice> DeviceInventoryService::assign(std::string id, std::string vehicleId) const {
  return repository_->assign(std::move(id), std::move(vehicleId));
}

fw::Task<GpsDevice> DeviceInventoryService::unassign(std::string id) const {
  return repository_->unassign(std::move(id));
}

}  // namespace app
