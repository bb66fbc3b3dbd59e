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

// The scrolling body of one alert; it watches the vehicles and, only for an alert with a
// vehicle, that vehicle's position now.
class AlertBody : public Gtk::Box {
 public:
  // The container and the router must outlive the body.
  AlertBody(fw::ProviderContainer& container, fw::Router& router, FleetAlert alert, std::string zone,
            std::string language);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  FleetAlert alert_;
  std::string zone_;
  std::string language_;
  std::exception_ptr logged_;
  fw::WidgetRef ref_;
};

}  // namespace app
