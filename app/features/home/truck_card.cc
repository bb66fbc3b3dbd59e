/*
 * Turns the driver record handed to update() into one of four views and keeps that view until
 * something it depends on changes. update() tests loading, error, missing profile and truck in
 * that order, and returns early when the fitting view is already up. place() is the one spot where
 * showing_ changes and the old view goes. Keeping the truck view matters because a new one also
 * means a new TrackerRow.
 */
#include "features/home/truck_card.h"

#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <state/state.h>
#include <ui/card.h>
#include <ui/release_child.h>

#include "base/i18n/tr.h"
#include "components/live_loading.h"
#include "components/role_aware_error.h"
#include "data/driver_live/driver_live_providers.h"
#include "data/fleet/truck_label.h"
#include "features/home/named_line.h"
#include "features/home/tracker_row.h"

namespace app {

TruckCard::TruckCard(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), container_(container) {}

// Expects a newly made view. The old children go first, so the card holds one view at a time.
void TruckCard::place(Showing what, Gtk::Widget* view) {
  showing_ = what;
  fw::ui::releaseChildren(*this);
  pack_start(*view, Gtk::PACK_SHRINK);
  view->show_all();
}

void TruckCard::update(const fw::AsyncValue<std::optional<DriverSelf>>& record, const std::string& language) {
  if (record.isLoading()) {
    if (showing_ == Showing::loading) return;
    auto* loading = Gtk::make_managed<LiveLoading>(container_);
    loading->set_name("driver-day-truck-loading");
    place(Showing::loading, loading);
    return;
  }
  if (record.hasError()) {
    if (showing_ == Showing::error) return;
    auto* error = Gtk::make_managed<RoleAwareError>(container_, record.exception(),
                                                    [this] { container_.invalidate(driverSelfProvider); });
    error->set_name("driver-day-truck-error");
    place(Showing::error, error);
    return;
  }
  // There are two optionals here: the outer one is dereferenced because loading and error have
  // returned above, the inner one is empty when the driver has no record.
  const auto self = *record.valueOrNull();
  if (!self) {
    if (showing_ == Showing::noProfile && language == shownLanguage_) return;
    shownLanguage_ = language;
    place(Showing::noProfile, &namedLine("driver-day-no-profile", tr("noDriverProfile", language), "dim-label"));
    return;
  }
  // Compares the whole vehicle, so a new plate redraws the card. Two absent vehicles compare
  // equal, which keeps the dispatcher hint in place.
  if (showing_ == Showing::truck && shownVehicle_ == self->vehicle && language == shownLanguage_) return;
  shownVehicle_ = self->vehicle;
  shownLanguage_ = language;
  place(Showing::truck, truckView(self->vehicle, language));
}

Gtk::Widget* TruckCard::truckView(const std::optional<DriverSelfVehicle>& vehicle, const std::string& language) {
  auto* card = Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 10);
  card->set_name("driver-day-truck");
  const std::string label =
      vehicle ? truckLabel(vehicle->name, vehicle->plate, vehicle->id) : tr("drvNoTruck", language);
  card->pack_start(namedLine("driver-day-truck-label", label, "title-medium"), Gtk::PACK_SHRINK);
  card->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  if (vehicle)
    card->pack_start(*Gtk::make_managed<TrackerRow>(container_, vehicle->id), Gtk::PACK_SHRINK);
  else
    card->pack_start(namedLine("driver-day-ask-dispatcher", tr("drvAskDispatcher", language), "dim-label"),
                     Gtk::PACK_SHRINK);
  return card;
}

}  // namespace app
