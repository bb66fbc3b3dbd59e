/*
 * Shows who the driver is above the truck he is on, and keeps both current as data arrives.
 * Whenever something watched through ref_ changes, build() works out driver and truck again and
 * hands them to showIdentity and showTruck. Each of these remembers what it last drew and replaces
 * its own slot only when its input or the language differs.
 */
#include "features/fleet/driver_header.h"

#include <gtkmm/label.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/release_child.h>

#include "components/fixed_style.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/fleet/driver_file_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/driver_identity.h"
#include "components/truck_link.h"

namespace app {

namespace {

constexpr fw::ui::Color kAmber = fw::ui::Color::rgb(0xF59E0B);
constexpr fw::ui::Color kTeal = fw::ui::Color::rgb(0x5EEAD4);
constexpr fw::ui::Color kGrey = fw::ui::Color::rgb(0x94A3B8);

}  // namespace

// ref_ is the last member, so it is created after the slots and remembered values that build()
// uses, and destroyed before them.
DriverHeader::DriverHeader(fw::ProviderContainer& container, fw::Router& router, std::string driverId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      router_(router),
      driverId_(std::move(driverId)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_margin_start(16);
  set_margin_end(16);
  set_margin_top(14);
  set_margin_bottom(6);
  pack_start(identitySlot_, Gtk::PACK_SHRINK);
  pack_start(truckSlot_, Gtk::PACK_SHRINK);
  identitySlot_.show();
  truckSlot_.show();
  // The first build, run once both slots are in place.
  ref_.rebuild();
}

void DriverHeader::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::optional<Driver> driver = watchFileDriver(ref_, driverId_);
  showIdentity(driver, language);
  showTruck(currentTruckOf(driverId_, driver, watchFileVehicles(ref_)), language);
}

void DriverHeader::showIdentity(const std::optional<Driver>& driver, const std::string& language) {
  // The flag forces the first drawing, since shownDriver_ starts out empty and so equals a driver
  // that nothing names. Skipping an unchanged redraw keeps the existing widgets, and with them a
  // selection in the phone number.
  if (identityShown_ && driver == shownDriver_ && language == identityLanguage_) return;
  identityShown_ = true;
  shownDriver_ = driver;
  identityLanguage_ = language;
  fw::ui::releaseChildren(identitySlot_);
  if (driver) {
    // DriverIdentity keeps its own copy of the driver, so a changed record needs a new widget
    // rather than an update.
    auto* identity = Gtk::make_managed<DriverIdentity>(container_, driverId_, *driver);
    identitySlot_.pack_start(*identity, Gtk::PACK_SHRINK);
    identity->show();
    return;
  }
  auto* notice = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  notice->set_name("driver-file-unreadable");
  auto* text = Gtk::make_managed<Gtk::Label>(tr("dfUnreadable", language));
  text->set_xalign(0.0f);
  text->set_line_wrap(true);
  applyFixedStyle(*text, "* { color: " + kAmber.css() + "; }");
  notice->pack_start(*text, Gtk::PACK_SHRINK);
  auto* retry = Gtk::make_managed<fw::ui::ActionButton>(tr("dfRetry", language), fw::ui::ActionButton::Kind::outlined);
  retry->set_name("driver-file-retry");
  retry->set_halign(Gtk::ALIGN_START);
  retry->signal_clicked().connect(sigc::mem_fun(*this, &DriverHeader::retry));
  notice->pack_start(*retry, Gtk::PACK_SHRINK);
  identitySlot_.pack_start(*notice, Gtk::PACK_SHRINK);
  notice->show_all();
}

void DriverHeader::showTruck(const std::optional<FileTruck>& truck, const std::string& language) {
  // Compared apart from the identity, so a new name does not redraw the truck, nor a new truck the
  // identity.
  if (truckShown_ && truck == shownTruck_ && language == truckLanguage_) return;
  truckShown_ = true;
  shownTruck_ = truck;
  truckLanguage_ = language;
  fw::ui::releaseChildren(truckSlot_);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  line->set_name("driver-current-truck");
  if (truck) {
    auto* link = Gtk::make_managed<TruckLink>(container_, router_, truck->vehicleId, truck->label, kTeal,
                                              tr("vehOvCurrentTruck", language));
    line->pack_start(*link, Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto* none = Gtk::make_managed<Gtk::Label>(tr("vehOvNoTruck", language));
    none->set_name("driver-no-truck");
    none->set_xalign(0.0f);
    applyFixedStyle(*none, "* { color: " + kGrey.css() + "; }");
    line->pack_start(*none, Gtk::PACK_EXPAND_WIDGET);
  }
  truckSlot_.pack_start(*line, Gtk::PACK_SHRINK);
  line->show();
  // Shows only the direct child. A show_all would also reveal anything the link keeps hidden
  // inside itself.
  for (Gtk::Widget* child : line->get_children()) child->show();
}

// Drops the cached record and drivers list so that they load again; the vehicles are left as they
// are. If the reload still names nobody, showIdentity sees the same empty driver and the notice
// stays in place.
void DriverHeader::retry() {
  container_.invalidate(driverDetailProvider(driverId_));
  // Read and not watched, as this runs from a click and not from build(). Without an organisation
  // there is no list to load again.
  const auto orgId = container_.read(effectiveOrgIdProvider);
  if (orgId && !orgId->empty()) container_.invalidate(driversProvider(orgId));
}

}  // namespace app
