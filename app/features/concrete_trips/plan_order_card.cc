/*
 * Builds the order card in one pass, from top to bottom: status and number, customer, requester,
 * mix line, progress bar, totals and one chip per trip. The constructor reads the order, trips and
 * language it is given and watches nothing itself, so new data or another language needs a new
 * card. The two functions before it work out the progress fraction and the chip text without
 * touching a widget.
 */
#include <gtkmm/flowbox.h>
#include <ui/card.h>
#include <ui/color.h>
#include <ui/progress_line.h>

#include <algorithm>

#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/history_widgets.h"
#include "components/ops_chip.h"
#include "components/pending_badge.h"
#include "data/concrete/concrete_labels.h"
#include "features/concrete_trips/plan_screen.h"

// The card of one order on the plan screen and the rules it shows by.
namespace app {

namespace {

constexpr const char* kDimCss = "* { font-size: 13px; color: rgba(255, 255, 255, 0.66); }";

// A reference with an empty name counts as none, so callers show their "—" or leave the part out
// instead of printing a blank.
bool named(const std::optional<NamedRef>& ref) { return ref && !ref->name.empty(); }

}  // namespace

double planProgress(const PlanAggregates& aggregates) {
  // Guards the division, so an order without a requested volume shows an empty bar. Otherwise 10
  // delivered of 40 gives 0.25, and 45 of 40 is held at 1.0.
  if (aggregates.requestedVolumeM3 <= 0) return 0.0;
  return std::clamp(aggregates.deliveredVolumeM3 / aggregates.requestedVolumeM3, 0.0, 1.0);
}

// The plate wins over the vehicle's name, and "—" stands when both are missing or empty. Trip 2
// with no plate and a vehicle named "Truck 7" starts with "#2 Truck 7 ", followed by its planned
// volume.
std::string planTripChipText(const ConcreteTrip& trip, std::string_view language) {
  std::string truck = "—";
  if (trip.vehicle && trip.vehicle->plate && !trip.vehicle->plate->empty())
    truck = *trip.vehicle->plate;
  else if (named(trip.vehicle))
    truck = trip.vehicle->name;
  return "#" + std::to_string(trip.tripNumber) + " " + truck + " " + planVolume(trip.plannedVolumeM3, language);
}

PlanOrderCard::PlanOrderCard(fw::ProviderContainer& container, const ConcreteOrder& order,
                             const std::vector<ConcreteTrip>& trips, const std::string& language) {
  set_name("plan-order-" + order.id);
  set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(*this, "button { padding: 0; }");
  // Managed widgets belong to the container they are added to, so the references here need no
  // cleanup, but each widget must be added to a parent.
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 6);
  add(card);

  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const std::uint32_t statusColor = orderStatusColor(order.status);
  auto& chip = *Gtk::make_managed<OpsChip>(tr(orderStatusKey(order.status), language),
                                           fw::ui::Color::rgb(statusColor & 0xFFFFFFu));
  chip.set_name("plan-order-status");
  chip.set_ellipsize(Pango::ELLIPSIZE_END);
  chip.set_halign(Gtk::ALIGN_START);
  // The slot takes the spare width of the row while the chip inside keeps its own size. This
  // pushes the number and the badge to the far end without stretching the chip.
  auto& chipSlot = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  chipSlot.pack_start(chip, Gtk::PACK_SHRINK);
  head.pack_start(chipSlot, Gtk::PACK_EXPAND_WIDGET);
  head.pack_start(historyLabel("plan-order-number", order.requestNumber, kDimCss), Gtk::PACK_SHRINK);
  head.pack_start(*Gtk::make_managed<PendingBadge>(container, "concreteOrders", order.id), Gtk::PACK_SHRINK);
  card.pack_start(head, Gtk::PACK_SHRINK);

  card.pack_start(historyLabel("plan-order-customer", named(order.customer) ? order.customer->name : "—",
                               "* { font-size: 18px; font-weight: 800; }"),
                  Gtk::PACK_SHRINK);
  if (order.requesterName && !order.requesterName->empty())
    card.pack_start(historyLabel("plan-order-requester", tr("planRequestedBy", language) + ": " + *order.requesterName,
                                 "* { font-size: 12px; color: rgba(255, 255, 255, 0.62); }"),
                    Gtk::PACK_SHRINK);

  std::string line = order.mixLabel() + " · " + planVolume(order.requestedVolumeM3, language);
  if (named(order.constructionSite)) line += " · " + order.constructionSite->name;
  // The pump's label is used only when a pump is required; a label on an order without that flag
  // is not shown. With the flag but no label, the general text takes its place.
  if (order.pumpRequired)
    line +=
        " · " + (order.pumpLabel && !order.pumpLabel->empty() ? *order.pumpLabel : tr("planPumpRequired", language));
  card.pack_start(historyLabel("plan-order-line", line, kDimCss), Gtk::PACK_SHRINK);

  auto& progress = *Gtk::make_managed<fw::ui::ProgressLine>();
  progress.set_name("plan-order-progress");
  progress.setFraction(planProgress(order.aggregates));
  progress.set_size_request(-1, 7);
  // The height is set on both the trough and the filled part, since each has its own minimum in
  // GTK's CSS. `background-image: none` is needed because a theme's image would be painted over
  // the green.
  applyFixedStyle(progress,
                  "progressbar trough { min-height: 7px; background-color: rgba(255, 255, 255, 0.10); } "
                  "progressbar progress { min-height: 7px; background-color: #16A34A; background-image: none; }");
  card.pack_start(progress, Gtk::PACK_SHRINK);

  // The totals come from the order's own aggregates and are not summed from `trips`, so the trip
  // count here can differ from the number of chips below.
  const PlanAggregates& a = order.aggregates;
  card.pack_start(historyLabel("plan-order-totals",
                               tr("planDelivered", language) + " " + planVolume(a.deliveredVolumeM3, language) + " · " +
                                   tr("planInProgress", language) + " " + planVolume(a.inProgressVolumeM3, language) +
                                   " · " + tr("planPlanned", language) + " " + planVolume(a.plannedVolumeM3, language) +
                                   " · " + tr("planDeliveries", language) + " " + std::to_string(a.tripCount),
                               kDimCss),
                  Gtk::PACK_SHRINK);

  if (!trips.empty()) {
    auto& flow = *Gtk::make_managed<Gtk::FlowBox>();
    flow.set_name("plan-order-trips");
    // The chips are for reading only, so none of them can be selected.
    flow.set_selection_mode(Gtk::SELECTION_NONE);
    flow.set_homogeneous(false);
    flow.set_row_spacing(6);
    flow.set_column_spacing(6);
    // A FlowBox stops at 7 children per line by default; the higher limit lets a wide card fill
    // its row.
    flow.set_max_children_per_line(30);
    for (const ConcreteTrip& trip : trips) {
      // One status colour gives both the chip's text and, with its own alpha, the background, so
      // the two always match.
      const fw::ui::Color colour = fw::ui::Color::rgb(tripStatusColor(trip.status) & 0xFFFFFFu);
      auto& tripChip = historyLabel("plan-trip-chip", planTripChipText(trip, language),
                                    "* { font-size: 12px; font-weight: 700; padding: 3px 8px; border-radius: 8px; "
                                    "color: " +
                                        colour.css() + "; background-color: " + colour.withAlpha(14).css() + "; }");
      // A chip stays on one line; when the row is full, the flow box moves the whole chip to the
      // next one.
      tripChip.set_line_wrap(false);
      flow.add(tripChip);
    }
    card.pack_start(flow, Gtk::PACK_SHRINK);
  }
}

}  // namespace app
