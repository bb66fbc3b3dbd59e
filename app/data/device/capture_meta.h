#pragma once

#include <async/task.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {
class Ref;
}

namespace app {

class DeviceDescription;
class LocationService;

// Where, when and on what a photo or file was taken, sent beside its upload as proof of
// capture.
struct CaptureMeta {
  using Fields = std::vector<std::pair<std::string, std::string>>;

  std::string captureSource;  // "camera", "gallery" or "file"
  std::chrono::system_clock::time_point capturedAt;
  std::optional<std::string> deviceModel;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<double> accuracyM;
  std::string osVersion;
  // The running version, as the package information that the updater reads gives it.
  std::string appVersion;

  // Takes the time first, then a position without asking the user (none when the
  // permission is not given, the service is off or anything fails; a fix that takes
  // longer than its limit gives the last known position), and the device model. Never
  // fails. The service and the description must outlive the task.
  static fw::Task<CaptureMeta> collect(std::string captureSource, const LocationService& location,
                                       DeviceDescription& device, std::string appVersion);
  // The same with the container's location service and device description and the
  // running version of this package (AppVersionInfo::running).
  static fw::Task<CaptureMeta> collect(fw::Ref& ref, std::string captureSource);

  // The upload's fields, in order: "captureSource", "capturedAt" (UTC, ISO 8601 with
  // milliseconds), "devicePlatform" ("linux"), "osVersion", "deviceModel" (when known),
  // "appProfile", "appVersion", then "latitude" and "longitude" (shortest decimal text)
  // only when both are known, and "accuracyM" (one decimal, halves away from zero) only
  // with them.
  Fields toFields() const;

  // "2026-01-31T08:05:09.042Z".
  static std::string isoUtc(std::chrono::system_clock::time_point time);
};

}  // namespace app
