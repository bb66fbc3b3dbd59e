#pragma once

#include <optional>
#include <stdexcept>

#include "data/device/geolocation_backend.h"

namespace concretetrips {

// A desktop without a location service: no position, at once, so the capture metadata
// comes without one.
class NoLocationBackend final : public app::GeolocationBackend {
 public:
  fw::Task<bool> serviceEnabled(fw::Cancellable) override { co_return false; }
  fw::Task<Permission> checkPermission(fw::Cancellable) override { co_return Permission::denied; }
  fw::Task<Permission> requestPermission(fw::Cancellable) override { co_return Permission::denied; }
  fw::Task<app::GeoPosition> currentPosition(fw::Cancellable) override {
    throw std::runtime_error("no location service");
    co_return app::GeoPosition{};
  }
  std::optional<app::GeoPosition> lastKnownPosition() const override { return std::nullopt; }
};

}  // namespace concretetrips
