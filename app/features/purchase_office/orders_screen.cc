/*
 * Feeds the office list frame with purchase orders and runs the order form from it. ordersSetup
 * gathers filters, row source, detail pane, refresh and draft correction into one setup, which the
 * constructor hands to the frame. orderListRow turns an order into a row whose value keys match
 * the filter keys. New and corrected orders go through create(), which spawns creating(); edits
 * from the pane go through edited(). Both wait for the form's result, but only creating() reloads
 * the list itself.
 */
#include "features/purchase_office/orders_screen.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/office/office_list_setup.h"
#include "components/office/office_status_row.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "features/purchase_office/order_detail_pane.h"
#include "features/purchase_office/order_form_dialog.h"

namespace app::office {

namespace {

constexpr const char* kOrderStatuses[] = {"draft", "sent", "partially_received", "received", "closed", "cancelled"};

// True for any id the form closes with, even the "" of an order kept on this computer; false when
// it gives nothing. `order` is taken by value so that the coroutine owns it.
fw::Task<bool> edited(Gtk::Widget& context, fw::ProviderContainer& container, OrderDetail order) {
  auto opening = openOrderForm(context, container, std::move(order));
  const std::optional<std::string> result = co_await std::move(opening);
  co_return result.has_value();
}

// Runs before the frame base of `screen` is constructed, so `screen` may only be captured here,
// not used.
OfficeListFrame::Setup ordersSetup(fw::ProviderContainer& container, fw::Router& router, const std::string& language,
                                   OfficeOrdersScreen* screen) {
  OfficeListFrame::Setup setup = officeListSetup("office-orders", "offOrdersTitle", "offOrderSearch", "offOrdersEmpty");
  setup.filters.push_back(
      officeChoiceFilter("status", tr("offAllStatuses", language), kOrderStatuses,
                         [&](const char* s) { return supply::statusLabel(language, "supPo_", s); }));
  // Only the "all" choice, with an empty value, is listed here; orderListRow puts each order's
  // supplier id and name under the same "supplierId" key.
  setup.filters.push_back({"supplierId", "", {{"", tr("offAllSuppliers", language)}}, true});
  setup.draftsKind = "order";
  setup.correctDraft = [screen](const OfficeDraft& draft) { screen->create(draft); };
  setup.create = officeNewAction("offOrderNew", "purchasing.manage", [screen] { screen->create(); });
  // The pane callback is kept in the setup after this function returns, so the container and the
  // router must outlive the frame.
  fw::ProviderContainer* containerRef = &container;
  fw::Router* routerRef = &router;
  setup.watchRows = officeZonedRows(officeOrdersProvider, &orderListRow);
  setup.pane = [containerRef, routerRef](const std::string& id) -> Gtk::Widget* {
    return Gtk::make_managed<OrderDetailPane>(*containerRef, *routerRef, id,
                                              [containerRef](Gtk::Widget& context, const OrderDetail& order) {
                                                return edited(context, *containerRef, order);
                                              });
  };
  setup.refresh = officeRefresh(container, officeOrdersProvider, officeOrderProvider, WithDrafts::yes);
  return setup;
}

}  // namespace

OfficeListRow orderListRow(const OrderSummary& order, const std::string& zone, const std::string& language) {
  OfficeListRow row;
  row.id = order.id;
  row.pageTitle = order.number;
  // An order without a number gives the search no value at all, while the row body shows "—" in
  // its place.
  row.searched = {order.number.empty() ? std::nullopt : std::optional(order.number), order.supplierName,
                  order.requestNumber, order.notes};
  row.values["status"] = order.status;
  row.values["supplierId"] = order.supplierId;
  row.labels["supplierId"] = order.supplierName.value_or("");
  // Captures copies, because the body can be built after the caller's order and strings are gone.
  row.body = [order, zone, language]() -> Gtk::Widget* {
    const std::string facts = officeJoined(
        {order.supplierName.value_or("—"), order.requestNumber.value_or(""),
         order.expectedAt ? tr("offExpected", language) + " " + supply::formatDay(order.expectedAt, zone, language)
                          : "",
         order.totalAmount ? supply::formatDzd(*order.totalAmount) : ""});
    return officeStatusRow(order.number.empty() ? "—" : order.number, facts, language, "supPo_", order.status).column;
  };
  return row;
}

OfficeOrdersScreen::OfficeOrdersScreen(fw::ProviderContainer& container, fw::Router& router,
                                       std::optional<std::string> id)
    : OfficeListFrame(container, router, ordersSetup(container, router, container.read(localeProvider), this),
                      std::move(id)) {}

void OfficeOrdersScreen::create(std::optional<OfficeDraft> queued) {
  fw::spawn(creating(this, aliveFlag(), std::move(queued)), "office orders: ");
}

fw::Task<void> OfficeOrdersScreen::creating(OfficeOrdersScreen* self, std::weak_ptr<bool> shown,
                                            std::optional<OfficeDraft> queued) {
  fw::ProviderContainer* container = &self->container();
  auto opening = openOrderForm(*self, *container, std::nullopt, std::move(queued));
  const std::optional<std::string> id = co_await std::move(opening);
  // The screen may have been destroyed while the form was open, so the flag is tested before
  // `self` is touched again.
  if (shown.expired() || !id) co_return;
  container->invalidate(officeOrdersProvider);
  // An order kept on this computer comes back as "", which has no record to open.
  if (!id->empty()) self->open(*id, "");
}

}  // namespace app::office
