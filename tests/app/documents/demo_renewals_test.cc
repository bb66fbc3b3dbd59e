// The demonstration backend's papers to renew against its own papers: a renewal filed as
// a new paper with a later expiry leaves the list, its counts and the vehicle's summary.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>

#include <string>

#include "demo_documents.h"
#include "demo_fleet.h"
#include "demo_renewals.h"
#include "support/loopback_server.h"

namespace {

using fw::Json;

// Serves the demonstration fleet, documents and renewals routes from one loopback server and
// checks over HTTP how filing a newer paper changes the renewal answers. Requests go through
// call(), and summaryOf() picks one vehicle's row out of the summary route. The test must read the
// list before it files the new paper, because the later counts are compared with that first
// answer. The closing check asks demo::vehiclePapers directly, without HTTP.
class DemoRenewalsTest : public ::testing::Test {
 protected:
  DemoRenewalsTest() {
    demo::addFleet(server, "/api/v1");
    demo::addDocuments(server, "/api/v1");
    demo::addRenewals(server, "/api/v1");
  }

  Json call(fw::HttpRequest request) {
    // The base URL already carries the prefix the routes were registered under, so callers pass
    // "/papers/to-renew" and not "/api/v1/papers/to-renew".
    fw::HttpClient client(
        fw::BaseOptions{.baseUrl = server.url("/api/v1"), .headers = {{"Content-Type", "application/json"}}});
    return fw::runSync(client.fetch(std::move(request))).json();
  }

  Json summaryOf(const std::string& vehicleId) {
    const Json summary = call(fw::HttpRequest::get("/vehicles/papers-summary"));
    for (const Json& row : summary["vehicles"])
      if (row["vehicleId"] == vehicleId) return row;
    // A null value equals neither 1 nor 0, so a vehicle missing from the summary cannot satisfy
    // the count checks.
    return Json();
  }

  testsupport::LoopbackServer server;
};

TEST_F(DemoRenewalsTest, ARenewedPaperLeavesTheListItsCountsAndTheSummary) {
  const Json before = call(fw::HttpRequest::get("/papers/to-renew"));
  Json expired;
  // There is no break, so the last expired vehicle paper wins; the test works with whichever one
  // that is.
  for (const Json& item : before["items"])
    if (item["status"] == "expired" && item["entityType"] == "vehicle") expired = item;
  ASSERT_TRUE(expired.is_object()) << before.dump();
  const std::string vehicleId = expired["entityId"].get<std::string>();
  ASSERT_EQ(summaryOf(vehicleId)["expired"], 1) << "the summary counts what the list shows";

  // Same owner and same kind as the expired paper, which is what makes this new record count as
  // its renewal.
  call(fw::HttpRequest::post("/fleet-documents", fw::HttpBody::json(Json{{"entityType", "vehicle"},
                                                                         {"entityId", vehicleId},
                                                                         {"documentType", expired["documentType"]},
                                                                         {"documentNumber", "DZ-NEW"},
                                                                         {"expiresAt", "2099-06-30T00:00:00.000Z"}})));

  const Json after = call(fw::HttpRequest::get("/papers/to-renew"));
  for (const Json& item : after["items"])
    EXPECT_FALSE(item["entityId"] == vehicleId && item["documentType"] == expired["documentType"]) << item.dump();
  EXPECT_EQ(after["counts"]["expired"].get<int>(), before["counts"]["expired"].get<int>() - 1);
  EXPECT_EQ(summaryOf(vehicleId)["expired"], 0);
  nlohmann::json renewed;
  const nlohmann::json papers = demo::vehiclePapers(vehicleId);
  for (const nlohmann::json& paper : papers["papers"])
    if (paper["documentType"] == expired["documentType"]) renewed = paper;
  EXPECT_EQ(renewed["status"], "valid");
  EXPECT_EQ(renewed["expiresAt"], "2099-06-30T00:00:00.000Z");
}

}  // namespace
