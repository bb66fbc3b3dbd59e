#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/progress_line.h>

#include <string>

#include "data/fleet/fleet_availability.h"

namespace app {

// The planners' glance at the fleet: mixer counts per state as six chips, a line on the
// pumps, and the mixers with where they are and their next trip, `collapsedRows` of them
// until "Show all" lists every vehicle. Hidden for a member who holds none of
// "plant.read", "planning.read" and "vehicles.read". While shown, the answer is asked again
// every minute (the provider's own timer).
// Widget names: fa-card, fa-title, fa-sub, fa-loading, fa-failed, fa-chip-<state>,
// fa-pumps, fa-row (each row; its parts fa-row-name, fa-row-detail, fa-row-state),
// fa-toggle.
class FleetAvailabilityCard : public Gtk::Box {
 public:
  FleetAvailabilityCard(fw::ProviderContainer& container, int collapsedRows);

  bool expanded() const { return expanded_; }

 private:
  void build();
  void showContent(const FleetAvailability& availability, const std::string& language);

  fw::ProviderContainer& container_;
  int collapsedRows_;
  bool expanded_ = false;
  Gtk::Label title_;
  Gtk::Label sub_;
  fw::ui::ProgressLine loading_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 8};
  // Kept across builds: a build must not destroy the button whose click asked for it.
  fw::ui::ActionButton toggle_;
  fw::WidgetRef ref_;
};

}  // namespace app
