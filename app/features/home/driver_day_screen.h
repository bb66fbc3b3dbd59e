#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/centred_column.h>

#include <string>

#include "components/alerts_bell_action.h"
#include "components/offline_banner.h"
#include "features/home/quick_actions.h"
#include "features/home/truck_card.h"
#include "features/privacy/tracking_consent_gate.h"
#include "features/tracking/driver_tracking_card.h"

namespace fw {
class Router;
}

namespace app {

// The start screen of a driver member: under the bar ("drvDay" with the alerts bell)
// and the offline banner, a column at most 720 wide of the truck card, the tracking
// consent gate and the driver tracking card (both empty for a member who may not report
// a position), the driver's phone trail where the record has a driver id and the member
// holds "gps.history.read", and the shortcuts.
// Widget names: driver-day, driver-day-bar, driver-day-trail (the trail card's slot),
// and those of its parts.
class DriverDayScreen : public Gtk::Box {
 public:
  static constexpr int kMaxWidth = 720;

  // The container and the router must outlive the screen.
  DriverDayScreen(fw::ProviderContainer& container, fw::Router& router);

 private:
  void build();
  void showTrail(const std::string& driverId);

  fw::ProviderContainer& container_;
  fw::ui::AppBar bar_;
  AlertsBellAction bell_;
  OfflineBanner offline_;
  Gtk::ScrolledWindow scroller_;
  fw::ui::CentredColumn column_{kMaxWidth, 14};
  TruckCard truck_;
  TrackingConsentGate gate_;
  DriverTrackingCard tracking_;
  Gtk::Box trail_{Gtk::ORIENTATION_VERTICAL, 0};
  std::string trailDriver_;
  QuickActions actions_;
  fw::WidgetRef ref_;
};

}  // namespace app
