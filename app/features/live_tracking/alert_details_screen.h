#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <exception>
#include <string>

#include "data/alerts/fleet_alert.h"

namespace fw {
class Router;
}

namespace app {

// What an alert's payload says, read once: the title and lines of its details screen.
struct AlertDetailsTexts {
  std::string title;             // "title" when a non-empty text, else the kind label
  std::string firstLine;         // the first present of "message", "subtitle", "body", when a text
  std::string geofenceName;      // "geofenceName", when a text
  std::string kindLabel;         // by "transition", else the alert's kind
  std::string positionLine;      // "position" with both coordinates: 5 decimals, " · " time
};

AlertDetailsTexts alertDetailsTexts(const FleetAlert& alert, const std::string& zone, const std::string& language);

// The screen of "/alerts/:id": one fleet alert. Under the bar "Alert details": loading, an
// error with a retry, "Not found." or the body: the mini map on the vehicle's position now,
// a grey line when that position failed, the event card (title, first line and time) and
// the details card (geofence, kind, the position at the event, the vehicle's link).
// Widget names: alert-details-screen, alert-details-bar, alert-details-loading,
// alert-details-error, alert-details-not-found, alert-details-body, vehicle-mini-map,
// alert-details-tracking, alert-details-event, alert-details-title, alert-details-subtitle,
// alert-details-card, alert-details-geofence, alert-details-kind, alert-details-position,
// truck-link-<vehicle id> or alert-details-no-vehicle.
class AlertDetailsScreen : public Gtk::Box {
 public:
  static constexpr int kMapHeight = 160;
  static constexpr double kZoom = 12;
  static constexpr double kDefaultLatitude = 36.7538;
  static constexpr double kDefaultLongitude = 3.0588;

  // The container and the router must outlive the screen.
  AlertDetailsScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);

 private:
  void build();
  void place(Gtk::Widget* content);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string id_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  std::exception_ptr logged_;
  fw::WidgetRef ref_;
};

}  // namespace app
