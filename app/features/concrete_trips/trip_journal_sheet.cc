/*
 * Shows the journal of one trip in a sheet: the status steps, then the audit entries, then the
 * ledger of assignments. Creating the sheet invalidates the stored journal, and build() treats a
 * refreshing value as loading, so the entries from an earlier opening do not appear while new ones
 * are fetched. The ledger is a widget with its own watch, so it loads and fails apart from the
 * rows above it.
 */
#include "features/concrete_trips/trip_journal_sheet.h"

#include <log/debug_log.h>
#include <state/state.h>
#include <ui/color.h>

#include <string>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/history_widgets.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/show_ops_sheet.h"
#include "data/concrete/concrete_labels.h"
#include "data/concrete/service/concrete_providers.h"
#include "features/concrete_trips/plan_audit_tile.h"
#include "features/concrete_trips/plan_history_texts.h"
#include "features/concrete_trips/trip_assignment_ledger.h"

namespace app {

namespace {

constexpr const char* kStepMetaCss = "* { font-size: 12px; color: rgba(255, 255, 255, 0.6); }";

// Takes the sheet's ref, so the locale watched for a volume here rebuilds the whole sheet when it
// changes.
Gtk::Widget& stepRow(fw::Ref& ref, const TripStatusStep& step) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row.set_name("trip-step");
  auto& dot = *Gtk::make_managed<Gtk::Box>();
  dot.set_name("trip-step-dot");
  // A 10 px square with a 5 px corner radius draws as a circle. The top alignment and margin hold
  // it beside the first text line however many lines follow.
  dot.set_size_request(10, 10);
  dot.set_valign(Gtk::ALIGN_START);
  dot.set_margin_top(5);
  // The mask keeps the low 24 bits, the red, green and blue: 0xFF3366CC becomes 0x3366CC.
  applyFixedStyle(dot,
                  "* { background-color: " + fw::ui::Color::rgb(tripStatusColor(step.newStatus) & 0xFFFFFFu).css() +
                      "; border-radius: 5px; min-width: 10px; min-height: 10px; }");
  row.pack_start(dot, Gtk::PACK_SHRINK);
  auto& text = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  std::string status = tripStatusLabel(ref, step.newStatus);
  // A step without a volume shows its status alone, with no trailing dot.
  if (step.volumeM3) status += " · " + planVolume(*step.volumeM3, ref.watch(localeProvider));
  text.pack_start(historyLabel("trip-step-status", status, kHistoryTitleCss), Gtk::PACK_SHRINK);
  text.pack_start(
      historyLabel("trip-step-meta", formatPlanTime(ref, step.changedAt) + " · " + step.changedByName.value_or("—"),
                   kStepMetaCss),
      Gtk::PACK_SHRINK);
  if (step.notes && !step.notes->empty())
    text.pack_start(historyLabel("trip-step-notes", planNoteText(ref, *step.notes)), Gtk::PACK_SHRINK);
  row.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

}  // namespace

// The base class is built first and reads the trip number for the title, so the move into trip_
// comes after the last use of the parameter.
TripJournalSheet::TripJournalSheet(fw::ProviderContainer& container, ConcreteTrip trip)
    : OpsSheet(container, tr("planHistory", container.read(localeProvider)) + " · #" + std::to_string(trip.tripNumber),
               {}),
      container_(container),
      trip_(std::move(trip)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  body_.set_name("trip-journal-body");
  addChild(body_);
  // The journal is kept after a sheet closes: each opening asks again.
  container_.invalidate(tripJournalProvider(trip_.id));
  // Follows the invalidation, so the first build already sees the journal as due for loading.
  ref_.rebuild();
}

void TripJournalSheet::build() {
  clearHistoryBox(body_);
  const auto journal = ref_.watch(tripJournalProvider(trip_.id));
  if (journal.hasError()) {
    fw::debugLog("trip journal: ", "could not be read");
    // Retrying only invalidates the journal; the watch above then runs build() again.
    body_.pack_start(
        *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(tripJournalProvider(trip_.id)); }),
        Gtk::PACK_SHRINK);
  } else if (!journal.hasValue() || journal.isRefreshing()) {
    body_.pack_start(*Gtk::make_managed<LiveLoading>(container_), Gtk::PACK_SHRINK);
  } else if (journal.requireValue().steps.empty() && journal.requireValue().audit.empty()) {
    // Emptiness is judged by steps and audit entries alone, and in that case the ledger is not
    // added either.
    body_.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "planJournalEmpty"), Gtk::PACK_SHRINK);
  } else {
    const TripJournal& loaded = journal.requireValue();
    for (const TripStatusStep& step : loaded.steps) body_.pack_start(stepRow(ref_, step), Gtk::PACK_SHRINK);
    for (const PlanAuditEntry& entry : loaded.audit)
      body_.pack_start(*Gtk::make_managed<PlanAuditTile>(container_, entry), Gtk::PACK_SHRINK);
    // Made anew on each build, since clearing body_ removed the last one; it watches its own
    // provider by the trip's id.
    body_.pack_start(*Gtk::make_managed<TripAssignmentLedger>(container_, trip_.id), Gtk::PACK_SHRINK);
  }
  body_.show_all();
}

// The sheet is a managed widget, so the parent it is placed in owns it and the caller has nothing
// to delete.
fw::Task<std::any> showTripJournalSheet(Gtk::Widget& context, fw::ProviderContainer& container, ConcreteTrip trip) {
  return showOpsSheet(context, *Gtk::make_managed<TripJournalSheet>(container, std::move(trip)));
}

}  // namespace app
