// The wizard's device and SIM stages: their fields, the profile list, the SIM preview,
// the vehicle drop-down and the saving of the SIM stage.
#include <async/spawn.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/centred_column.h>
#include <ui/dropdown.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/forbidden_error.h"
#include "components/live_error.h"
#include "components/role_locked_view.h"
#include "data/devices/sim_phone.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_writes.h"
#include "data/fleet/truck_label.h"
#include "data/gps/gps_operations.h"
#include "data/gps/gps_providers.h"
#include "data/orgs/org_providers.h"
#include "features/devices/installation_wizard_screen.h"
#include "features/devices/scan_screen.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "installation wizard: ";
constexpr int kContentWidth = 720;
constexpr const char* kNoVehicle = "";

Gtk::Widget& scrolling(Gtk::Widget& content, const std::string& name) {
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(kContentWidth, 14);
  column.set_name(name);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(16);
  column.set_margin_bottom(16);
  column.pack_start(content, Gtk::PACK_SHRINK);
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  scroller.set_vexpand(true);
  return scroller;
}

Gtk::Label& smallLine(const std::string& name, const std::string& text, const char* colour) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, std::string("* { color: ") + colour + "; font-size: 12px; }");
  return label;
}

std::string trimmed(const fw::ui::TextField& field) { return fw::trimmedText(field.text().raw()); }

}  // namespace

Gtk::Widget& InstallationWizardScreen::deviceStage(const std::string& language) {
  auto& fields = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  fields.pack_start(name_, Gtk::PACK_SHRINK);
  auto& serialRow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  serialRow.pack_start(serial_, Gtk::PACK_EXPAND_WIDGET);
  const bool locked = installation_.has_value();
  serial_.set_sensitive(!locked);
  search_.set_sensitive(!locked);
  if (!locked) {
    auto& scan = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::qrCode, tr("scanTitle", language));
    scan.set_name("wizard-scan");
    scan.set_valign(Gtk::ALIGN_CENTER);
    scan.signal_clicked().connect([this] { fw::spawn(scanSerial(this), kLogPrefix); });
    serialRow.pack_start(scan, Gtk::PACK_SHRINK);
  }
  fields.pack_start(serialRow, Gtk::PACK_SHRINK);
  if (locked) {
    // The server never takes the serial or the profile again: they are shown, not asked.
    fields.pack_start(smallLine("wizard-device-locked", tr("wiDeviceLocked", language), "#94A3B8"), Gtk::PACK_SHRINK);
  }
  search_.entry().set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  fields.pack_start(search_, Gtk::PACK_SHRINK);
  profiles_.set_name("wizard-profiles");
  fields.pack_start(profiles_, Gtk::PACK_SHRINK);
  fields.set_name("wizard-stage-1");
  return scrolling(fields, "wizard-stage-1-column");
}

void InstallationWizardScreen::refreshProfiles(const std::string& language) {
  if (installation_) {
    // Read-only: the held profile alone.
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    if (profile_) {
      auto& chosen = *Gtk::make_managed<Gtk::RadioButton>(profile_->label());
      chosen.set_name("wizard-profile-" + profile_->id);
      chosen.set_active(true);
      chosen.set_sensitive(false);
      box.pack_start(chosen, Gtk::PACK_SHRINK);
    }
    return profiles_.display(box);
  }
  const std::string search = trimmed(search_);
  const auto profiles = ref_.watch(deviceProfilesProvider(search));
  if (!profiles.hasValue()) {
    if (profiles.hasError()) {
      logUnlessCancelled(kLogPrefix, "the device profiles did not load", profiles.exception());
      if (isForbiddenError(profiles.exception()))
        return profiles_.display(*Gtk::make_managed<RoleLockedView>(container_));
      return profiles_.display(*Gtk::make_managed<LiveError>(
          container_, [this, search] { container_.invalidate(deviceProfilesProvider(search)); }));
    }
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.set_size_request(24, 24);
    spinner.start();
    return profiles_.display(spinner);
  }
  const std::vector<GpsDeviceProfile>& list = profiles.requireValue();
  if (list.empty())
    return profiles_.display(smallLine("wizard-profiles-empty", tr("wiProfileEmpty", language), "#94A3B8"));
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  Gtk::RadioButton::Group group;
  // A radio group always has one button on: a hidden one stands for "none chosen yet".
  auto& nothing = *Gtk::make_managed<Gtk::RadioButton>(group);
  nothing.set_no_show_all(true);
  nothing.set_active(true);
  std::vector<std::pair<Gtk::RadioButton*, GpsDeviceProfile>> choices;
  for (const GpsDeviceProfile& profile : list) {
    std::string subtitle = profile.protocol;
    if (profile.traccarPort >= 1)
      subtitle += " · " + tr("wiParsedPort", language) + " " + std::to_string(profile.traccarPort);
    auto& choice = *Gtk::make_managed<Gtk::RadioButton>(group);
    choice.set_name("wizard-profile-" + profile.id);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& title = *Gtk::make_managed<Gtk::Label>(profile.label());
    title.set_xalign(0.0f);
    applyFixedStyle(title, "* { color: #FFFFFF; font-size: 14px; font-weight: 600; }");
    texts.pack_start(title, Gtk::PACK_SHRINK);
    texts.pack_start(smallLine("wizard-profile-" + profile.id + "-subtitle", subtitle, "#94A3B8"), Gtk::PACK_SHRINK);
    choice.add(texts);
    if (profile_ && profile_->id == profile.id) choice.set_active(true);
    box.pack_start(choice, Gtk::PACK_SHRINK);
    choices.emplace_back(&choice, profile);
  }
  box.pack_start(nothing, Gtk::PACK_SHRINK);
  // Connected after the held choice is set, so that only the user's press chooses.
  for (const auto& [choice, profile] : choices)
    choice->signal_toggled().connect([this, choice = choice, profile = profile] {
      if (choice->get_active()) chooseProfile(profile);
    });
  profiles_.display(box);
}

void InstallationWizardScreen::chooseProfile(const GpsDeviceProfile& profile) {
  if (installation_) return;
  profile_ = profile;
  if (trimmed(name_).empty()) name_.setText(profile.label());
}

fw::Task<void> InstallationWizardScreen::scanSerial(InstallationWizardScreen* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::Task<std::optional<std::string>> scanning = scanTrackerCode(self->container_, self->router_);
  const std::optional<std::string> value = co_await std::move(scanning);
  if (!alive || !value || value->empty()) co_return;
  self->serial_.setText(*value);
}

Gtk::Widget& InstallationWizardScreen::simStage(const std::string& language) {
  auto& fields = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  fields.set_name("wizard-stage-2");
  fields.pack_start(phone_, Gtk::PACK_SHRINK);
  simPreview_.set_name("wizard-sim-preview");
  simPreview_.set_xalign(0.0f);
  // One line kept for it whatever it says, so that the fields below stay where they are
  // while the number is typed.
  simPreview_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(simPreview_, "* { color: #94A3B8; font-size: 12px; }");
  simPreview_.set_size_request(
      -1, simPreview_.create_pango_layout("Ag")->get_logical_extents().get_height() / Pango::SCALE);
  fields.pack_start(simPreview_, Gtk::PACK_SHRINK);
  fields.pack_start(operator_, Gtk::PACK_SHRINK);
  fields.pack_start(iccid_, Gtk::PACK_SHRINK);
  fields.pack_start(imei_, Gtk::PACK_SHRINK);
  vehicles_.set_name("wizard-vehicles");
  fields.pack_start(vehicles_, Gtk::PACK_SHRINK);
  vehiclesFailed_.set_name("wizard-vehicles-failed");
  vehiclesFailed_.set_xalign(0.0f);
  vehiclesFailed_.set_no_show_all(true);
  applyFixedStyle(vehiclesFailed_, "* { color: #94A3B8; font-size: 12px; }");
  fields.pack_start(vehiclesFailed_, Gtk::PACK_SHRINK);
  (void)language;
  return scrolling(fields, "wizard-stage-2-column");
}

void InstallationWizardScreen::refreshSimPreview(const std::string& language) {
  const std::string typed = trimmed(phone_);
  if (typed.empty()) return simPreview_.set_text("");
  const std::string normal = normalizeSimPhone(typed);
  const bool good = isE164(normal);
  simPreview_.set_text(good ? tr("wiSimPreview", language) + ": " + normal : tr("wiSimInvalid", language));
  applyFixedStyle(simPreview_,
                  good ? "* { color: #94A3B8; font-size: 12px; }" : "* { color: #F87171; font-size: 12px; }");
}

void InstallationWizardScreen::refreshVehicles(const std::string& language) {
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  // Once the installation has a vehicle it may move to another one, never to none: the
  // server keeps a vehicle that is not sent.
  const bool offerNone = !installation_ || installation_->vehicleId.empty();
  std::vector<std::pair<std::string, std::string>> options;
  if (offerNone) options.emplace_back(kNoVehicle, tr("wiVehicleNone", language));
  if (vehicles.hasValue())
    for (const ApiVehicle& vehicle : vehicles.requireValue())
      options.emplace_back(vehicle.id, truckLabel(vehicle.name, vehicle.plate, vehicle.id));
  std::string signature = language + (offerNone ? "|none" : "");
  for (const auto& [id, label] : options) signature += "|" + id + "=" + label;
  vehiclesFailed_.set_text(tr("errLoad", language));
  vehiclesFailed_.set_visible(vehicles.hasError() && !vehicles.hasValue());
  if (signature == builtVehicles_) return;
  builtVehicles_ = signature;
  auto& dropdown = *Gtk::make_managed<fw::ui::Dropdown>("wizard-vehicle", tr("wiVehicle", language));
  for (const auto& [id, label] : options) dropdown.addOption(id, label);
  dropdown.combo().set_hexpand(true);
  if (auto* cell = dynamic_cast<Gtk::CellRendererText*>(dropdown.combo().get_first_cell()))
    cell->property_ellipsize() = Pango::ELLIPSIZE_END;
  if (!dropdown.setSelected(vehicleId_.value_or(kNoVehicle)) && !options.empty())
    dropdown.setSelected(options.front().first);
  dropdown.signalChanged().connect([this, &dropdown] {
    const std::string chosen = dropdown.selected();
    vehicleId_ = chosen.empty() ? std::nullopt : std::optional<std::string>(chosen);
  });
  vehicles_.display(dropdown, false);
}

fw::Task<void> InstallationWizardScreen::saveSimAndAdvance(InstallationWizardScreen* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  const std::string phone = normalizeSimPhone(self->phone_.text().raw());
  if (!isE164(phone)) {
    self->tell("wiPhoneInvalid");
    co_return;
  }
  const std::optional<std::string> orgId = container->read(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) {
    self->error_ = tr("emptyOrgs", language);
    self->ref_.rebuild();
    co_return;
  }
  self->busy_ = true;
  self->error_.reset();
  self->ref_.rebuild();
  try {
    if (!self->installation_) {
      NewInstallation fresh;
      fresh.deviceName = trimmed(self->name_);
      fresh.orgId = *orgId;
      if (self->profile_) {
        fresh.originalServerHost = self->profile_->originalServerHost;
        fresh.originalServerPort = self->profile_->originalServerPort;
        fresh.profileId = self->profile_->id;
      }
      fresh.serialNumber = trimmed(self->serial_);
      fresh.simIccid = trimmed(self->iccid_);
      fresh.simImei = trimmed(self->imei_);
      fresh.simOperator = trimmed(self->operator_);
      fresh.simPhoneNumber = phone;
      fresh.vehicleId = self->vehicleId_;
      fw::Task<GpsInstallation> creating =
          createInstallation(self->ref_, std::move(fresh), self->lifetime_.cancellable());
      GpsInstallation created = co_await std::move(creating);
      if (!alive) co_return;
      self->installation_ = created;
      fw::Json status = fw::Json::object();
      status["status"] = "sim_entered";
      fw::Task<GpsInstallation> updating =
          updateInstallation(self->ref_, created.id, std::move(status), self->lifetime_.cancellable());
      GpsInstallation updated = co_await std::move(updating);
      if (!alive) co_return;
      self->installation_ = std::move(updated);
      container->invalidate(installationsProvider(orgId));
    } else {
      fw::Json changes = fw::Json::object();
      changes["deviceName"] = trimmed(self->name_);
      changes["simPhoneNumber"] = phone;
      changes["simOperator"] = trimmed(self->operator_);
      changes["simIccid"] = trimmed(self->iccid_);
      changes["simImei"] = trimmed(self->imei_);
      if (self->vehicleId_) changes["vehicleId"] = *self->vehicleId_;
      if (self->installation_->status == "draft") changes["status"] = "sim_entered";
      fw::Task<GpsInstallation> updating =
          updateInstallation(self->ref_, self->installation_->id, std::move(changes), self->lifetime_.cancellable());
      GpsInstallation updated = co_await std::move(updating);
      if (!alive) co_return;
      self->installation_ = std::move(updated);
      container->invalidate(installationsProvider(orgId));
    }
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the SIM stage was not saved", std::current_exception());
    if (!alive) co_return;
    self->busy_ = false;
    self->error_ = apiErrorMessage(std::current_exception(), tr("errLoad", language));
    self->ref_.rebuild();
    co_return;
  }
  self->busy_ = false;
  self->setStage(3);
}

}  // namespace app
