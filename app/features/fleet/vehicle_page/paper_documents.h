#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <optional>
#include <string>

#include "data/fleet/paper_days.h"
#include "data/notifications/renew_target.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// What the vehicle page needs of the fleet documents besides their sheets: the renewal
// and the assisted import. Until the import's own sheet exists, it opens a sheet that
// says it is not built yet and names what it was given, as the router's placeholder
// pages do.

// True when the effective organisation id is not empty and the member holds
// "maintenance.manage", "assistant.use" and "vehicles.read".
extern const fw::Provider<bool> canImportVehiclePapersProvider;

struct RenewItem {
  std::string entityType, entityId, name, documentType, status;
  std::optional<std::string> expiresAt, documentNumber, documentId;
};

// Opens the assisted import of a vehicle's papers.
fw::Task<void> showVehiclePaperImportSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                           std::string vehicleId);

// The expiry a renewal suggests: a year from `today` for a missing paper, one without a
// readable expiry or one expiring more than 30 days from `today`; else a year after the
// old expiry when that lies after `today`; else a year from `today`. A 29 February
// without its year's match becomes the 28th.
CalendarDay suggestedRenewExpiry(const RenewItem& item, CalendarDay today);

// Opens the create sheet for the target, renewing, with the item's number and the
// suggested expiry. When a paper was saved, the papers, the paper summary and the fleet
// alerts reload, the synchronisation runs and "renewDone" shows. False without an
// organisation; otherwise whether a paper was saved.
fw::Task<bool> openRenewForm(Gtk::Widget& context, fw::ProviderContainer& container, RenewTarget target,
                             RenewItem item);

}  // namespace app
