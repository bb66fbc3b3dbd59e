/*
 * Draws one truck trip as a card and works out which actions its menu offers. A single build step
 * clears the card, recomputes the menu entries, then packs the header, the text lines and the
 * optional live-position button again. It runs through a widget ref, so a change in what it
 * watches, such as the language or the user's rights, can run it again, while the trip stays the
 * one given at construction. Clicks change nothing here: they go to the callbacks supplied by the
 * owner.
 */
#include "features/concrete_trips/delivery_card.h"

#include <gtkmm/button.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/color.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/menu_tooltip.h>

#include <algorithm>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/history_widgets.h"
#include "components/ops_chip.h"
#include "components/pending_badge.h"
#include "data/concrete/concrete_labels.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/concrete/service/planning_rights.h"
#include "data/dispatch/plan_rules.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kDangerCss = "* { color: #DC3545; }";

// A text or id that is set but empty counts as missing.
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

// Takes the plate, then the name, then a dash: a vehicle with an empty plate and the name "Mixer
// 4" gives "Mixer 4".
std::string vehicleText(const ConcreteTrip& trip) {
  if (trip.vehicle && present(trip.vehicle->plate)) return *trip.vehicle->plate;
  if (trip.vehicle && !trip.vehicle->name.empty()) return trip.vehicle->name;
  return "—";
}

}  // namespace

// ref_ is the last member, so it is constructed after the fields that build reads and destroyed
// before them.
DeliveryCard::DeliveryCard(fw::ProviderContainer& container, ConcreteTrip trip, Action onAction,
                           std::function<void()> onLiveGps)
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 4),
      trip_(std::move(trip)),
      onAction_(std::move(onAction)),
      onLiveGps_(std::move(onLiveGps)),
      container_(container),
      ref_(container, [this] { build(); }) {
  set_name(keyFor(trip_.id));
  // The card has no children until build has run for the first time.
  ref_.rebuild();
}

// Gathers the rights first, then appends the entries in the order the menu shows them. The rights
// are watched through ref_, so a change in them rebuilds the card together with its menu.
std::vector<DeliveryMenuEntry> DeliveryCard::menuFor(const std::string& language) {
  const TripCapabilities capabilities = ref_.watch(tripCapabilitiesProvider(trip_));
  const bool mayCorrect = ref_.watch(canCorrectDeliveriesProvider);
  const std::vector<std::string> targets = tripAdvanceOptions(trip_.status);
  const bool toDelivered = std::find(targets.begin(), targets.end(), "delivered") != targets.end();
  // The delivered step must be reachable from the present status, whoever asks; after that either
  // the general right to advance or the separate right to mark as delivered is enough.
  const bool mayConfirm = (capabilities.canAdvance || ref_.watch(canMarkDeliveredProvider)) && toDelivered;
  const bool underWay = trip_.status == "in_transit" || trip_.status == "arrived" || trip_.status == "delivered";
  bool mayRecordOutcome = false;
  if (underWay) {
    const std::optional<std::string> myDriverId = ref_.watch(myDriverIdProvider(ref_.watch(effectiveOrgIdProvider)));
    // Any one of these is enough. The last one lets the trip's own driver in, and its presence
    // check matters: two unset ids compare equal, so without it a user with no driver id would
    // match a trip with no driver.
    mayRecordOutcome = capabilities.canAdvance || ref_.watch(canExecuteTripsProvider) ||
                       ref_.watch(hasOrgPermissionProvider("deliveries.load")) ||
                       ref_.watch(hasOrgPermissionProvider("lab.manage")) ||
                       (present(myDriverId) && myDriverId == trip_.driverId);
  }
  const bool hasVehicle = present(trip_.vehicleId);
  const bool delivered = trip_.status == "delivered";

  std::vector<DeliveryMenuEntry> entries;
  // Delivered is skipped here because it has its own entry below. With the options arrived and
  // delivered, a user who may advance gets "status:arrived" and then "confirm".
  if (capabilities.canAdvance)
    for (const std::string& target : targets)
      if (target != "delivered")
        entries.push_back({"status:" + target, tr("planAdvance", language) + " → " + tripStatusLabel(ref_, target)});
  if (mayConfirm) entries.push_back({"confirm", tr("planConfirm", language)});
  if (mayRecordOutcome) entries.push_back({"outcome", tr("qcOutcomeTitle", language)});
  if (capabilities.canEdit) entries.push_back({"edit", tr("planEdit", language)});
  if (capabilities.canCancel) entries.push_back({"cancel", tr("planCancelDelivery", language)});
  if (mayCorrect && delivered) {
    entries.push_back({"correct", tr("planCorrect", language)});
    entries.push_back({"cancelDelivered", tr("planCancelDelivered", language), true});
  }
  if (hasVehicle && canOpenRoute(ref_, "/trips/playback")) entries.push_back({"route", tr("planRoute", language)});
  if (hasVehicle) entries.push_back({"gps", tr("planLiveGps", language)});
  entries.push_back({"journal", tr("planHistory", language)});
  entries.push_back({"media", tr("mediaTitle", language)});
  // A cancelled trip left no delivery note to open.
  if (trip_.status != "cancelled") entries.push_back({"note", tr("blTitle", language)});
  return entries;
}

// Reads entries_, so build has to fill that before calling this.
Gtk::Widget& DeliveryCard::menuButton() {
  auto& button = *Gtk::make_managed<Gtk::MenuButton>();
  button.set_name("delivery-menu");
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_tooltip_text(tr("planTripMenu", ref_.watch(localeProvider)));
  button.add(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::ellipsisVertical));
  auto& popover = *Gtk::make_managed<Gtk::Popover>();
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column.set_margin_top(4);
  column.set_margin_bottom(4);
  for (const DeliveryMenuEntry& entry : entries_) {
    auto& item = *Gtk::make_managed<Gtk::Button>();
    item.set_name("delivery-menu-" + entry.value);
    item.set_relief(Gtk::RELIEF_NONE);
    auto& text = historyLabel("delivery-menu-text", entry.text, entry.danger ? kDangerCss : "");
    item.add(text);
    // The value is copied into the handler because entries_ is replaced on each build. The popover
    // is closed first, so it is not touched after the owner's callback has run.
    item.signal_clicked().connect([this, &popover, value = entry.value] {
      popover.popdown();
      if (onAction_) onAction_(value);
    });
    column.pack_start(item, Gtk::PACK_SHRINK);
  }
  // A popover is not an ordinary child of its button, so the show_all_children at the end of build
  // does not reach these items.
  column.show_all();
  popover.add(column);
  button.set_popover(popover);
  fw::ui::quietTooltipWhileOpen(button);
  return button;
}

void DeliveryCard::build() {
  // Without this a rebuild would add a second set of rows below the first.
  clearHistoryBox(*this);
  const std::string language = ref_.watch(localeProvider);
  entries_ = menuFor(language);

  auto& header = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Only the low 24 bits are used for the chip: 0xFF28A745 would become 0x28A745.
  const std::uint32_t colour = tripStatusColor(trip_.status);
  auto& chip = *Gtk::make_managed<OpsChip>(
      trip_.cancelledAfterDelivery ? tr("planCancelledAfterDelivery", language) : tripStatusLabel(ref_, trip_.status),
      fw::ui::Color::rgb(colour & 0xFFFFFFu));
  chip.set_name("delivery-status");
  chip.set_valign(Gtk::ALIGN_CENTER);
  header.pack_start(chip, Gtk::PACK_SHRINK);
  header.pack_start(historyLabel("delivery-number", "#" + std::to_string(trip_.tripNumber), kHistoryTitleCss),
                    Gtk::PACK_SHRINK);
  header.pack_start(*Gtk::make_managed<PendingBadge>(container_, "concreteTrips", trip_.id), Gtk::PACK_SHRINK);
  if (trip_.overCapacity || trip_.overAllocated) {
    auto& warning = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::triangleAlert);
    warning.set_name("delivery-over");
    warning.set_tooltip_text(tr("planOverTarget", language));
    applyFixedStyle(warning, "* { color: #F59E0B; }");
    header.pack_start(warning, Gtk::PACK_SHRINK);
  }
  header.pack_end(menuButton(), Gtk::PACK_SHRINK);
  pack_start(header, Gtk::PACK_SHRINK);

  pack_start(historyLabel("delivery-vehicle", vehicleText(trip_), "* { font-size: 16px; font-weight: 800; }"),
             Gtk::PACK_SHRINK);
  const std::string driver = trip_.driver && !trip_.driver->name.empty() ? trip_.driver->name : "—";
  pack_start(historyLabel("delivery-driver",
                          driver + " · " + planVolumePair(trip_.plannedVolumeM3, trip_.deliveredVolumeM3, language)),
             Gtk::PACK_SHRINK);
  pack_start(historyLabel("delivery-time", formatPlanTime(ref_, trip_.scheduledAt)), Gtk::PACK_SHRINK);
  // The name decides whether there is a line, the code what it says: a mix with a code but no name
  // shows nothing.
  if (trip_.mix && !trip_.mix->name.empty())
    pack_start(historyLabel("delivery-mix", present(trip_.mix->code) ? *trip_.mix->code : trip_.mix->name),
               Gtk::PACK_SHRINK);
  if (trip_.cancelledAfterDelivery && present(trip_.cancelReason))
    pack_start(historyLabel("delivery-cancel-reason", *trip_.cancelReason, kDangerCss), Gtk::PACK_SHRINK);
  if (present(trip_.notes)) pack_start(historyLabel("delivery-notes", *trip_.notes), Gtk::PACK_SHRINK);
  // Needs both the callback and a vehicle. The "gps" menu entry needs only the vehicle and reports
  // through onAction_ instead.
  if (onLiveGps_ && present(trip_.vehicleId)) {
    auto& live = *Gtk::make_managed<fw::ui::ActionButton>(tr("planLiveGps", language), fw::ui::ActionButton::Kind::text,
                                                          fw::ui::lucide::mapPin);
    live.set_name("delivery-live-gps");
    live.set_halign(Gtk::ALIGN_START);
    live.signal_clicked().connect([this] {
      if (onLiveGps_) onLiveGps_();
    });
    pack_start(live, Gtk::PACK_SHRINK);
  }
  show_all_children();
}

}  // namespace app
