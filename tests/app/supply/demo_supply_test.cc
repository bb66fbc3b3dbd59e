// The supply client against the demonstration backend's purchasing: a request written on
// the form is then read, listed and counted as the hub shows it.
#include <async/run_sync.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/support/supply_backend.h"
#include "data/supply/supply_drafts.h"
#include "data/supply/supply_providers.h"
#include "demo_supply.h"

namespace {

using app::supply::PurchaseRequest;
using app::supply::RequestsFilter;

// Compares the client's views of one request with each other instead of with fixed totals. The
// test first checks the badge against the approvals list, then creates a request and follows the
// returned id through the detail, both lists and the badge again. The two helpers reduce a list to
// what is compared: whether an id is in it, and how many of its rows still await a decision.
bool lists(const std::vector<PurchaseRequest>& rows, const std::string& id) {
  return std::any_of(rows.begin(), rows.end(), [&](const PurchaseRequest& row) { return row.id == id; });
}

std::int64_t submitted(const std::vector<PurchaseRequest>& rows) {
  return std::count_if(rows.begin(), rows.end(), [](const PurchaseRequest& row) { return row.isAwaitingDecision(); });
}

TEST(DemoSupply, ARequestSentForApprovalIsReadListedAndCountedByTheHub) {
  apptest::SupplyBackend backend;
  demo::addSupply(backend.server, "/api/v1");
  const auto api = backend.container().read(app::supply::supplyApiProvider);
  const RequestsFilter approvals{.awaitingMyApproval = true};
  const RequestsFilter mine{.mine = true};
  ASSERT_EQ(fw::runSync(api->summary())["awaitingMyApproval"], submitted(fw::runSync(api->requests(approvals))))
      << "the badge counts what the list shows";

  app::supply::RequestDraftLine line;
  line.stockItemId = "it-2";
  line.description = "Filtre à air";
  line.quantity = 12;
  line.estimatedUnitPrice = 1850;
  const std::string id = fw::runSync(
      api->createRequest(app::supply::buildRequestPayload("fleet", {line}, std::nullopt, "", "Révision", true)));
  // An empty id would be refused by the client as a path segment, so the test stops here.
  ASSERT_FALSE(id.empty());

  const auto detail = fw::runSync(api->request(id));
  EXPECT_EQ(detail.request.id, id);
  EXPECT_EQ(detail.request.status, "submitted");
  EXPECT_EQ(detail.request.reason, "Révision");
  // Stops before lines[0] could be read from an empty list.
  ASSERT_EQ(detail.request.lines.size(), 1u);
  EXPECT_EQ(detail.request.lines[0].quantity, 12);
  // Kept because the same answer is searched for the id and counted against the badge.
  const auto awaiting = fw::runSync(api->requests(approvals));
  EXPECT_TRUE(lists(fw::runSync(api->requests(mine)), id));
  EXPECT_TRUE(lists(awaiting, id));
  EXPECT_EQ(fw::runSync(api->summary())["awaitingMyApproval"], submitted(awaiting));
}

}  // namespace
