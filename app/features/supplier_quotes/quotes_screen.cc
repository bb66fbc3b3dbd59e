/*
 * Configures the shared office list frame for the quotes desk and turns each purchase request into
 * a list row. quotesSetup gathers the department filter, the row source, the pane for an opened
 * request and the refresh, and the screen's constructor hands the result to its base class. The
 * frame then obtains its rows through quoteRequestListRow, which fills in the searched texts, the
 * filter value and a function that builds the widgets.
 */
#include "features/supplier_quotes/quotes_screen.h"

#include <gtkmm/box.h>
#include <router/router.h>
#include <state/provider_container.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/office/office_list_frame.h"
#include "components/office/office_list_setup.h"
#include "components/supply/supply_tiles.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "features/supplier_quotes/quote_request_pane.h"

namespace app::office {

namespace {

constexpr const char* kDepartments[] = {"workshop", "plant", "fleet", "office", "other"};

OfficeListFrame::Setup quotesSetup(fw::ProviderContainer& container, fw::Router& router, const std::string& language) {
  OfficeListFrame::Setup setup = officeListSetup("office-quotes", "offQuotesTitle", "offQuoteSearch", "offQuotesEmpty");
  setup.filters.push_back(officeChoiceFilter("department", tr("offAllDepartments", language), kDepartments,
                                             [&](const char* d) { return supply::departmentLabel(language, d); }));
  setup.watchRows = officeZonedRows(officeQuoteRequestsProvider, &quoteRequestListRow);
  setup.pane = officePaneOf<QuoteRequestPane>(container, router);
  // Refreshing covers the list provider and the single-request provider, so an open pane does not
  // stay behind the list.
  setup.refresh = officeRefresh(container, officeQuoteRequestsProvider, officeQuoteRequestProvider);
  return setup;
}

}  // namespace

OfficeListRow quoteRequestListRow(const supply::PurchaseRequest& request, const std::string& zone,
                                  const std::string& language) {
  OfficeListRow row;
  row.id = request.id;
  row.pageTitle = request.number;
  // An empty number is passed as no value, while the row's body shows a dash for it.
  row.searched = {request.number.empty() ? std::nullopt : std::optional(request.number), request.reason,
                  request.requesterName};
  // The key must stay equal to the filter name given in quotesSetup, and the value is the raw
  // department, not its translated label.
  row.values["department"] = request.department;
  // Captures copies because the function may run after the references passed in have gone.
  row.body = [request, zone, language]() -> Gtk::Widget* {
    auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    column.pack_start(supply::clippedLabel(request.number.empty() ? "—" : request.number, 1, "font-weight: 700;"),
                      Gtk::PACK_SHRINK);
    column.pack_start(
        supply::clippedLabel(
            officeJoined({supply::departmentLabel(language, request.department), request.requesterName.value_or(""),
                          isolateLeftToRight(supply::formatDzd(request.estimatedTotal)),
                          request.neededBy
                              ? tr("supNeededBy", language) + " " + supply::formatDay(request.neededBy, zone, language)
                              : ""}),
            2, "color: #6B7280;"),
        Gtk::PACK_SHRINK);
    return &column;
  };
  return row;
}

// The language is read once here, so the setup's texts are those of the locale at construction.
OfficeQuotesScreen::OfficeQuotesScreen(fw::ProviderContainer& container, fw::Router& router,
                                       std::optional<std::string> id)
    : OfficeListFrame(container, router, quotesSetup(container, router, container.read(localeProvider)),
                      std::move(id)) {}

}  // namespace app::office
