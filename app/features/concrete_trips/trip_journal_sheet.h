#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <any>

#include "components/ops_sheet.h"
#include "data/concrete/domain/concrete_plan.h"

namespace app {

// The journal of one trip: "History · #n" over its status steps (a dot in the status
// colour, the status with the step's volume, when and by whom, the server's note in
// words), then one PlanAuditTile per audit entry, then the truck and driver ledger. The
// loading view, the error view (whose retry asks again) or "planJournalEmpty" when there
// are neither steps nor entries. Opening the sheet drops the trip's cached journal, so
// that what was advanced, confirmed or reassigned since shows. Widget names:
// trip-journal-sheet, trip-journal-body, trip-step (each step row), trip-step-dot,
// trip-step-status, trip-step-meta, trip-step-notes.
class TripJournalSheet : public OpsSheet {
 public:
  static constexpr const char* kKey = "trip-journal-sheet";

  // The container must outlive the sheet.
  TripJournalSheet(fw::ProviderContainer& container, ConcreteTrip trip);

 private:
  void build();

  fw::ProviderContainer& container_;
  ConcreteTrip trip_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 4};
  fw::WidgetRef ref_;
};

// Opens the journal at once over the window of `context`; completes when it has closed.
fw::Task<std::any> showTripJournalSheet(Gtk::Widget& context, fw::ProviderContainer& container, ConcreteTrip trip);

}  // namespace app
