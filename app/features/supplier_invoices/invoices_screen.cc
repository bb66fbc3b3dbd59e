/*
 * Sets up the register of supplier invoices by filling an OfficeListFrame::Setup with filters,
 * rows, a summary line and a pane. watchRows turns the loaded invoices into rows and keeps them by
 * id; the summary then looks up the ids shown in that same map to total what is unpaid. Recording
 * goes through create(), which opens the form, invalidates the list and opens the new invoice.
 */
#include "features/supplier_invoices/invoices_screen.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/lucide.h>

#include <map>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/office/office_list_setup.h"
#include "components/office/office_status_row.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "features/supplier_invoices/invoice_detail_pane.h"
#include "features/supplier_invoices/invoice_form_dialog.h"

namespace app::office {

namespace {

constexpr const char* kOverdueRed = "color: #DC3545;";
constexpr const char* kGrey = "color: #6B7280;";

// Turns an empty text into no value, so that the invoice number can stand beside the optional
// texts a row is searched on.
std::optional<std::string> present(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional(text);
}

// The invoices of the last load by id, for the line that totals the rows shown.
using InvoicesById = std::map<std::string, SupplierInvoice>;

// The screen is still under construction when this runs, so its pointer may be stored for the
// create action but not used here.
OfficeListFrame::Setup invoicesSetup(fw::ProviderContainer& container, fw::Router& router, const std::string& language,
                                     OfficeInvoicesScreen* screen) {
  OfficeListFrame::Setup setup =
      officeListSetup("office-invoices", "offInvoicesTitle", "offInvoiceSearch", "offInvoicesEmpty");
  setup.filters.push_back(
      officeChoiceFilter("status", tr("offAllStatuses", language), invoiceStatuses(),
                         [&](const std::string& s) { return supply::statusLabel(language, "offInv_", s); }));
  setup.chips.push_back({"overdue", tr("offOverdueOnly", language), false});
  setup.create = officeNewAction("offInvoiceNew", "purchasing.invoices.manage", [screen] { screen->create(); });
  // Shared by the two functions below, which outlive this call: watchRows fills the map and
  // summary reads it.
  auto loadedInvoices = std::make_shared<InvoicesById>();
  setup.watchRows = [loadedInvoices](fw::Ref& ref, const std::string& lang) {
    const auto loaded = ref.watch(officeInvoicesProvider);
    // the invoices of the rows, for the unpaid total of those shown
    if (loaded.valueOrNull()) loadedInvoices->clear();
    // Taken once for the whole pass, so the rows are all judged overdue against the same moment.
    const Glib::DateTime now = Glib::DateTime::create_now_local();
    const std::string zone = ref.watch(orgTimezoneProvider);
    return officeLoaded(loaded, [&](const SupplierInvoice& invoice) {
      // emplace() leaves an existing entry as it is. Without the clear() above, a reloaded invoice
      // would keep its old amounts in the total.
      loadedInvoices->emplace(invoice.id, invoice);
      return invoiceListRow(invoice, zone, lang, now);
    });
  };
  // Totals the invoices behind the ids given, so the sum follows the search and the filters. An id
  // missing from the map is passed over.
  setup.summary = [loadedInvoices, language](const std::vector<std::string>& shownIds) {
    std::vector<SupplierInvoice> shown;
    for (const std::string& id : shownIds)
      if (const auto found = loadedInvoices->find(id); found != loadedInvoices->end()) shown.push_back(found->second);
    const std::string amount = supply::formatDzd(unpaidTotal(shown));
    // the amount keeps its own order after the Arabic text
    return supply::trArgs(language, "offOpenTotal",
                          {{"amount", language == "ar" ? isolateLeftToRight(amount) : amount}});
  };
  setup.pane = officePaneOf<InvoiceDetailPane>(container, router);
  setup.refresh = officeRefresh(container, officeInvoicesProvider, officeInvoiceProvider);
  return setup;
}

}  // namespace

// Works out overdue once, from the `now` passed in, and uses it both for the filter value and for
// the colour, so the two cannot disagree.
OfficeListRow invoiceListRow(const SupplierInvoice& invoice, const std::string& zone, const std::string& language,
                             const Glib::DateTime& now) {
  OfficeListRow row;
  row.id = invoice.id;
  row.pageTitle = invoice.invoiceNumber;
  row.searched = {present(invoice.invoiceNumber), invoice.supplierName, invoice.orderNumber, invoice.paymentRef};
  row.values["status"] = invoice.status;
  const bool overdue = invoice.isOverdue(now);
  row.values["overdue"] = overdue ? "1" : "0";
  // Captures copies, because the row's widget is made later, when the references passed in may no
  // longer hold.
  row.body = [invoice, zone, language, overdue]() -> Gtk::Widget* {
    // A missing supplier shows as a dash, while a missing order or due day is passed on as an
    // empty text.
    const std::string facts = officeJoined(
        {invoice.supplierName.value_or("—"), invoice.orderNumber.value_or(""), supply::formatDzd(invoice.totalAmount),
         invoice.dueDate ? tr("offDue", language) + " " + supply::formatDay(invoice.dueDate, zone, language) : ""});
    const OfficeStatusRow body = officeStatusRow(invoice.invoiceNumber, facts, language, "offInv_", invoice.status,
                                                 overdue ? kOverdueRed : kGrey);
    // Gives the facts line a name of its own for each invoice: id "7" makes
    // "office-invoices-row-7-due".
    body.facts->set_name("office-invoices-row-" + invoice.id + "-due");
    return body.column;
  };
  return row;
}

// `this` goes to invoicesSetup() before the base class is built, which holds as long as the setup
// merely stores it.
OfficeInvoicesScreen::OfficeInvoicesScreen(fw::ProviderContainer& container, fw::Router& router,
                                           std::optional<std::string> id)
    : OfficeListFrame(container, router, invoicesSetup(container, router, container.read(localeProvider), this),
                      std::move(id)) {}

void OfficeInvoicesScreen::create() { fw::spawn(creating(this, aliveFlag()), "office invoices: "); }

// The weak flag stands in for the screen's lifetime: once it has expired, self must not be
// touched. A cancelled form or an empty id ends here, and the list is left as it is.
fw::Task<void> OfficeInvoicesScreen::creating(OfficeInvoicesScreen* self, std::weak_ptr<bool> shown) {
  fw::ProviderContainer* container = &self->container();
  auto opening = openInvoiceForm(*self, *container);
  const std::optional<std::string> id = co_await std::move(opening);
  if (shown.expired() || !id || id->empty()) co_return;
  // The list held now lacks the new invoice, so it is marked stale before the invoice is opened.
  container->invalidate(officeInvoicesProvider);
  self->open(*id, "");
}

}  // namespace app::office
