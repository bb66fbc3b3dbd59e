#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>

#include <memory>
#include <optional>
#include <string>

#include "components/office/office_list_frame.h"
#include "data/office/office_records.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// A supplier invoice as a row of the register: searched on its number, supplier, order
// number and payment reference; filtered on its status and on whether it is overdue at
// `now` (value "1"), which also turns its second line red. Days read on the clock of `zone`.
OfficeListRow invoiceListRow(const SupplierInvoice& invoice, const std::string& zone, const std::string& language,
                             const Glib::DateTime& now);

// "/supply/invoices" and "/supply/invoices/:id": the supplier invoices in the office frame,
// with a status filter, the "Overdue only" chip and what the rows shown leave to pay; the
// invoice's pane beside the list or pushed as a page; recording an invoice for holders of
// "purchasing.invoices.manage". Widget names: those of the frame under "office-invoices"
// (filters "office-invoices-status" and "office-invoices-overdue", the line
// "office-invoices-summary"), and office-invoices-row-<id>-due for a row's second line.
class OfficeInvoicesScreen : public OfficeListFrame {
 public:
  OfficeInvoicesScreen(fw::ProviderContainer& container, fw::Router& router,
                       std::optional<std::string> id = std::nullopt);

  // The invoice form; a recorded invoice reloads the list and opens.
  void create();

 private:
  static fw::Task<void> creating(OfficeInvoicesScreen* self, std::weak_ptr<bool> shown);
};

}  // namespace app::office
