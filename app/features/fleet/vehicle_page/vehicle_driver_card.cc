/*
 * Draws the card that shows who drives a truck and lets a permitted user change that. build()
 * watches the language, organisation, permissions and lists through ref_, derives drivers_,
 * current_ and open_ from them, and lays the card out again from nothing. The button handlers read
 * those members and start a coroutine with its own copies of the ids and a lifetime token, since
 * the card may be gone before a sheet closes or a request ends. Both flows end in assign(), which
 * sends the assignment and, on success, invalidates the vehicle and driver lists.
 */
#include "features/fleet/vehicle_page/vehicle_driver_card.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <any>
#include <memory>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/avatar_identity.h"
#include "components/call_button.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/fleet_form_rules.h"
#include "components/overview_chip.h"
#include "components/show_ops_sheet.h"
#include "data/fleet/algerian_phone.h"
#include "data/fleet/driver_file_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_writes.h"
#include "data/fleet/licence_status.h"
#include "data/local/store_time.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/overview_labels.h"
#include "features/fleet/vehicle_page/vehicle_driver_chooser.h"
#include "features/fleet/vehicle_page/vehicle_page_parts.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

// A status of none leaves the switch and gets the grey after it. That differs from having no
// status at all, for which build() draws no chip.
fw::ui::Color licenceTone(LicenceStatus status) {
  switch (status) {
    case LicenceStatus::valid:
      return kStatusGreen;
    case LicenceStatus::soon:
      return kStatusAmber;
    case LicenceStatus::expired:
      return kStatusRed;
    case LicenceStatus::none:
      break;
  }
  return kStatusGrey;
}

// A null list means the user may not read drivers, so only the truck's own reference counts. The
// result holds copies, so it stays valid when drivers_ is cleared on the next build. With several
// drivers naming the truck, the first in list order wins.
std::optional<VehicleDriverCard::Current> currentDriverOf(const ApiVehicle& vehicle,
                                                          const std::vector<Driver>* drivers) {
  if (vehicle.driver)
    return VehicleDriverCard::Current{vehicle.driver->id, vehicle.driver->name, vehicle.driver->phone};
  if (!drivers) return std::nullopt;
  for (const Driver& driver : *drivers)
    for (const DriverVehicle& driven : driver.vehicles)
      if (driven.id == vehicle.id) return VehicleDriverCard::Current{driver.id, driver.name, driver.phone};
  return std::nullopt;
}

// The raw host pointer stays non-null after its window is gone, so the token has to be tested
// before the pointer is used.
void showSnack(fw::ui::WindowHost* host, const fw::LifetimeToken& hostAlive, const std::string& text) {
  if (host && hostAlive) host->snackBars().showMessage(text);
}

}  // namespace

VehicleDriverCard::VehicleDriverCard(fw::ProviderContainer& container, fw::Router& router, ApiVehicle vehicle)
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      router_(router),
      vehicle_(std::move(vehicle)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  // The first build runs here rather than from the initialiser list because build() uses members,
  // and lifetime_ is declared after ref_ and is constructed later.
  ref_.rebuild();
}

// The order matters: drivers_ must be filled before current_ can be looked up in it, and current_
// must be known before the route to the driver's file and his licences can be asked for. The
// widgets come last, drawn from those results.
void VehicleDriverCard::build() {
  language_ = ref_.watch(localeProvider);
  orgId_ = ref_.watch(effectiveOrgIdProvider).value_or("");
  const bool readDrivers = ref_.watch(hasOrgPermissionProvider("drivers.read"));
  const bool manage = ref_.watch(canManageAssignmentsProvider);
  // Changing the driver takes an organisation, the right to manage assignments and the right to
  // read drivers, without which there would be no list to choose from. Creating one takes
  // "drivers.create" on top.
  const bool mayAssign = !orgId_.empty() && manage && readDrivers;
  const bool mayCreate = mayAssign && ref_.watch(hasOrgPermissionProvider("drivers.create"));
  // Cleared first, so that a rebuild without the permission, or without a loaded list, does not
  // keep offering the earlier drivers.
  drivers_.clear();
  // The list is watched only when it serves a purpose: to offer a choice, or to find the driver of
  // a truck that carries no reference itself. A plain reader of a truck with its own driver does
  // not ask for it.
  if (readDrivers && (mayAssign || !vehicle_.driver)) {
    const auto loaded = ref_.watch(driversProvider(std::optional<std::string>(orgId_)));
    if (auto list = loaded.valueOrNull()) drivers_ = std::move(*list);
  }
  current_ = currentDriverOf(vehicle_, readDrivers ? &drivers_ : nullptr);
  const bool mayOpen = current_ && ref_.watch(canReadDriverFileProvider);
  // An empty open_ is how the rest of the card knows there is no way into the file: no chevron, no
  // button around the header, and openDriver() does nothing.
  open_ = mayOpen ? routeTap(ref_, router_, recordRoute("/more/drivers/", current_->id)) : std::function<void()>();
  // Stays empty while the licences have no value or the user may not read the file, and then no
  // licence chip is drawn.
  std::optional<LicenceStatus> licence;
  if (mayOpen) {
    const auto licences = ref_.watch(driverLicensesProvider(current_->id));
    if (const auto list = licences.valueOrNull()) licence = licenceStatusOf(*list);
  }

  // The old widgets go before new ones are packed; otherwise each rebuild would add a second set
  // below the first.
  fw::ui::releaseChildren(*this);
  Gtk::Widget* chevron = nullptr;
  if (open_) {
    auto* icon = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight);
    icon->show();
    chevron = icon;
  }
  Gtk::Box& header = vehicleCardHeader(fw::ui::lucide::user, tr("detDriver", language_), chevron);
  if (open_) {
    // The whole card's top opens the driver's file.
    auto* tap = Gtk::make_managed<Gtk::Button>();
    tap->set_name("vehicle-driver-open");
    tap->set_relief(Gtk::RELIEF_NONE);
    tap->add(header);
    tap->signal_clicked().connect([this] { openDriver(); });
    tap->show();
    pack_start(*tap, Gtk::PACK_SHRINK);
  } else {
    pack_start(header, Gtk::PACK_SHRINK);
  }

  if (!current_) {
    pack_start(vehicleNote("vehicle-driver-none", tr("vehOvNoDriver", language_)), Gtk::PACK_SHRINK);
  } else {
    const std::string trimmed = fw::trimmedText(current_->name);
    // A name of blanks only is replaced by the "unknownValue" text, and the avatar's letter and
    // colour are taken from that same text.
    const std::string shown = trimmed.empty() ? tr("unknownValue", language_) : trimmed;
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* avatar = Gtk::make_managed<Gtk::Label>(avatarLetter(shown));
    avatar->set_name("vehicle-driver-avatar");
    avatar->set_size_request(40, 40);
    avatar->set_valign(Gtk::ALIGN_START);
    const fw::ui::Color colour = avatarColorFor(current_->id, shown);
    // The letter and its background share one colour, the background with a lower alpha. The
    // radius of 20px is half of the 40 by 40 size, which makes a circle.
    applyFixedStyle(*avatar, "* { color: " + colour.css() + "; background-color: " + colour.withAlpha(22).css() +
                                 "; border-radius: 20px; font-weight: 800; }");
    row->pack_start(*avatar, Gtk::PACK_SHRINK);
    auto* who = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto* name = Gtk::make_managed<Gtk::Label>(shown);
    name->set_name("vehicle-driver-name");
    name->set_xalign(0.0f);
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    applyFixedStyle(*name, "* { font-weight: 700; }");
    who->pack_start(*name, Gtk::PACK_SHRINK);
    const std::string phone = current_->phone.value_or("");
    if (!phone.empty()) {
      auto* number = Gtk::make_managed<Gtk::Label>(phone);
      number->set_name("vehicle-driver-phone");
      // Keeps the number reading left to right when the interface language runs right to left.
      number->set_direction(Gtk::TEXT_DIR_LTR);
      number->set_halign(Gtk::ALIGN_START);
      applyFixedStyle(*number, "* { color: " + kVehiclePageGrey.css() + "; }");
      who->pack_start(*number, Gtk::PACK_SHRINK);
    }
    if (licence) {
      auto* chip =
          Gtk::make_managed<OverviewChip>(tr(licenceStatusLabelKey(*licence), language_), licenceTone(*licence));
      chip->set_name("vehicle-driver-licence");
      chip->set_halign(Gtk::ALIGN_START);
      who->pack_start(*chip, Gtk::PACK_SHRINK);
    }
    row->pack_start(*who, Gtk::PACK_EXPAND_WIDGET);
    if (!phone.empty()) {
      auto* call = Gtk::make_managed<CallButton>(container_, phone, false);
      call->set_valign(Gtk::ALIGN_CENTER);
      row->pack_end(*call, Gtk::PACK_SHRINK);
    }
    row->show_all();
    pack_start(*row, Gtk::PACK_SHRINK);
  }
  // The same button serves both cases: its label says change when there is a driver and assign
  // when there is none.
  if (mayAssign) {
    auto* assign = Gtk::make_managed<fw::ui::ActionButton>(
        tr(current_ ? "vehOvChangeDriver" : "vehOvAssignDriver", language_), fw::ui::ActionButton::Kind::outlined);
    assign->set_name("vehicle-driver-assign");
    assign->signal_clicked().connect([this] { chooseDriver(); });
    assign->show_all();
    pack_start(*assign, Gtk::PACK_SHRINK);
  }
  if (mayCreate) {
    auto* create =
        Gtk::make_managed<fw::ui::ActionButton>(tr("vehOvCreateDriver", language_), fw::ui::ActionButton::Kind::text);
    create->set_name("vehicle-driver-create");
    create->signal_clicked().connect([this] { createAndAssign(); });
    create->show_all();
    pack_start(*create, Gtk::PACK_SHRINK);
  }
}

void VehicleDriverCard::openDriver() {
  if (open_) open_();
}

// The present driver is left out of the offer: with A and B listed and A driving, only B is
// offered. If nobody remains, a message is shown instead of an empty sheet.
void VehicleDriverCard::chooseDriver() {
  std::vector<Driver> offered;
  for (const Driver& driver : drivers_)
    if (!current_ || driver.id != current_->id) offered.push_back(driver);
  if (offered.empty()) {
    if (auto* host = fw::ui::WindowHost::of(*this))
      host->snackBars().showMessage(tr("vehOvNoAvailableDriver", language_));
    return;
  }
  // The flow gets values, not references to members, because build() may rewrite orgId_, language_
  // and drivers_ while the sheet is open.
  fw::spawn(chooseFlow(&container_, this, lifetime_.token(), std::move(offered), vehicle_.id, orgId_, language_),
            "vehicle driver choice: ");
}

void VehicleDriverCard::createAndAssign() {
  if (orgId_.empty()) return;
  fw::spawn(createFlow(&container_, this, lifetime_.token(), vehicle_.id, orgId_, language_),
            "vehicle driver creation: ");
}

// The keys "name" and "phone" must stay the same as those createDriverFrom() reads back from the
// form's values. Only the name is marked as required; a blank phone is accepted there too.
std::vector<FleetField> VehicleDriverCard::createFields(std::string_view language) {
  FleetField name;
  name.key = "name";
  name.label = tr("driversName", language);
  name.required = true;
  name.maxLength = 100;
  FleetField phone;
  phone.key = "phone";
  phone.label = tr("driversPhone", language);
  phone.kind = FleetFieldKind::phone;
  phone.maxLength = 20;
  return {name, phone};
}

namespace {

// The parameters are taken by value so that they live in the coroutine's frame across the wait;
// holding ref there keeps the reader alive until the request ends. A phone that does not normalise
// throws before createDriver() is called, so nothing is sent for it.
fw::Task<void> createDriverFrom(std::shared_ptr<fw::WidgetRef> ref, FleetFormResult values, std::string orgId,
                                std::string language, std::function<void(Driver)> created) {
  const std::string typed = fw::trimmedText(fleetFormValue(values, "phone").value_or(""));
  std::optional<std::string> phone;
  if (!typed.empty()) {
    phone = normalizeAlgerianPhone(typed);
    if (!phone) throw ApiFailure::withMessage(tr("driversPhoneInvalid", language));
  }
  auto creating = createDriver(*ref, fleetFormValue(values, "name").value_or(""), std::move(orgId), std::move(phone));
  Driver driver = co_await creating;
  created(std::move(driver));
}

}  // namespace

FleetSubmit VehicleDriverCard::createSubmit(fw::ProviderContainer& container, std::string orgId, std::string language,
                                            std::function<void(Driver)> created) {
  // A reader of its own, which lives as long as the form: the request is not tied to a
  // card that the page may build anew meanwhile.
  auto ref = std::make_shared<fw::WidgetRef>(container, [] {});
  // The action copies its captures on each call instead of moving them out, so the form can submit
  // again after a failure.
  return [ref, orgId = std::move(orgId), language = std::move(language), created = std::move(created)](
             FleetFormResult values) { return createDriverFrom(ref, std::move(values), orgId, language, created); };
}

// The card may be used only up to the first wait; after that the token must be tested before going
// on.
fw::Task<void> VehicleDriverCard::chooseFlow(fw::ProviderContainer* container, VehicleDriverCard* card,
                                             fw::LifetimeToken alive, std::vector<Driver> offered,
                                             std::string vehicleId, std::string orgId, std::string language) {
  // Most of the window, so that a long list and its search both fit.
  int height = 480;
  // The product is cut to whole pixels: a window 905 high gives 742.
  if (auto* window = card->get_toplevel()) height = static_cast<int>(window->get_allocated_height() * 0.82);
  auto* chooser = Gtk::make_managed<VehicleDriverChooser>(offered, vehicleId, language, height);
  auto choosing = showOpsSheet(*card, *chooser);
  const std::any chosen = co_await choosing;
  if (!alive) co_return;
  // The pointer form of any_cast gives null when the sheet closed without a string in its result,
  // so dismissing it assigns nothing instead of throwing. It relies on the chooser closing with a
  // std::string.
  const auto* id = std::any_cast<std::string>(&chosen);
  if (!id) co_return;
  for (const Driver& driver : offered) {
    if (driver.id != *id) continue;
    auto assigning = assign(container, card, alive, driver.id, vehicleId, orgId);
    co_await assigning;
    co_return;
  }
}

// The form reports only whether it was saved, so the new driver travels through made, which the
// submit callback and this flow share. The shared pointer keeps that slot valid for whichever of
// the two lasts longer.
fw::Task<void> VehicleDriverCard::createFlow(fw::ProviderContainer* container, VehicleDriverCard* card,
                                             fw::LifetimeToken alive, std::string vehicleId, std::string orgId,
                                             std::string language) {
  auto made = std::make_shared<std::optional<Driver>>();
  auto sheet = showFleetFormSheet(*card, *container, createFields(language),
                                  createSubmit(*container, orgId, language, [made](Driver d) { *made = std::move(d); }),
                                  tr("vehOvCreateDriver", language), tr("driversSave", language));
  const bool saved = co_await sheet;
  if (!saved || !*made || !alive) co_return;
  // Done before the assignment is tried, so the new driver gets listed even if assigning him then
  // fails; assign() refreshes the lists only on success.
  container->invalidate(driversProvider(std::optional<std::string>(orgId)));
  auto assigning = assign(container, card, alive, (*made)->id, vehicleId, orgId);
  co_await assigning;
}

// Failures are logged and reported here and not thrown on, so the calling flow ends normally
// either way.
fw::Task<void> VehicleDriverCard::assign(fw::ProviderContainer* container, Gtk::Widget* context,
                                         fw::LifetimeToken alive, std::string driverId, std::string vehicleId,
                                         std::string orgId) {
  // The window is looked up before the wait, while the card is known to exist. Afterwards context
  // may not be touched, and the host is used only under its own token.
  fw::ui::WindowHost* host = alive ? fw::ui::WindowHost::of(*context) : nullptr;
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  const std::string language = container->read(localeProvider);
  AssignmentDraft draft;
  draft.orgId = orgId;
  draft.driverId = std::move(driverId);
  draft.vehicleId = std::move(vehicleId);
  // The assignment starts at the present moment, written as UTC text, and the draft asks for the
  // current primary assignment to be replaced.
  draft.startsAt = isoUtcText(storeNowMs());
  draft.assignmentType = "primary";
  draft.replaceCurrentPrimary = true;
  std::exception_ptr failure;
  try {
    const auto repository = container->read(driverFileRepositoryProvider);
    auto sending = repository->createAssignment(draft);
    co_await sending;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    fw::logFailure("vehicle driver: ", "assignment", failure);
    if (alive) showSnack(host, hostAlive, failureText(language, failure, "ffSaveFailed"));
    co_return;
  }
  // Both lists are invalidated because the pairing can be read from either side: the vehicle's
  // driver or the driver's vehicles.
  container->invalidate(vehiclesProvider(std::optional<std::string>(orgId)));
  container->invalidate(driversProvider(std::optional<std::string>(orgId)));
  if (alive) showSnack(host, hostAlive, tr("vehOvDriverAssigned", language));
}

}  // namespace app
