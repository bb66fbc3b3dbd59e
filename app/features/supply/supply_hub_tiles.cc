/*
 * Holds the hub's fixed table and turns it into the tiles a user gets. hubTiles() walks the table
 * in order, drops the rows whose route `canOpen` refuses and has countOf() work out the count.
 * Without a summary a tile has no count or a count of 0, and neither shows a badge. hubColumns()
 * is separate arithmetic on the window's width.
 */
#include "features/supply/supply_hub_tiles.h"

#include <algorithm>

#include "features/supply/supply_icons.h"

namespace app::supply {

namespace {

constexpr std::uint32_t kRed = 0xDC3545;

// The rows in specs() are filled by position, so a field added or moved here has to be added or
// moved in the rows as well.
struct TileSpec {
  const char* titleKey;
  const char* subtitleKey;
  const char* route;
  char32_t glyph;
  std::uint32_t color;
  // The counter keys whose counts add up to the tile's count (none: no counter).
  std::vector<const char*> counters;
  // True gives the badge kRed; false leaves its colour unset, so HubTile::badge() falls back to
  // the accent.
  bool red;
};

// The order of the rows is the order on screen. The table is built on the first call and kept, so
// the reference stays valid. A counter may feed two tiles: approvedToOrder counts for
// "/supply/buy" in red and for "/supply/quotes" in the accent.
const std::vector<TileSpec>& specs() {
  static const std::vector<TileSpec> table{
      {"supDashTitle", "supDashSubtitle", "/supply/dashboard", icons::dashboard, 0x3B5BD6, {}, false},
      {"supStockTitle", "supStockDesc", "/supply/stock", icons::stock, 0x0F766E, {"lowStock"}, true},
      {"flowBuyTitle", "flowBuyDesc", "/supply/buy", icons::buy, 0xF79527, {"approvedToOrder"}, true},
      {"flowServeTitle", "flowServeDesc", "/supply/serve", icons::serve, 0x16A34A, {"requestsToServe"}, true},
      {"supReceiveTitle",
       "supReceiveDesc",
       "/supply/receive",
       icons::receive,
       0x06B6D4,
       {"ordersAwaitingDelivery", "receiptsToCheck"},
       false},
      {"supCountsTitle", "supCountsDesc", "/supply/counts", icons::counts, 0x6366F1, {}, false},
      {"supNewRequest", "supNewRequestDesc", "/supply/requests/new", icons::newRequest, 0xF79527, {}, false},
      {"supMyRequests",
       "supMyRequestsDesc",
       "/supply/requests",
       icons::myRequests,
       0x3B5BD6,
       {"myOpenRequests"},
       false},
      {"supApprovals",
       "supApprovalsDesc",
       "/supply/approvals",
       icons::approval,
       0x16A34A,
       {"awaitingMyApproval"},
       true},
      {"offSuppliersTitle", "offSuppliersDesc", "/supply/suppliers", icons::suppliers, 0x0F766E, {}, false},
      {"offQuotesTitle", "offQuotesDesc", "/supply/quotes", icons::quotes, 0x8B5CF6, {"approvedToOrder"}, false},
      {"offOrdersTitle", "offOrdersDesc", "/supply/orders", icons::orders, 0x3B5BD6, {"ordersAwaitingDelivery"}, false},
      {"offReceiptsTitle",
       "offReceiptsDesc",
       "/supply/receipts",
       icons::receipts,
       0x06B6D4,
       {"receiptsToCheck"},
       false},
      {"offInvoicesTitle",
       "offInvoicesDesc",
       "/supply/invoices",
       icons::invoices,
       0xF59E0B,
       {"invoicesDisputed"},
       true},
      {"offValuationTitle", "offValuationDesc", "/supply/valuation", icons::valuation, 0x6B7280, {}, false},
  };
  return table;
}

std::optional<std::int64_t> countOf(const TileSpec& spec, const std::optional<SupplySummary>& summary) {
  if (spec.counters.empty()) return std::nullopt;
  // One counter: the summary's, none without it. Several (receiving): their sum, each 0
  // when missing, so 0 without a summary.
  if (spec.counters.size() == 1) return summary ? (*summary)[spec.counters.front()] : std::nullopt;
  // With ordersAwaitingDelivery at 3 and receiptsToCheck missing, the sum is 3.
  std::int64_t sum = 0;
  for (const char* key : spec.counters)
    if (summary) sum += (*summary)[key].value_or(0);
  return sum;
}

}  // namespace

std::vector<HubTile> hubTiles(const std::optional<SupplySummary>& summary,
                              const std::function<bool(std::string_view)>& canOpen) {
  std::vector<HubTile> tiles;
  for (const TileSpec& spec : specs()) {
    if (!canOpen(spec.route)) continue;
    HubTile tile{spec.titleKey,
                 spec.subtitleKey,
                 spec.route,
                 spec.glyph,
                 spec.color,
                 countOf(spec, summary),
                 spec.red ? std::optional<std::uint32_t>(kRed) : std::nullopt};
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

// Rounds (inner + 12) / 532 up. At a width of 1084, inner is 1052 and 1595 / 532 gives 2 columns
// of exactly 520; at 1085 it is 1596 / 532, which gives 3.
int hubColumns(int width) {
  constexpr int kMaxColumn = 520, kGap = 12, kAround = 16;
  // In a window narrower than its margins inner is 0, and 543 / 532 still gives 1 column.
  const int inner = std::max(0, width - 2 * kAround);
  // n columns fit when n × 520 + (n − 1) × 12 ≥ inner.
  return std::max(1, (inner + kGap + kMaxColumn + kGap - 1) / (kMaxColumn + kGap));
}

}  // namespace app::supply
