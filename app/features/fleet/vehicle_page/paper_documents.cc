/*
 * Forwards the vehicle page's request to the documents' import sheet and returns that sheet's own
 * task, so awaiting it awaits the sheet.
 */
#include "features/fleet/vehicle_page/paper_documents.h"

#include <utility>

#include "features/documents/vehicle_paper_import_sheet.h"

namespace app {

fw::Task<void> showVehiclePaperImportSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                           std::string vehicleId) {
  return openVehiclePaperImportSheet(context, container, std::move(orgId), std::move(vehicleId));
}

}  // namespace app
