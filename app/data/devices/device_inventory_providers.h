#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>
#include <vector>

#include "data/devices/device_inventory_service.h"

namespace app {

// The REST repository over the shared API client; rebuilt when the client changes.
extern const fw::Provider<std::shared_ptr<const DeviceInventoryRepository>> deviceInventoryRepositoryProvider;
extern const fw::Provider<std::shared_ptr<const DeviceInventoryService>> deviceInventoryServiceProvider;
// One list page of a request, kept for the life of the container; every write and every
// refresh invalidates the whole family.
extern const fw::FutureProviderFamily<std::vector<GpsDevice>, DeviceRequest> devicesProvider;
// One tracker with its mount history by id, kept for the life of the container; mounting
// and unmounting invalidate it.
extern const fw::FutureProviderFamily<DeviceDetail, std::string> deviceDetailProvider;

}  // namespace app
