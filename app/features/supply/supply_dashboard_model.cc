/*
 * Decides what a supply dashboard shows without touching any widget: which counters appear, how
 * their grid is laid out and where a low-stock row leads. shownCounters picks from the fixed list
 * of dashboardCounters and hands out pointers into it, while the other functions depend on their
 * arguments alone.
 */
#include "features/supply/supply_dashboard_model.h"

#include "base/api/record_route.h"
#include "components/supply/supply_icons.h"

namespace app::supply {

const std::vector<DashboardCounter>& dashboardCounters() {
  // Built once and kept until the program ends, which keeps the entry pointers in ShownCounter
  // valid. Its order is the display order.
  static const std::vector<DashboardCounter> list{
      {"awaitingMyApproval", "supDashAwaitingMyApproval", "/supply/approvals", true, icons::approval},
      {"myOpenRequests", "supDashMyOpenRequests", "/supply/requests", false, icons::orders},
      {"approvedToOrder", "supDashApprovedToOrder", "/supply/requests", false, icons::shoppingBag},
      {"ordersAwaitingDelivery", "supDashOrdersAwaiting", "/supply/receive", false, icons::receive},
      {"receiptsToCheck", "supDashReceiptsToCheck", "/supply/receive", true, icons::factCheck},
      {"requestsToServe", "supDashRequestsToServe", "/supply/serve", false, icons::support},
      {"invoicesDisputed", "supDashInvoicesDisputed", "/supply/invoices", true, icons::report},
      {"invoicesDueSoon", "supDashInvoicesDueSoon", "/supply/invoices", false, icons::schedule},
      {"lowStock", "supDashLowStock", "/supply/stock", true, icons::stock},
  };
  return list;
}

std::vector<ShownCounter> shownCounters(const std::optional<SupplySummary>& summary,
                                        const std::function<bool(std::string_view)>& canOpen) {
  std::vector<ShownCounter> shown;
  if (!summary) return shown;
  for (const DashboardCounter& entry : dashboardCounters()) {
    // Tests whether a count is present, not its value.
    const auto count = (*summary)[entry.summaryKey];
    if (count && canOpen(entry.route)) shown.push_back({&entry, *count});
  }
  return shown;
}

int dashboardColumns(int gridWidth) {
  // Tested from the widest down, so the first match wins: 1000 gives 4.
  if (gridWidth >= 1400) return 5;
  if (gridWidth >= 900) return 4;
  if (gridWidth >= 560) return 3;
  return 2;
}

double dashboardTileAspect(int gridWidth) { return gridWidth >= 900 ? 1.5 : 1.25; }

std::string alertLocation(const StockAlert& alert, bool mayOpenRequests) {
  // Without the right to open requests, the tap falls back to the stock item.
  if (alert.openRequestId && mayOpenRequests) return recordRoute("/supply/requests/", *alert.openRequestId);
  return recordRoute("/supply/stock/", alert.id);
}

}  // namespace app::supply
