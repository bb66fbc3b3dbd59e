#pragma once

#include <memory>

#include "data/devices/device_inventory_repository.h"
#include "json/json.h"

namespace app {

class KavriApi;

// The readers of the inventory's answers, each tolerant of any answer.
struct DeviceDtoMapper {
  // The objects of the "devices" list of an object answer (other entries skipped); empty
  // for anything else, a bare list included.
  static std::vector<GpsDevice> devices(const fw::Json& answer);
  // The "device" object of an object answer, else an empty object.
  static fw::Json deviceFromResponse(const fw::Json& answer);
  // The objects of "mountHistory", as devices reads "devices".
  static std::vector<DeviceMount> mounts(const fw::Json& answer);
};

// The inventory over the REST resource "/gps-devices", through the shared API client.
// Every operation runs inside one guard that turns a failure of the HTTP client into
// DeviceFailure; other failures pass unchanged.
class DioDeviceInventoryRepository final : public DeviceInventoryRepository {
 public:
  explicit DioDeviceInventoryRepository(std::shared_ptr<KavriApi> api);

  fw::Task<std::vector<GpsDevice>> list(std::string orgId, DeviceQuery query,
                                        fw::Cancellable cancellable = {}) const override;
  fw::Task<DeviceDetail> get(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<GpsDevice> create(DeviceDraft draft) const override;
  fw::Task<GpsDevice> assign(std::string id, std::string vehicleId) const override;
  fw::Task<GpsDevice> unassign(std::string id) const override;

 private:
  std::shared_ptr<KavriApi> api_;
};

}  // namespace app
