#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <string>

namespace app {

// The truck and driver ledger of one trip, as the end of its journal: a 24 px space while
// it loads, one line of the failure, nothing for an empty ledger, else the heading and one
// tile per entry (the time on the organisation's clock, the truck and driver swaps by
// name with "—" for an unknown or absent id, the reason). No isolate marks. Widget names:
// assign-ledger, assign-ledger-loading, assign-ledger-failed, assign-ledger-heading,
// assign-ledger-tile, assign-time, assign-truck, assign-driver, assign-reason-line.
class TripAssignmentLedger : public Gtk::Box {
 public:
  static constexpr const char* kKey = "assign-ledger";

  // The container must outlive the ledger.
  TripAssignmentLedger(fw::ProviderContainer& container, std::string tripId);

 private:
  void build();

  std::string tripId_;
  fw::WidgetRef ref_;
};

}  // namespace app
