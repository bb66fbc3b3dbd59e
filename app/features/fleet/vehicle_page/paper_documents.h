#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <optional>
#include <string>

#include "features/documents/paper_renewal.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// What the vehicle page needs of the fleet documents besides their sheets and the
// renewal (paper_renewal.h): the assisted import. Until the import's own sheet exists, it opens a sheet that
// says it is not built yet and names what it was given, as the router's placeholder
// pages do.

// True when the effective organisation id is not empty and the member holds
// "maintenance.manage", "assistant.use" and "vehicles.read".
extern const fw::Provider<bool> canImportVehiclePapersProvider;

// Opens the assisted import of a vehicle's papers.
fw::Task<void> showVehiclePaperImportSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                           std::string vehicleId);

}  // namespace app
