#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/card.h>
#include <ui/icon.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "components/mini_map_marker.h"
#include "data/driver_live/driver_history.h"

namespace app {

class VehicleMiniMap;

// A driver's phone positions of the last 24 hours on a small map: the header with the
// driver's name when given, then loading, an error with a retry, an empty view, or the
// map with the orange trail, the first point stopped and the last one live, and below it
// the number of fixes and the time of the last one. The period is fixed when the card is
// made and never moves while it lives.
// Widget names: driver-trail, driver-trail-title, driver-trail-source, driver-trail-body,
// driver-trail-caption.
class DriverTrailCard : public fw::ui::Card {
 public:
  static constexpr const char* kKey = "driver-trail";
  static constexpr int kMapHeight = 180;
  static constexpr double kZoom = 11;
  static constexpr unsigned kTrailColour = 0xF79527;

  // The container must outlive the card.
  DriverTrailCard(fw::ProviderContainer& container, std::string driverId,
                  std::optional<std::string> name = std::nullopt);

  const DriverHistoryParams& key() const { return key_; }
  std::string title() const { return title_.get_text(); }
  // The map while points are shown, else nullptr.
  VehicleMiniMap* map() const { return map_; }

  // What the map shows for these points: its centre, the markers and the trail.
  static MiniMapMarker centreOf(const std::vector<DriverHistoryPoint>& points);
  static std::vector<MiniMapMarker> markersOf(const std::vector<DriverHistoryPoint>& points);

 private:
  void build();
  void place(Gtk::Widget* content);

  fw::ProviderContainer& container_;
  DriverHistoryParams key_;
  std::optional<std::string> name_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon icon_;
  Gtk::Box titles_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label source_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 6};
  VehicleMiniMap* map_ = nullptr;
  std::exception_ptr loggedFailure_;
  fw::WidgetRef ref_;
};

}  // namespace app
