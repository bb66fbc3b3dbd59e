#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <chrono>
#include <string>

namespace fw {
class Router;
}

namespace app {

// The truck of one trip followed on a map, at "/client/orders/<id>/trips/<tripId>": the
// site's pin and the truck's, the camera fitted once to both as soon as both are known,
// and a card with the arrival line, the distance left and what is missing. The track is
// read again every 15 s while the screen is open.
// Widget names: client-track, client-track-bar, client-track-loading, client-track-error,
// client-track-map, client-track-card, client-track-eta, client-track-distance,
// client-track-no-fix, client-track-pin-for-eta.
class ClientTrackScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kRefresh{15'000};
  static constexpr fw::map::LatLng kDefaultCenter{36.7538, 3.0588};
  static constexpr double kZoom = 13;
  static constexpr double kFitMaxZoom = 15;
  static constexpr double kFitPadding = 64;

  // The container and the router must outlive the screen.
  ClientTrackScreen(fw::ProviderContainer& container, fw::Router& router, std::string tripId);

  fw::map::MapView& map() { return map_; }
  bool fitted() const { return fitted_; }
  const fw::map::MarkerLayer& pins() const { return *pins_; }

 private:
  void build();
  void armTimer();
  void fitSoon();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string tripId_;
  std::string language_;
  bool cameraPlaced_ = false;
  bool fitted_ = false;
  bool fitScheduled_ = false;
  fw::ui::AppBar bar_;
  Gtk::Box state_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Overlay overlay_;
  fw::map::MapView map_;
  std::shared_ptr<fw::map::MarkerLayer> pins_;
  Gtk::Box card_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Box etaRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label eta_;
  Gtk::Label distance_;
  Gtk::Box basisSlot_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Label noFix_;
  Gtk::Label pinForEta_;
  fw::Subscription timer_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
