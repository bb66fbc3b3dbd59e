#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/reports/rendement_report.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// One driver's productivity over the period of the report that opened it: the speed
// infractions with the way to the full list, harsh driving or why it was not measured,
// every rotation and the trips not counted. Times are the organisation's. Widget names:
// driver-detail-screen, rdm-detail-bar, rdm-detail-list, rdm-driver-infractions,
// rdm-overspeed-<i> (-speed, -when, -map), rdm-harsh-unmeasured, rdm-harsh-<i>,
// rdm-rotations-title, rdm-rotation-<i> (-kind, -title, -map, -left, -times, -standard),
// rdm-notcounted-<i>, and each section's title rdm-section-<speeding|harsh|notcounted>.
class DriverDetailScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  DriverDetailScreen(fw::ProviderContainer& container, fw::Router& router, RendementDriverParams params,
                     std::string name);

  // "—" for none, else the rounded minutes and their unit in `language`.
  static std::string minutes(const std::optional<double>& value, const std::string& language);
  // The route of this driver's infractions.
  static std::string infractionsRoute(const std::string& driverId);

 private:
  void build();
  Gtk::Widget& detailList(const RendementDetail& detail, const std::string& zone, const std::string& language);
  Gtk::Widget& rotationTile(const std::string& name, const RendementRotation& rotation, const std::string& zone,
                            const std::string& language);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  const RendementDriverParams params_;
  fw::ui::AppBar bar_;
  ViewSlot body_;
  std::string shownKey_;
  fw::WidgetRef ref_;
};

}  // namespace app
