/*
 * Configures the office list frame as the register of goods receipts. receiptsSetup supplies the
 * status filter, the rows made by receiptListRow, the detail pane and the refresh. Its create
 * action opens the receiving route instead of a form, and no drafts are set up. The constructor
 * reads the current language once and passes the finished setup to the frame.
 */
#include "features/purchase_office/receipts_screen.h"

#include <gtkmm/label.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/office/office_list_setup.h"
#include "components/office/office_status_row.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_tiles.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "features/purchase_office/receipt_detail_pane.h"
#include "navigation/router/route_opening.h"

namespace app::office {

namespace {

// Each entry serves twice: as the value compared with a row's "status" and as the ending of its
// "supRc_" label key.
constexpr const char* kReceiptStatuses[] = {"pending_check", "accepted", "partially_accepted", "rejected"};

}  // namespace

OfficeListRow receiptListRow(const supply::GoodsReceipt& receipt, const std::string& zone,
                             const std::string& language) {
  OfficeListRow row;
  row.id = receipt.id;
  row.pageTitle = receipt.number;
  // An empty number is passed as no value, so the search has nothing to match there, though the
  // row shows "—".
  row.searched = {receipt.number.empty() ? std::nullopt : std::optional(receipt.number), receipt.orderNumber,
                  receipt.supplierName, receipt.deliveryNoteRef};
  row.values["status"] = receipt.status;
  // Holds its own copies, since the row's widget may be built after the arguments are gone. A
  // missing supplier shows as a dash; a missing order number or day is passed on as empty text.
  row.body = [receipt, zone, language]() -> Gtk::Widget* {
    const std::string facts =
        officeJoined({receipt.supplierName.value_or("—"), receipt.orderNumber.value_or(""),
                      receipt.receivedAt ? supply::formatDay(receipt.receivedAt, zone, language) : ""});
    return officeStatusRow(receipt.number.empty() ? "—" : receipt.number, facts, language, "supRc_", receipt.status)
        .column;
  };
  return row;
}

OfficeListFrame::Setup receiptsSetup(fw::ProviderContainer& container, fw::Router& router,
                                     const std::string& language) {
  OfficeListFrame::Setup setup =
      officeListSetup("office-receipts", "offReceiptsTitle", "offReceiptSearch", "offReceiptsEmpty");
  setup.filters.push_back(
      officeChoiceFilter("status", tr("offAllStatuses", language), kReceiptStatuses,
                         [&](const char* s) { return supply::statusLabel(language, "supRc_", s); }));
  OfficeListFrame::Create receive;
  receive.glyph = fw::ui::lucide::truck;
  receive.barLabelKey = "supReceiveTitle";
  receive.listLabelKey = "offReceiveDelivery";
  // Tests the same path that `run` opens, so the action and the route follow one access rule. Keep
  // the two paths equal.
  receive.allowed = [](fw::Ref& ref) { return canOpenRoute(ref, "/supply/receive"); };
  // `run` is called after this function has returned, so both objects must outlive the frame.
  fw::Router* routerRef = &router;
  fw::ProviderContainer* containerRef = &container;
  receive.run = [containerRef, routerRef] { openRoute(*containerRef, *routerRef, "/supply/receive"); };
  receive.onCtrlN = false;
  setup.create = std::move(receive);
  setup.watchRows = officeZonedRows(officeReceiptsProvider, &receiptListRow);
  setup.pane = officePaneOf<ReceiptDetailPane>(container, router);
  setup.refresh = officeRefresh(container, officeReceiptsProvider, officeReceiptProvider);
  return setup;
}

OfficeReceiptsScreen::OfficeReceiptsScreen(fw::ProviderContainer& container, fw::Router& router,
                                           std::optional<std::string> id)
    : OfficeListFrame(container, router, receiptsSetup(container, router, container.read(localeProvider)),
                      std::move(id)) {}

}  // namespace app::office
