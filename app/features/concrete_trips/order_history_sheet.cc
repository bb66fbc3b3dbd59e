/*
 * Shows an order's audit in a sheet, fed by orderAuditProvider under the order's id. Each build
 * empties the body and packs the error, loading or empty view, or the tiles. Both the retry and
 * showOrderHistorySheet work by invalidating that provider, which the sheet watches.
 */
#include "features/concrete_trips/order_history_sheet.h"

#include <log/debug_log.h>
#include <state/state.h>

#include <any>
#include <utility>

#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/show_ops_sheet.h"
#include "components/history_widgets.h"
#include "features/concrete_trips/plan_audit_tile.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/concrete_trips/plan_history_providers.h"

namespace app {

OrderHistorySheet::OrderHistorySheet(fw::ProviderContainer& container, ConcreteOrder order)
    : OpsSheet(container, tr("planHistory", container.read(localeProvider)) + " · " + order.requestNumber, {}),
      container_(container),
      order_(std::move(order)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  body_.set_name("order-history-body");
  addChild(body_);
  // Runs the first build, once body_ is in the sheet.
  ref_.rebuild();
}

void OrderHistorySheet::build() {
  clearHistoryBox(body_);
  const auto audit = ref_.watch(orderAuditProvider(order_.id));
  // The error is tested first and the missing value second, so requireValue below is reached only
  // with a value.
  if (audit.hasError()) {
    fw::debugLog("order history: ", "could not be read");
    body_.pack_start(
        *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(orderAuditProvider(order_.id)); }),
        Gtk::PACK_SHRINK);
  } else if (!audit.hasValue()) {
    body_.pack_start(*Gtk::make_managed<LiveLoading>(container_), Gtk::PACK_SHRINK);
  } else if (audit.requireValue().empty()) {
    body_.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "planJournalEmpty"), Gtk::PACK_SHRINK);
  } else {
    for (const PlanAuditEntry& entry : audit.requireValue())
      body_.pack_start(*Gtk::make_managed<PlanAuditTile>(container_, entry), Gtk::PACK_SHRINK);
  }
  body_.show_all();
}

fw::Task<std::any> showOrderHistorySheet(Gtk::Widget& context, fw::ProviderContainer& container, ConcreteOrder order) {
  // This comes before the sheet is made, because its constructor already watches the audit, and
  // before std::move takes the order whose id is read here.
  container.invalidate(orderAuditProvider(order.id));
  return showOpsSheet(context, *Gtk::make_managed<OrderHistorySheet>(container, std::move(order)));
}

}  // namespace app
