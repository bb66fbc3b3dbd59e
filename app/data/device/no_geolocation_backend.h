#pragma once

#include "data/device/geolocation_backend.h"

namespace app {

// The desktop without a geolocation service: the service is off and there is no
// position, at once.
class NoGeolocationBackend final : public GeolocationBackend {
 public:
  fw::Task<bool> serviceEnabled(fw::Cancellable cancellable) override;
  fw::Task<Permission> checkPermission(fw::Cancellable cancellable) override;
  fw::Task<Permission> requestPermission(fw::Cancellable cancellable) override;
  fw::Task<GeoPosition> currentPosition(fw::Cancellable cancellable) override;
  std::optional<GeoPosition> lastKnownPosition() const override { return std::nullopt; }
};

}  // namespace app
