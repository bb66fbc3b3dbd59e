/*
 * Runs a vehicle edit from the list row to the closing message. The record is read first, a
 * builder taken from a provider makes the sheet's content, and the bool the sheet closes with
 * decides whether providers are reloaded and a message is shown. The container must stay valid for
 * the whole run, while context is used just after a test of alive.
 */
#include "features/fleet/vehicle_page/vehicle_edit_sheet_slot.h"

#include <log/debug_log.h>
#include <state/state.h>
#include <ui/window_host.h>

#include <any>
#include <exception>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/show_ops_sheet.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_writes.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/sync/store_providers.h"
#include "features/fleet/vehicle_page/vehicle_edit_sheet.h"

namespace app {

const fw::Provider<VehicleEditSheetBuilder> vehicleEditSheetProvider([](fw::Ref&) {
  return VehicleEditSheetBuilder([](fw::ProviderContainer& container, const VehicleDetail& detail) -> Gtk::Widget* {
    return Gtk::make_managed<VehicleEditSheet>(container, detail);
  });
});

VehicleDetail vehicleDetailFromRow(const ApiVehicle& vehicle) {
  // The row is the same record as the detail: its status, capacity and rates are copied
  // too, so that a form opened while the detail cannot load shows what the server holds.
  VehicleDetail detail;
  // Copies just the base part that both types share. The plate is set apart: it is a plain string
  // in the row, and an empty one is left as none in the detail.
  static_cast<VehicleProperties&>(detail) = vehicle;
  if (!vehicle.plate.empty()) detail.plate = vehicle.plate;
  return detail;
}

fw::Task<bool> showVehicleEditSheet(Gtk::Widget* context, fw::ProviderContainer* container, ApiVehicle vehicle,
                                    fw::LifetimeToken alive) {
  if (!container->read(hasOrgPermissionProvider("vehicles.update"))) co_return false;
  const VehicleEditSheetBuilder builder = container->read(vehicleEditSheetProvider);
  if (!builder) co_return false;
  std::optional<VehicleDetail> detail;
  try {
    auto reading = awaitSettled(*container, vehicleDetailProvider(vehicle.id));
    detail = co_await reading;
  } catch (...) {
    fw::logFailure("vehicle edit: ", "the detail did not load, the list row stands in", std::current_exception());
  }
  if (!detail) detail = vehicleDetailFromRow(vehicle);
  if (!alive) co_return false;
  Gtk::Widget* content = builder(*container, *detail);
  if (!content) co_return false;
  auto sheet = showOpsSheet(*context, *content);
  const std::any closed = co_await sheet;
  // The pointer form of any_cast gives null for an empty or differently typed result instead of
  // throwing, so a sheet dismissed without a result counts as not saved.
  const auto* saved = std::any_cast<bool>(&closed);
  if (!saved || !*saved) co_return false;
  container->invalidate(vehicleDetailProvider(vehicle.id));
  std::optional<std::string> orgId = vehicle.organizationId;
  // A row without an organisation id falls back to the organisation in effect, to pick which list
  // reloads.
  if (orgId->empty()) orgId = container->read(effectiveOrgIdProvider);
  container->invalidate(vehiclesProvider(orgId));
  // Offline the change waits in the outbox: it is not said to be on the server yet.
  bool waiting = false;
  // A failed read leaves waiting false: the sheet has already reported its save, so the call still
  // gives true and the message is vehSaved.
  try {
    waiting = co_await vehicleChangeWaiting(container->read(localStoreProvider), vehicle.id);
  } catch (...) {
    fw::logFailure("vehicle edit: ", "the outbox could not be read", std::current_exception());
  }
  if (alive)
    if (auto* host = fw::ui::WindowHost::of(*context))
      host->snackBars().showMessage(tr(waiting ? "vehSavedWaiting" : "vehSaved", container->read(localeProvider)));
  co_return true;
}

}  // namespace app
