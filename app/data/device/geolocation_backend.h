#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <optional>

#include "data/device/geo_position.h"

namespace app {

// What the desktop's geolocation service offers. Every asynchronous call takes a
// cancellable and must end promptly, with fw::CancelledError, once it is cancelled:
// LocationService bounds every wait by cancelling.
class GeolocationBackend {
 public:
  enum class Permission { always, whileInUse, denied, deniedForever, unableToDetermine };

  virtual ~GeolocationBackend() = default;

  // Whether a location service is there and switched on.
  virtual fw::Task<bool> serviceEnabled(fw::Cancellable cancellable) = 0;
  // The current permission, without asking the user.
  virtual fw::Task<Permission> checkPermission(fw::Cancellable cancellable) = 0;
  // Asks the user (where the service can) and gives the answer.
  virtual fw::Task<Permission> requestPermission(fw::Cancellable cancellable) = 0;
  // A fresh fix at the best accuracy; fails with LocationError.
  virtual fw::Task<GeoPosition> currentPosition(fw::Cancellable cancellable) = 0;
  // The last fix this service gave, if any.
  virtual std::optional<GeoPosition> lastKnownPosition() const = 0;
};

}  // namespace app
