/*
 * Shows the state of a vehicle's tracker in a card that rebuilds itself when something it watches
 * changes, such as the locale or the installations list. The constructor runs the first build, and
 * each build empties the card and packs it anew. The vehicle and its location are copies fixed at
 * construction, so a newer position takes a new card. Each build also renews the installation and
 * the fix flag that the accessors return, and the last button takes its label and target from
 * them.
 */
#include "features/fleet/vehicle_page/vehicle_tracker_card.h"

#include <http/url_encoding.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/fixed_style.h"
#include "components/overview_chip.h"
#include "data/gps/gps_providers.h"
#include "data/gps/installation_status.h"
#include "data/orgs/org_providers.h"
#include "data/vehicle_page/tracker_installation.h"
#include "features/fleet/overview_labels.h"
#include "features/fleet/vehicle_page/vehicle_page_parts.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kInstallations = "/more/installations";
constexpr const char* kNewInstallation = "/more/installations/new";

// The button is managed, so the box it is packed into owns it. It is shown here because build()
// can run again once the card is on screen, when no outer show_all() would reach a new button.
fw::ui::ActionButton& wideButton(const std::string& name, const Glib::ustring& label, fw::ui::ActionButton::Kind kind,
                                 std::optional<char32_t> glyph = std::nullopt) {
  auto* button = Gtk::make_managed<fw::ui::ActionButton>(label, kind, glyph);
  button->set_name(name);
  button->set_hexpand(true);
  button->show_all();
  return *button;
}

}  // namespace

// ref_ is declared after the other fields, so they exist before its callback can run build(), and
// they are destroyed after it.
VehicleTrackerCard::VehicleTrackerCard(fw::ProviderContainer& container, fw::Router& router, ApiVehicle vehicle,
                                       std::optional<VehicleLocation> location, bool noTracker)
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      router_(router),
      vehicle_(std::move(vehicle)),
      location_(std::move(location)),
      noTracker_(noTracker),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  ref_.rebuild();
}

void VehicleTrackerCard::build() {
  const std::string language = ref_.watch(localeProvider);
  // The old children go first; otherwise every rebuild would add a second set of rows below them.
  fw::ui::releaseChildren(*this);
  // This branch returns before the time zone and the installations are watched, as nothing it
  // shows depends on them.
  if (noTracker_) {
    installation_.reset();
    needsFix_ = false;
    pack_start(vehicleCardHeader(fw::ui::lucide::locateFixed, tr("vehOvTracker", language)), Gtk::PACK_SHRINK);
    pack_start(vehicleNote("vehicle-tracker-none", tr("vehOvNoTracker", language)), Gtk::PACK_SHRINK);
    if (canOpenRoute(ref_, kNewInstallation)) {
      auto& install = wideButton("vehicle-install-tracker", tr("vehOvInstallTracker", language),
                                 fw::ui::ActionButton::Kind::filled);
      install.signal_clicked().connect([this] { openRoute(container_, router_, kNewInstallation); });
      pack_start(install, Gtk::PACK_SHRINK);
    }
    return;
  }
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const bool hasPosition = location_ && location_->hasPosition();
  // A stale position still counts as a position: it gives the amber offline chip, a fresh one the
  // green chip, and none at all the grey chip.
  const bool live = hasPosition && !location_->stale;

  // Cleared before the lookup, so a user without access, a list with no value yet or a vehicle
  // without a match leaves no installation and no link.
  installation_.reset();
  if (canOpenRoute(ref_, kInstallations)) {
    const auto orgId = ref_.watch(effectiveOrgIdProvider);
    const auto installations = ref_.watch(installationsProvider(orgId));
    if (const auto list = installations.valueOrNull()) installation_ = installationOf(*list, vehicle_);
  }
  // A missing position alone asks for no fix; a stale one does, whatever the status. The app::
  // prefix is needed because the member needsFix() hides the free function here.
  needsFix_ = installation_ && (app::needsFix(installation_->status) || (hasPosition && !live));

  const char* stateKey = live ? "vehOvOnline" : hasPosition ? "vehOvOffline" : "mapNoPosition";
  const fw::ui::Color tone = live ? kStatusGreen : hasPosition ? kStatusAmber : kStatusGrey;
  auto* chip = Gtk::make_managed<OverviewChip>(tr(stateKey, language), tone);
  chip->set_name("vehicle-tracker-status");
  chip->show();
  pack_start(vehicleCardHeader(fw::ui::lucide::locateFixed, tr("vehOvTracker", language), chip), Gtk::PACK_SHRINK);

  if (vehicle_.device && !vehicle_.device->deviceIdentifier.empty()) {
    auto* identifier = Gtk::make_managed<Gtk::Label>(vehicle_.device->deviceIdentifier);
    identifier->set_name("vehicle-tracker-identifier");
    // Keeps the identifier in left-to-right order when the interface language runs right to left.
    identifier->set_direction(Gtk::TEXT_DIR_LTR);
    identifier->set_halign(Gtk::ALIGN_START);
    identifier->get_style_context()->add_class("monospace");
    applyFixedStyle(*identifier, "* { font-weight: 700; }");
    identifier->show();
    pack_start(*identifier, Gtk::PACK_SHRINK);
  }
  // Depends on the fix time alone, not on hasPosition: an old fix still shows its time under an
  // offline chip.
  const std::string when = location_ && !location_->fixTime.empty()
                               ? formatOrgIsolated(location_->fixTime, zone, language)
                               : tr("mapNoPosition", language);
  pack_start(vehicleNote("vehicle-tracker-last-update", tr("vehOvLastUpdate", language) + ": " + when),
             Gtk::PACK_SHRINK);

  if (canOpenRoute(ref_, "/map")) {
    auto& see = wideButton("vehicle-see-on-map", tr("vehOvSeeOnMap", language), fw::ui::ActionButton::Kind::filled);
    see.signal_clicked().connect([this] { router_.go("/map?vehicle=" + fw::encodeQueryComponent(vehicle_.id)); });
    pack_start(see, Gtk::PACK_SHRINK);
  }
  // An empty target, for want of an installation or of a route to it, leaves out the button below.
  const std::string target =
      installation_ ? recordRoute(std::string(kInstallations) + "/", installation_->id, needsFix_ ? "/fix" : "") : "";
  if (!target.empty()) {
    auto& link = needsFix_ ? wideButton("vehicle-installation-link", tr("fcFix", language),
                                        fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::wrench)
                           : wideButton("vehicle-installation-link", tr("vehOvSeeInstallation", language),
                                        fw::ui::ActionButton::Kind::outlined);
    // The target is copied into the handler, since the local string is gone by the time of a
    // click.
    link.signal_clicked().connect([this, target] { openRoute(container_, router_, target); });
    pack_start(link, Gtk::PACK_SHRINK);
  }
}

}  // namespace app
