/*
 * Gathers one capture's metadata, then flattens it into the text fields of an upload. The
 * container overload looks up the location service and the device description and hands them to a
 * wrapper coroutine, which owns them while the reference-taking collect() runs. That collect()
 * stamps the time before its only wait, the one for a position, and toFields() leaves out the
 * optional values that stayed unknown.
 */
#include "data/device/capture_meta.h"

#include <state/ref.h>

#include <memory>

#include "base/profile/client_app.h"
#include "data/device/app_version_info.h"
#include "data/device/device_description.h"
#include "data/device/location_service.h"
#include "data/device/location_service_provider.h"
#include "data/local/store_time.h"
#include "data/wire/decimal_text.h"

namespace app {

namespace {

// Holds the service and the description for as long as the collection runs.
fw::Task<CaptureMeta> collectWith(std::string captureSource, std::shared_ptr<LocationService> location,
                                  std::shared_ptr<DeviceDescription> device) {
  auto collecting =
      CaptureMeta::collect(std::move(captureSource), *location, *device, AppVersionInfo::running().version);
  co_return co_await std::move(collecting);
}

}  // namespace

fw::Task<CaptureMeta> CaptureMeta::collect(fw::Ref& ref, std::string captureSource) {
  // This is no coroutine: `ref` is read before the task is returned, so the task never touches it
  // later.
  return collectWith(std::move(captureSource), ref.read(locationServiceProvider), ref.read(deviceDescriptionProvider));
}

std::string CaptureMeta::isoUtc(std::chrono::system_clock::time_point time) {
  // The cast drops the part below a millisecond: 42.9 ms past the second is written as ".042".
  return isoUtcText(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

fw::Task<CaptureMeta> CaptureMeta::collect(std::string captureSource, const LocationService& location,
                                           DeviceDescription& device, std::string appVersion) {
  CaptureMeta meta;
  meta.captureSource = std::move(captureSource);
  // Set before the wait below, so a slow fix does not shift the capture time.
  meta.capturedAt = std::chrono::system_clock::now();
  meta.appVersion = std::move(appVersion);
  std::optional<GeoPosition> position = co_await location.positionForCapture();
  meta.deviceModel = device.deviceModel();
  meta.osVersion = DeviceDescription::osVersion();
  if (position) {
    meta.latitude = position->latitude;
    meta.longitude = position->longitude;
    meta.accuracyM = position->accuracyM;
  }
  co_return meta;
}

CaptureMeta::Fields CaptureMeta::toFields() const {
  Fields fields;
  fields.emplace_back("captureSource", captureSource);
  fields.emplace_back("capturedAt", isoUtc(capturedAt));
  fields.emplace_back("devicePlatform", "linux");
  fields.emplace_back("osVersion", osVersion);
  // An empty model is left out just like a missing one.
  if (deviceModel && !deviceModel->empty()) fields.emplace_back("deviceModel", *deviceModel);
  fields.emplace_back("appProfile", wireName(buildProfile()));
  fields.emplace_back("appVersion", appVersion);
  if (latitude && longitude) {
    fields.emplace_back("latitude", wire::shortestReal(*latitude));
    fields.emplace_back("longitude", wire::shortestReal(*longitude));
    // Nested because an accuracy means nothing without its position; 12.34 is sent as "12.3".
    if (accuracyM) fields.emplace_back("accuracyM", wire::fixedDecimals(*accuracyM, 1));
  }
  return fields;
}

}  // namespace app
