// The quality client and the portal's orders against a loopback server: what each request
// sends (paths, queries, bodies as text, the idempotency header, no organisation where none
// belongs), the state errors of a detail without its record, what a create gives back, the
// list provider without an organisation, and the orders' mixed answers.
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "base/api/api_failure.h"
#include "data/client/client_providers.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/quality/client_delivery_choice.h"
#include "data/quality/quality_providers.h"

namespace {

using testsupport::LoopbackReply;

class NcApiTest : public ::testing::Test {
 protected:
  // The tokens are stored before the test body runs; the Authorization check in the first test
  // depends on them.
  void SetUp() override { h.storeTokens(); }
  std::shared_ptr<const app::NcApi> api() { return h.container().read(app::ncApiProvider); }
  // Valid only once a request has been recorded, since back() on an empty list is undefined. It
  // follows the latest request, so check one call before making the next.
  const testsupport::RecordedRequest& last() { return h.server.requests().back(); }
  apptest::AuthHarness h;
};

// Folds every outcome into one string: "succeeded", the bare text of a state error, or "other: "
// and the text of a different standard exception. The StateError handler comes first because
// handlers are tried in order.
std::string stateErrorOf(fw::Task<void> task) {
  try {
    fw::runSync(std::move(task));
    return "succeeded";
  } catch (const app::StateError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
}

// Drops the value that was read so that stateErrorOf, which takes a Task<void>, can run the call.
// The client and the id are taken by value, so the coroutine frame holds them for as long as the
// read is suspended.
fw::Task<void> detailOf(std::shared_ptr<const app::NcApi> api, std::string id) {
  fw::Task<app::NcDetail> reading = api->nonConformity(std::move(id));
  co_await std::move(reading);
}

fw::Task<void> complaintOf(std::shared_ptr<const app::NcApi> api, std::string id) {
  fw::Task<app::QualityComplaint> reading = api->clientComplaint(std::move(id));
  co_await std::move(reading);
}

}  // namespace

TEST_F(NcApiTest, ReadsSendTheirQueriesAndNoOrganisationBeyondTheList) {
  // The second entry has no id. The test expects one row out of the two, so such an entry is
  // skipped and does not fail the list.
  h.server.on("GET", "/api/v1/quality/non-conformities",
              LoopbackReply::json(200, R"({"nonConformities": [{"id": "n1"}, {"title": "no id"}]})"));
  // The slash of the id "a/b" must arrive escaped, as one path segment; unescaped it would name a
  // different path.
  h.server.on(
      "GET", "/api/v1/quality/non-conformities/a%2Fb",
      LoopbackReply::json(200, R"({"nonConformity": {"id": "a/b", "number": "NC-1"}, "actions": [{"id": "x"}]})"));
  h.server.on("GET", "/api/v1/client/complaints", LoopbackReply::json(200, R"({"complaints": [{"id": "c1"}]})"));
  h.server.on("GET", "/api/v1/client/complaints/c1", LoopbackReply::json(200, R"({"complaint": {"id": "c1"}})"));

  EXPECT_EQ(h.run(api()->nonConformities("org 1")).size(), 1u);
  // The space in "org 1" is sent as a plus sign, and the client adds the limit of 100 itself.
  EXPECT_EQ(last().rawQuery, "orgId=org+1&limit=100");
  EXPECT_EQ(last().header("Authorization"), "Bearer access-1");
  const app::NcDetail detail = h.run(api()->nonConformity("a/b"));
  EXPECT_EQ(detail.nc.number, "NC-1");
  EXPECT_EQ(detail.actions.size(), 1u);
  EXPECT_EQ(last().rawQuery, "");
  EXPECT_EQ(h.run(api()->clientComplaints()).size(), 1u);
  EXPECT_EQ(last().rawQuery, "");
  EXPECT_EQ(h.run(api()->clientComplaint("c1")).id, "c1");
  EXPECT_EQ(last().rawQuery, "");
}

TEST_F(NcApiTest, ADetailWithoutItsRecordIsAStateError) {
  h.server.on("GET", "/api/v1/quality/non-conformities/n1", LoopbackReply::json(200, R"({"actions": []})"));
  // Here the object is present but has no id, which counts as no record just like the missing key
  // above.
  h.server.on("GET", "/api/v1/client/complaints/c1", LoopbackReply::json(200, R"({"complaint": {"number": "x"}})"));
  EXPECT_EQ(stateErrorOf(detailOf(api(), "n1")), "empty non-conformity");
  EXPECT_EQ(stateErrorOf(complaintOf(api(), "c1")), "empty complaint");
  // rfind with position 0 looks only at the start, so a result of 0 means the failure was an
  // exception other than a state error.
  EXPECT_EQ(stateErrorOf(detailOf(api(), "..")).rfind("other: ", 0), 0u);  // never sent
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/quality/non-conformities/.."), 0u);
}

TEST_F(NcApiTest, CreatesSendTheIdentityAndGiveTheRecordOrNone) {
  h.server.on("POST", "/api/v1/quality/non-conformities",
              LoopbackReply::json(201, R"({"nonConformity": {"id": "r1", "number": "NC-7"}})"));
  // A success that holds no record: the create must give an empty optional, not an error.
  h.server.on("POST", "/api/v1/quality/complaints", LoopbackReply::json(201, R"({"ok": true})"));
  h.server.on("POST", "/api/v1/client/complaints", LoopbackReply::json(201, R"({"complaint": {"id": "r3"}})"));
  const app::SubmitIdentity identity{"rec-1", "key-1"};

  // The description " x " is sent trimmed, and the empty last field leaves no key in the body at
  // all.
  const auto nc = h.run(api()->reportNonConformity("org-1", {"load", "minor", " x ", ""}, identity));
  ASSERT_TRUE(nc);
  EXPECT_EQ(nc->number, "NC-7");
  // The body is compared as text, so the order of the keys is checked along with their values.
  EXPECT_EQ(last().body, R"({"id":"rec-1","orgId":"org-1","source":"load","severity":"minor","description":"x"})");
  EXPECT_EQ(last().header("Idempotency-Key"), "key-1");

  EXPECT_FALSE(h.run(api()->recordComplaint("org-1", {"A", "quality", "phone", "d", "N-1"}, identity)));
  EXPECT_EQ(
      last().body,
      R"({"id":"rec-1","orgId":"org-1","customerName":"A","category":"quality","channel":"phone","description":"d","deliveryNoteNumber":"N-1"})");
  EXPECT_EQ(last().header("Idempotency-Key"), "key-1");

  // The nullopt leaves out the note, "co" and "t" become requestId and tripId, and no organisation
  // is sent.
  const auto filed =
      h.run(api()->fileClientComplaint({"delay", "d", std::nullopt, std::string("co"), std::string("t")}, identity));
  ASSERT_TRUE(filed);
  EXPECT_EQ(last().body, R"({"id":"rec-1","category":"delay","description":"d","requestId":"co","tripId":"t"})");
  EXPECT_EQ(last().rawQuery, "");
}

TEST_F(NcApiTest, TheListWithoutAnOrganisationSendsNothing) {
  // The optional holds a value, but an empty one, so a check for nullopt alone would not be enough
  // to stop the request.
  h.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("")));
  auto& container = h.container();
  EXPECT_TRUE(h.run(app::awaitSettled(container, app::nonConformitiesProvider)).empty());
  EXPECT_TRUE(h.server.requests().empty());
}

TEST_F(NcApiTest, ClientOrdersQueryTheScopeAndKeepOnlyObjects) {
  // The reply depends on the scope: the active one mixes an object with a string, a null and a
  // number, the other puts an object where the list belongs.
  h.server.on("GET", "/api/v1/client/orders", [](const testsupport::RecordedRequest& r) {
    if (r.rawQuery == "scope=active")
      return LoopbackReply::json(200, R"({"orders": [{"id": "o1", "trips": [{"id": "t1"}, 5]}, "x", null, 3]})");
    return LoopbackReply::json(200, R"({"orders": {"id": "o2"}})");
  });
  auto orders = h.container().read(app::clientApiProvider);
  const auto active = h.run(orders->orders(false));
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].trips.size(), 1u);
  EXPECT_EQ(last().rawQuery, "scope=active");
  // An object in place of the list reads as no orders, although that object has an id of its own.
  EXPECT_TRUE(h.run(orders->orders(true)).empty());
  EXPECT_EQ(last().rawQuery, "scope=history");
  for (const auto& r : h.server.requests()) EXPECT_EQ(r.rawQuery.find("orgId"), std::string::npos);
}

TEST_F(NcApiTest, ClientOrdersPassFailuresOnAndAnAbsentListIsEmpty) {
  h.server.on("GET", "/api/v1/client/orders", [](const testsupport::RecordedRequest& r) {
    if (r.rawQuery == "scope=active") return LoopbackReply::json(200, R"({"something": []})");
    return LoopbackReply::json(500, R"({"error": "boom"})");
  });
  auto orders = h.container().read(app::clientApiProvider);
  EXPECT_TRUE(h.run(orders->orders(false)).empty());
  // A server error reaches the caller here, unlike in the deliveries provider below, which turns
  // it into fewer choices.
  EXPECT_THROW(h.run(orders->orders(true)), fw::HttpException);
}

TEST_F(NcApiTest, DeliveriesSwallowEachFetchFailure) {
  struct Case {
    int activeStatus;
    int pastStatus;
    std::size_t offered;
  };
  // Each scope answered with 200 contributes one delivered trip, so 500/200 offers 1 and 500/500
  // offers 0 without an error.
  const Case cases[] = {{200, 200, 2}, {500, 200, 1}, {200, 503, 1}, {500, 500, 0}};
  for (const Case& c : cases) {
    // Each case has its own server and container, so a value settled for one pair of statuses
    // cannot serve the next.
    apptest::AuthHarness harness;
    harness.storeTokens();
    harness.server.on("GET", "/api/v1/client/orders", [c](const testsupport::RecordedRequest& r) {
      const bool active = r.rawQuery == "scope=active";
      const int status = active ? c.activeStatus : c.pastStatus;
      // The trips differ by scope, so the count of 2 does not depend on how repeated ids are
      // treated.
      const std::string trip = active ? "ta" : "tp";
      return LoopbackReply::json(
          status, R"({"orders": [{"id": "o", "trips": [{"id": ")" + trip + R"(", "status": "delivered"}]}]})");
    });
    const auto offered = harness.run(app::awaitSettled(harness.container(), app::clientComplaintDeliveriesProvider));
    EXPECT_EQ(offered.size(), c.offered) << c.activeStatus << "/" << c.pastStatus;
  }
}
