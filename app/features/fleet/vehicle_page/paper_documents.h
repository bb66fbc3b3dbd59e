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

// What the vehicle page needs of the fleet documents: the paper sheets, the renewal and
// the assisted import. Until the documents' own sheets exist, each opens a sheet that
// says it is not built yet and names what it was given (the create sheet then answers
// false), as the router's placeholder pages do.

// True when the effective organisation id is not empty and the member holds
// "maintenance.manage", "assistant.use" and "vehicles.read".
extern const fw::Provider<bool> canImportVehiclePapersProvider;

struct RenewItem {
  std::string entityType, entityId, name, documentType, status;
  std::optional<std::string> expiresAt, documentNumber, documentId;
};

// Opens the create sheet of a fleet paper for the entity; true when a paper was saved.
fw::Task<bool> showDocumentCreateSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                       std::string entityType, std::string entityId, std::string documentType,
                                       std::optional<std::string> documentNumber = std::nullopt,
                                       std::optional<std::string> expiresAt = std::nullopt, bool renew = false);
// Opens the detail sheet of one fleet paper.
fw::Task<void> showDocumentSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string documentId,
                                 bool mayManage);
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
