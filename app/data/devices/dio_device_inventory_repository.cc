#include "data/devices/dio_device_inventory_repository.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/devices/device_failure.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

using ApiPtr = std::shared_ptr<KavriApi>;

constexpr const char* kDevices = "/gps-devices";

// The one guard of every request.
template <class T>
fw::Task<T> guarded(fw::Task<T> call) {
  try {
    co_return co_await std::move(call);
  } catch (const fw::HttpException& error) {
    throw DeviceFailure::fromHttpError(error);
  }
}

// The id as one encoded segment; "", "." and ".." are refused before any request.
std::string devicePath(const std::string& id) { return std::string(kDevices) + requestPath("/", id); }

std::vector<fw::Json> objectsUnder(const fw::Json& answer, const char* key) {
  if (!answer.is_object()) return {};
  return fw::json::listOfObjects(answer, key);
}

fw::Task<std::vector<GpsDevice>> listDevices(ApiPtr api, std::string orgId, DeviceQuery query,
                                             fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      wire::fetchJson(std::move(api), fw::HttpRequest::get(kDevices, query.toQuery(orgId)), std::move(cancellable));
  co_return DeviceDtoMapper::devices(co_await std::move(asking));
}

// Each request is built inside its task, so that a refused id fails the task.
fw::Task<DeviceDetail> getDevice(ApiPtr api, std::string id, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      wire::fetchJson(std::move(api), fw::HttpRequest::get(devicePath(id)), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return DeviceDetail{GpsDevice::fromJson(DeviceDtoMapper::deviceFromResponse(answer)),
                         DeviceDtoMapper::mounts(answer)};
}

fw::Task<GpsDevice> postForDevice(ApiPtr api, std::string path, fw::Json body) {
  fw::Task<fw::Json> asking = wire::fetchJson(std::move(api), fw::HttpRequest::post(path, fw::HttpBody::json(body)));
  co_return GpsDevice::fromJson(DeviceDtoMapper::deviceFromResponse(co_await std::move(asking)));
}

fw::Task<GpsDevice> assignDevice(ApiPtr api, std::string id, std::string vehicleId) {
  fw::Json body = fw::Json::object();
  body["vehicleId"] = std::move(vehicleId);
  fw::Task<GpsDevice> posting = postForDevice(std::move(api), devicePath(id) + "/assign-vehicle", std::move(body));
  co_return co_await std::move(posting);
}

fw::Task<GpsDevice> unassignDevice(ApiPtr api, std::string id) {
  fw::Task<GpsDevice> posting = postForDevice(std::move(api), devicePath(id) + "/unassign-vehicle", fw::Json::object());
  co_return co_await std::move(posting);
}

}  // namespace

std::vector<GpsDevice> DeviceDtoMapper::devices(const fw::Json& answer) {
  std::vector<GpsDevice> devices;
  for (const fw::Json& object : objectsUnder(answer, "devices")) devices.push_back(GpsDevice::fromJson(object));
  return devices;
}

fw::Json DeviceDtoMapper::deviceFromResponse(const fw::Json& answer) {
  if (!answer.is_object()) return fw::Json::object();
  return fw::json::objectOrEmpty(answer, "device");
}

std::vector<DeviceMount> DeviceDtoMapper::mounts(const fw::Json& answer) {
  std::vector<DeviceMount> mounts;
  for (const fw::Json& object : objectsUnder(answer, "mountHistory")) mounts.push_back(DeviceMount::fromJson(object));
  return mounts;
}

DioDeviceInventoryRepository::DioDeviceInventoryRepository(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<std::vector<GpsDevice>> DioDeviceInventoryRepository::list(std::string orgId, DeviceQuery query,
                                                                    fw::Cancellable cancellable) const {
  return guarded(listDevices(api_, std::move(orgId), std::move(query), std::move(cancellable)));
}

fw::Task<DeviceDetail> DioDeviceInventoryRepository::get(std::string id, fw::Cancellable cancellable) const {
  return guarded(getDevice(api_, std::move(id), std::move(cancellable)));
}

fw::Task<GpsDevice> DioDeviceInventoryRepository::create(DeviceDraft draft) const {
  return guarded(postForDevice(api_, kDevices, draft.toJson()));
}

fw::Task<GpsDevice> DioDeviceInventoryRepository::assign(std::string id, std::string vehicleId) const {
  return guarded(assignDevice(api_, std::move(id), std::move(vehicleId)));
}

fw::Task<GpsDevice> DioDeviceInventoryRepository::unassign(std::string id) const {
  return guarded(unassignDevice(api_, std::move(id)));
}

}  // namespace app
