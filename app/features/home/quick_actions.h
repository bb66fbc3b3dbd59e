#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>

namespace fw {
class Router;
}

namespace app {

// The shortcuts at the foot of the driver's day: a full-width "planTitle" button 52 high
// where "/more/plan" may be opened, then a row with "moreDriver" (the driver profile) and,
// where "/map" may be opened, "tabMap". Widget names: driver-day-plan, driver-day-profile,
// driver-day-map.
class QuickActions : public Gtk::Box {
 public:
  static constexpr int kPlanHeight = 52;

  // The container and the router must outlive the shortcuts.
  QuickActions(fw::ProviderContainer& container, fw::Router& router);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::ActionButton plan_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::ActionButton profile_;
  fw::ui::ActionButton map_;
  fw::WidgetRef ref_;
};

}  // namespace app
