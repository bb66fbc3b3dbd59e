#pragma once

#include <async/task.h>

#include <chrono>
#include <memory>
#include <optional>

#include "data/device/geo_position.h"
#include "data/device/geolocation_backend.h"
#include "data/device/user_location_status.h"

namespace app {

// The bounds of every wait of LocationService on the geolocation service.
struct LocationLimits {
  // How long the service may take to say whether it is there.
  std::chrono::milliseconds serviceCheck{std::chrono::seconds(3)};
  // How long a fix may take for a capture; the whole capture lookup stays within it.
  std::chrono::milliseconds captureFix{std::chrono::seconds(6)};
  // How long a fix asked for by a screen may take.
  std::chrono::milliseconds currentFix{std::chrono::seconds(30)};
};

// The desktop's own position for the screens that need it, and the location permission
// with an answer that screens can explain. Every wait on the service is bounded: a
// service that does not answer counts as switched off, a fix that does not come as no
// fix.
class LocationService {
 public:
  using Limits = LocationLimits;

  explicit LocationService(std::shared_ptr<GeolocationBackend> backend, Limits limits = {});

  // The current position; fails with LocationError (service off, permission refused,
  // no fix in time).
  fw::Task<GeoPosition> getCurrent() const;
  // Service off: serviceDisabled. Otherwise the permission, asked for when it is denied:
  // always or while in use is granted, denied forever permanentlyDenied, anything else
  // denied. Never fails.
  fw::Task<UserLocationStatus> requestPermission() const;
  // The position to record with a capture, without asking the user: the permission must
  // already be given and the service on; a fix within the capture limit, else the last
  // known position; none on any failure. Never fails, never waits past the limit.
  fw::Task<std::optional<GeoPosition>> positionForCapture() const;

  const Limits& limits() const { return limits_; }

 private:
  static fw::Task<GeoPosition> current(std::shared_ptr<GeolocationBackend> backend, Limits limits);
  static fw::Task<UserLocationStatus> ask(std::shared_ptr<GeolocationBackend> backend, Limits limits);
  static fw::Task<std::optional<GeoPosition>> forCapture(std::shared_ptr<GeolocationBackend> backend, Limits limits);

  std::shared_ptr<GeolocationBackend> backend_;
  Limits limits_;
};

}  // namespace app
