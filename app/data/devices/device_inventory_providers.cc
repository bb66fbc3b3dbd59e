#include "data/devices/device_inventory_providers.h"

#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/devices/dio_device_inventory_repository.h"

namespace app {

const fw::Provider<std::shared_ptr<const DeviceInventoryRepository>> deviceInventoryRepositoryProvider(
    [](fw::Ref& ref) -> std::shared_ptr<const DeviceInventoryRepository> {
      return std::make_shared<DioDeviceInventoryRepository>(ref.watch(apiProvider));
    });

const fw::Provider<std::shared_ptr<const DeviceInventoryService>> deviceInventoryServiceProvider([](fw::Ref& ref) {
  return std::make_shared<const DeviceInventoryService>(ref.watch(deviceInventoryRepositoryProvider));
});

const fw::FutureProviderFamily<std::vector<GpsDevice>, DeviceRequest> devicesProvider(
    [](fw::Ref& ref, const DeviceRequest& request) {
      return ref.watch(deviceInventoryServiceProvider)->list(request, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<DeviceDetail, std::string> deviceDetailProvider(
    [](fw::Ref& ref, const std::string& id) { return ref.watch(deviceInventoryServiceProvider)->get(id, ref.cancellable()); },
    fw::Lifespan::keepAlive);

}  // namespace app
