/*
 * Shows one tracker with its mount history, and lets a user who may manage trackers mount it on a
 * vehicle or take it off. build redraws the whole sheet from the watched providers; the action
 * button spawns mount or unmount. Those two call the inventory service and then invalidate the
 * list and the detail, and that invalidation, not a direct edit of the widgets, brings the new
 * state back through build. Both coroutines can outlast the sheet, so they work on copies and
 * check before each use of it. The vehicle picker is a second sheet whose closing value is the
 * chosen id.
 */
#include "features/devices/device_detail_sheet.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/labelled_row.h"
#include "components/live_error.h"
#include "components/modal_closed.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "components/truck_link.h"
#include "data/devices/device_failure.h"
#include "data/devices/device_inventory_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/truck_label.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/devices/device_card.h"
#include "features/devices/device_texts.h"
#include "navigation/router/router_provider.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "devices: ";

// The text wraps, so a long translation adds lines instead of widening the sheet.
Gtk::Label& greyText(const std::string& name, const std::string& text, int size = 13) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, "* { color: #94A3B8; font-size: " + std::to_string(size) + "px; }");
  return label;
}

fw::ui::Icon& tintedIcon(char32_t glyph, fw::ui::Color colour) {
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyph);
  applyFixedStyle(icon, "* { color: " + colour.css() + "; font-size: 18px; }");
  return icon;
}

// The current mount gets a filled teal tick and an ended one a hollow slate circle, so shape and
// colour both tell them apart. The mount's id is part of the widget names, which keeps the rows
// distinct.
Gtk::Widget& historyRow(const DeviceMount& mount, const std::string& zone, const std::string& language) {
  const std::string name = "device-history-" + mount.id;
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row.set_name(name);
  auto& icon = tintedIcon(mount.current() ? fw::ui::lucide::circleCheck : fw::ui::lucide::circle,
                          mount.current() ? kDeviceMountTeal : kDeviceOtherSlate);
  icon.setFilled(mount.current());
  icon.set_valign(Gtk::ALIGN_START);
  row.pack_start(icon, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  // If the mount carries no vehicle record, its bare vehicle id is the title, so the row is not
  // left blank.
  auto& title = *Gtk::make_managed<Gtk::Label>(mount.vehicle ? mount.vehicle->label() : mount.vehicleId);
  title.set_name(name + "-title");
  title.set_xalign(0.0f);
  applyFixedStyle(title, "* { color: #FFFFFF; font-size: 14px; font-weight: 600; }");
  texts.pack_start(title, Gtk::PACK_SHRINK);
  // An absent time becomes a dash. The formatted time is isolated as left-to-right text so that
  // its parts keep their order inside a right-to-left line.
  auto when = [&](const std::optional<std::string>& time) {
    return time ? isolateLeftToRight(formatOrg(*time, zone, language)) : std::string("—");
  };
  // A current mount reads as its start, a bullet and the "devicesCurrent" text; an ended one as
  // start → end. If the start is absent the latter becomes "— → end".
  const std::string subtitle = mount.current() ? when(mount.activeFrom) + " • " + tr("devicesCurrent", language)
                                               : when(mount.activeFrom) + " → " + when(mount.activeTo);
  auto& second = greyText(name + "-subtitle", subtitle, 12);
  texts.pack_start(second, Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

// The token is tested first, because a destroyed widget must not be asked whether it is mapped. A
// sheet that is alive but no longer on screen counts as not shown, so no message is raised from
// it.
bool shown(const fw::LifetimeToken& alive, Gtk::Widget& widget) { return alive && widget.get_mapped(); }

// Uses the message the device failure carries, if there is one. Any other exception, or a device
// failure without a message, gives the translated fallback.
std::string failureMessage(const std::exception_ptr& error, const std::string& language, const char* fallback) {
  const auto failure = failureAs<DeviceFailure>(error);
  return failure && failure->message() ? *failure->message() : tr(fallback, language);
}

// Turns the closing task into one without a result for spawn; taking it by value keeps it alive in
// this frame for the whole wait.
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

}  // namespace

DeviceDetailSheet::DeviceDetailSheet(fw::ProviderContainer& container, fw::Router* router, std::string deviceId,
                                     std::string orgId, bool mayManage)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      router_(router),
      deviceId_(std::move(deviceId)),
      orgId_(std::move(orgId)),
      mayManage_(mayManage),
      ref_(container, [this] { build(); }) {
  set_name("device-sheet");
  // The first drawing is requested at the end, when the ids, the router and the manage flag that
  // build reads are all set.
  ref_.rebuild();
}

void DeviceDetailSheet::build() {
  // All three are watched before any return, so a build that ends at the loading bar or at the
  // error still follows the language, the time zone and the tracker.
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const auto detail = ref_.watch(deviceDetailProvider(deviceId_));
  // Every build starts from an empty box; without this, each redraw would append a second copy of
  // the rows.
  fw::ui::releaseChildren(*this);
  // The bar is for a load with nothing to show yet. During a reload that still holds a value, that
  // value is drawn instead, so the sheet does not flicker to a bar.
  if (detail.isLoading() && !detail.hasValue()) {
    auto& bar = *Gtk::make_managed<Gtk::ProgressBar>();
    bar.set_name("device-sheet-loading");
    bar.pulse();
    pack_start(bar, Gtk::PACK_SHRINK);
  }
  if (detail.hasError()) {
    logUnlessCancelled(kLogPrefix, "the tracker did not load", detail.exception());
    // Retrying invalidates the detail provider, which this sheet watches, so the new result
    // arrives through build.
    pack_start(*Gtk::make_managed<LiveError>(container_,
                                             [this] { container_.invalidate(deviceDetailProvider(deviceId_)); }),
               Gtk::PACK_SHRINK);
  }
  // An error wins over an older value: the sheet then shows the error with its retry and no
  // tracker rows or actions.
  if (!detail.hasValue() || detail.hasError()) {
    show_all_children();
    return;
  }
  // A copy owned by this call; `device` below refers into it, so it has to stay in scope to the
  // end of the drawing.
  const DeviceDetail value = detail.requireValue();
  const GpsDevice& device = value.device;
  pack_start(deviceIdentifierLabel("device-sheet-identifier", device.identifier, 18), Gtk::PACK_SHRINK);
  const std::optional<std::string> traccar =
      device.traccarDeviceId ? std::optional<std::string>(std::to_string(*device.traccarDeviceId)) : std::nullopt;
  for (Gtk::Widget* row : {
           labelledRow("device-row", "devicesStatus", language, deviceStatusLabel(language, device.status)),
           labelledRow("device-row", "devicesName", language, device.name),
           labelledRow("device-row", "devicesManufacturer", language, device.manufacturer),
           labelledRow("device-row", "devicesModel", language, device.model),
           labelledRow("device-row", "devicesProtocol", language, device.protocol),
           labelledRow("device-row", "devicesTraccarId", language, traccar),
           labelledRow("device-row", "devicesSim", language, device.simPhoneNumber),
           labelledRow("device-row", "devicesSimOperator", language, device.simOperator),
           labelledRow("device-row", "devicesLastSeen", language,
                       isolateLeftToRight(formatDeviceTime(zone, language, device.lastConnectedAt))),
           labelledRow("device-row", "devicesLastPosition", language,
                       isolateLeftToRight(formatDeviceTime(zone, language, device.lastPositionAt))),
       })
    if (row) pack_start(*row, Gtk::PACK_SHRINK);
  // The link needs a vehicle id to open and a router to open it with. A vehicle without an id
  // therefore gets no link here, yet still counts as mounted for the button below.
  const bool mounted = device.currentVehicle && !device.currentVehicle->id.empty();
  if (mounted && router_) {
    auto& link = *Gtk::make_managed<TruckLink>(container_, *router_, device.currentVehicle->id,
                                               device.currentVehicle->label(), kDeviceMountTeal,
                                               tr("devicesMountedOn", language));
    link.set_halign(Gtk::ALIGN_START);
    pack_start(link, Gtk::PACK_SHRINK);
  }
  if (mayManage_) {
    const bool onVehicle = device.currentVehicle.has_value();
    auto& action = *Gtk::make_managed<fw::ui::ActionButton>(
        tr(onVehicle ? "devicesUnmount" : "devicesMount", language),
        onVehicle ? fw::ui::ActionButton::Kind::outlined : fw::ui::ActionButton::Kind::filled,
        onVehicle ? fw::ui::lucide::x : fw::ui::lucide::link);
    action.set_name(onVehicle ? "device-sheet-unmount" : "device-sheet-mount");
    // onVehicle is captured by value, so a click does what the button's label says. When the
    // detail changes, build replaces the button together with its handler.
    action.signal_clicked().connect([this, onVehicle] {
      fw::spawn(onVehicle ? unmount(this) : mount(this), kLogPrefix);
    });
    pack_start(action, Gtk::PACK_SHRINK);
  }
  pack_start(greyText("device-sheet-note", tr("devicesNoUpdate", language), 12), Gtk::PACK_SHRINK);
  auto& heading = *Gtk::make_managed<Gtk::Label>(tr("devicesMountHistory", language));
  heading.set_name("device-sheet-history");
  heading.set_xalign(0.0f);
  applyFixedStyle(heading, "* { color: #FFFFFF; font-size: 15px; font-weight: bold; margin-top: 8px; }");
  pack_start(heading, Gtk::PACK_SHRINK);
  if (value.mountHistory.empty())
    pack_start(greyText("device-history-empty", tr("devicesNoMounts", language)), Gtk::PACK_SHRINK);
  for (const DeviceMount& mount : value.mountHistory) pack_start(historyRow(mount, zone, language), Gtk::PACK_SHRINK);
  show_all_children();
}

// Reads the vehicles, lets the user pick one, then assigns the tracker to it. The sheet may be
// destroyed at any of the three waits, so the container pointer, the language and the tracker's id
// are taken beforehand and `self` is checked after each wait.
fw::Task<void> DeviceDetailSheet::mount(DeviceDetailSheet* self) {
  fw::ProviderContainer* container = &self->container_;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = container->read(localeProvider);
  const std::string deviceId = self->deviceId_;
  std::vector<ApiVehicle> vehicles;
  try {
    // The vehicles are those of the sheet's own organisation, and the wait is given the sheet's
    // cancellable so that it is tied to the sheet's life.
    fw::Task<std::vector<ApiVehicle>> reading =
        awaitSettled(*container, vehiclesProvider(std::optional<std::string>(self->orgId_)),
                     self->lifetime_.cancellable());
    vehicles = co_await std::move(reading);
  } catch (...) {
    // The failure goes to the log and the list stays empty, so the user then gets the
    // "devicesNoVehicles" message.
    logUnlessCancelled(kLogPrefix, "the vehicles did not load", std::current_exception());
    if (!alive) co_return;
  }
  if (!alive) co_return;
  if (vehicles.empty()) {
    tellDevices(*self, tr("devicesNoVehicles", language));
    co_return;
  }
  // The list is moved into the picker and must not be read here afterwards.
  fw::Task<std::optional<std::string>> picking = pickDeviceVehicle(*self, *container, std::move(vehicles));
  const std::optional<std::string> vehicleId = co_await std::move(picking);
  // No id means the picker was closed without a choice. If the sheet itself has left the screen,
  // the choice is dropped and nothing is assigned.
  if (!vehicleId || !shown(alive, *self)) co_return;
  try {
    fw::Task<GpsDevice> assigning = container->read(deviceInventoryServiceProvider)->assign(deviceId, *vehicleId);
    co_await std::move(assigning);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the tracker was not mounted", std::current_exception());
    if (shown(alive, *self)) tellDevices(*self, failureMessage(std::current_exception(), language, "devicesActionFailed"));
    co_return;
  }
  // The assignment has been made on the service, so both providers are refreshed even if the sheet
  // is gone; the local deviceId serves here because self->deviceId_ may no longer exist. Only the
  // message depends on the sheet being shown.
  container->invalidate(devicesProvider);
  container->invalidate(deviceDetailProvider(deviceId));
  if (shown(alive, *self)) tellDevices(*self, tr("devicesMounted", language));
}

// Follows the same pattern as mount, without a picker: one service call, and on failure a log
// entry, a message if the sheet is still shown, and no invalidation, since nothing has changed.
fw::Task<void> DeviceDetailSheet::unmount(DeviceDetailSheet* self) {
  fw::ProviderContainer* container = &self->container_;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = container->read(localeProvider);
  const std::string deviceId = self->deviceId_;
  try {
    fw::Task<GpsDevice> unassigning = container->read(deviceInventoryServiceProvider)->unassign(deviceId);
    co_await std::move(unassigning);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the tracker was not unmounted", std::current_exception());
    if (shown(alive, *self)) tellDevices(*self, failureMessage(std::current_exception(), language, "devicesActionFailed"));
    co_return;
  }
  container->invalidate(devicesProvider);
  container->invalidate(deviceDetailProvider(deviceId));
  if (shown(alive, *self)) tellDevices(*self, tr("devicesUnmounted", language));
}

namespace {

fw::Task<std::optional<std::string>> chosenId(fw::Task<std::any> closing) {
  const std::any value = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing when the value is absent or of
  // another type, so closing the picker without a choice becomes none. The type must match
  // exactly: the rows have to close the modal with a std::string, as a char pointer would be read
  // as no choice.
  if (const auto* id = std::any_cast<std::string>(&value)) co_return *id;
  co_return std::nullopt;
}

}  // namespace

// Not a coroutine itself: the rows are built and the sheet is opened during the call, and the
// returned task merely waits for the result. An exception from opening therefore comes out of the
// call, before there is a task to await.
fw::Task<std::optional<std::string>> pickDeviceVehicle(Gtk::Widget& context, fw::ProviderContainer& container,
                                                       std::vector<ApiVehicle> vehicles) {
  const std::string language = container.read(localeProvider);
  std::vector<Gtk::Widget*> rows;
  for (const ApiVehicle& vehicle : vehicles) {
    auto& row = *Gtk::make_managed<Gtk::Button>();
    row.set_name("device-pick-" + vehicle.id);
    row.set_relief(Gtk::RELIEF_NONE);
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    line.pack_start(tintedIcon(fw::ui::lucide::truck, kDeviceOtherSlate), Gtk::PACK_SHRINK);
    auto& label = *Gtk::make_managed<Gtk::Label>(truckLabel(vehicle.name, vehicle.plate, vehicle.id));
    label.set_xalign(0.0f);
    applyFixedStyle(label, "* { color: #FFFFFF; font-size: 14px; }");
    line.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
    row.add(line);
    // `vehicle` refers into the parameter list, which is gone once this function returns, so the
    // click handler keeps its own copy of the id.
    const std::string id = vehicle.id;
    // Capturing the row by reference holds because the handler belongs to that same button and
    // goes with it. The modal is looked up at the click, since the row is not yet inside one while
    // it is being built.
    row.signal_clicked().connect([&row, id] {
      if (fw::ui::ModalLayer* modal = enclosingModal(row)) modal->close(id);
    });
    rows.push_back(&row);
  }
  auto& sheet = *Gtk::make_managed<OpsSheet>(container, tr("devicesPickVehicle", language), rows);
  sheet.set_name("device-picker");
  sheet.show_all();
  return chosenId(showOpsSheet(context, sheet));
}

void showDeviceSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string deviceId, bool mayManage,
                     std::string orgId) {
  // If the router cannot be read, the pointer stays null and the sheet still opens; build then
  // leaves out the vehicle link.
  std::shared_ptr<fw::Router> router;
  try {
    router = container.read(routerProvider);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the vehicle opens no page: ") + e.what());
  }
  const std::string language = container.read(localeProvider);
  auto& detail = *Gtk::make_managed<DeviceDetailSheet>(container, router.get(), std::move(deviceId), std::move(orgId),
                                                       mayManage);
  auto& sheet = *Gtk::make_managed<OpsSheet>(container, tr("devicesDetail", language), std::vector<Gtk::Widget*>{&detail});
  sheet.show_all();
  // Covers the opening of the sheet; the wait for its closing runs on in the spawned task after
  // this function has returned.
  try {
    fw::spawn(waitClosed(showOpsSheet(context, sheet)), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the tracker sheet did not open: ") + e.what());
  }
}

}  // namespace app
