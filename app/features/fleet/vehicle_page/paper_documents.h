#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <optional>
#include <string>

#include "data/documents/paper_import_rights.h"
#include "features/documents/paper_renewal.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// What the vehicle page needs of the fleet documents besides their sheets and the
// renewal (paper_renewal.h): the assisted import and who may run it.

// Opens the assisted import of a vehicle's papers (the documents' import sheet).
fw::Task<void> showVehiclePaperImportSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                           std::string vehicleId);

}  // namespace app
