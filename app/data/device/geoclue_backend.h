#pragma once

#include <memory>
#include <optional>
#include <string>

#include "data/device/geolocation_backend.h"

namespace app {

// The desktop's position from GeoClue 2 on the system bus. GeoClue decides access per
// application through the desktop's agent when a client starts, so the permission is
// "while in use" until GeoClue refuses this application, and asking for it starts a
// client (which is when the agent asks the user). No system bus, no GeoClue, or GeoClue
// with every source switched off all read as the service being off.
class GeoClueBackend final : public GeolocationBackend {
 public:
  explicit GeoClueBackend(std::string desktopId);

  fw::Task<bool> serviceEnabled(fw::Cancellable cancellable) override;
  fw::Task<Permission> checkPermission(fw::Cancellable cancellable) override;
  fw::Task<Permission> requestPermission(fw::Cancellable cancellable) override;
  fw::Task<GeoPosition> currentPosition(fw::Cancellable cancellable) override;
  std::optional<GeoPosition> lastKnownPosition() const override;

 private:
  struct State {
    std::string desktopId;
    std::optional<GeoPosition> last;
    bool refused = false;
  };

  static fw::Task<bool> probe(fw::Cancellable cancellable);
  static fw::Task<GeoPosition> locate(std::shared_ptr<State> state, fw::Cancellable cancellable);
  static fw::Task<Permission> ask(std::shared_ptr<State> state, fw::Cancellable cancellable);

  std::shared_ptr<State> state_;
};

}  // namespace app
