#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <string>

#include "features/home/position_row.h"

namespace app {

// The truck's tracker position on the driver's day: a PositionRow titled
// "trackTruckSource" whose text is "staleTag" for a stale position, else latitude and
// longitude with five decimals, and whose time is the fix time in the organisation's
// zone when there is one, figures and time each between left-to-right isolate marks;
// "emptyLocation" until a position has come, after a failure, and
// for an answer without a position. Widget names: driver-day-tracker (the row's names).
class TrackerRow : public Gtk::Box {
 public:
  // The container must outlive the row.
  TrackerRow(fw::ProviderContainer& container, std::string vehicleId);

  std::string text() const { return row_.text(); }

 private:
  void build();

  std::string vehicleId_;
  PositionRow row_;
  fw::WidgetRef ref_;
};

}  // namespace app
