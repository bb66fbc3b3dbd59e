#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <state/provider.h>

#include <functional>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/vehicle_detail.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// The vehicle edit sheet's content for a vehicle: a managed widget that closes its sheet
// with true once it saved a change (VehicleEditSheet). Empty, the vehicle page offers no
// edit.
using VehicleEditSheetBuilder = std::function<Gtk::Widget*(fw::ProviderContainer&, const VehicleDetail&)>;
extern const fw::Provider<VehicleEditSheetBuilder> vehicleEditSheetProvider;

// The detail record made from a list row when the detail cannot be read: everything the
// row holds, its status, capacity and rates included.
VehicleDetail vehicleDetailFromRow(const ApiVehicle& vehicle);

// Opens the edit sheet of a vehicle and completes with true when it saved a change.
// False at once without "vehicles.update" or without an edit sheet. The detail is read
// first (from the list row when that fails); when `alive` is gone by then nothing opens.
// After a save the vehicle's detail and its organisation's list reload and, while `alive`
// holds, "vehSaved" shows, or "vehSavedWaiting" while the change waits to be sent.
fw::Task<bool> showVehicleEditSheet(Gtk::Widget* context, fw::ProviderContainer* container, ApiVehicle vehicle,
                                    fw::LifetimeToken alive);

}  // namespace app
