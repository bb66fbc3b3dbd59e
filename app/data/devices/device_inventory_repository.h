#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <string>
#include <vector>

#include "data/devices/device_draft.h"
#include "data/devices/device_query.h"
#include "data/devices/gps_device.h"

namespace app {

// The tracker inventory's data access. Every failed request reaches the caller as
// DeviceFailure; an id that cannot be one path segment fails before anything is sent.
class DeviceInventoryRepository {
 public:
  virtual ~DeviceInventoryRepository() = default;

  virtual fw::Task<std::vector<GpsDevice>> list(std::string orgId, DeviceQuery query,
                                                fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<DeviceDetail> get(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<GpsDevice> create(DeviceDraft draft) const = 0;
  virtual fw::Task<GpsDevice> assign(std::string id, std::string vehicleId) const = 0;
  virtual fw::Task<GpsDevice> unassign(std::string id) const = 0;
};

}  // namespace app
