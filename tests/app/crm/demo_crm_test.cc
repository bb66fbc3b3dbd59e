// The demonstration backend's customer relations as a new user meets them: a deal made
// for a client names that client in the pipeline, and a quote that goes out moves its deal
// on to "quote_sent".
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>

#include <string>

#include "demo_concrete.h"
#include "demo_crm.h"
#include "demo_fleet.h"
#include "support/loopback_server.h"

namespace {

using fw::Json;

// GoogleTest builds a new fixture for each test, so each one has its own server and a deal made in
// one is not seen by the other.
class DemoCrmTest : public ::testing::Test {
 protected:
  // The server is a member and so exists before this body runs. Both sets of routes go under
  // /api/v1, the same prefix call() puts before its paths.
  DemoCrmTest() {
    demo::addConcreteDay(server, "/api/v1", demo::kOrg);
    demo::addCrm(server, "/api/v1");
  }

  // Blocks until the reply is in and returns its parsed body. The status is not looked at, so a
  // test learns of a refusal only through the fields it then reads.
  Json call(fw::HttpRequest request) {
    fw::HttpClient client(
        fw::BaseOptions{.baseUrl = server.url("/api/v1"), .headers = {{"Content-Type", "application/json"}}});
    return fw::runSync(client.fetch(std::move(request))).json();
  }

  // at() throws on a missing list or an empty one, which fails the test here instead of later with
  // an empty id.
  Json firstClient() { return call(fw::HttpRequest::get("/crm/clients")).at("clients").at(0); }

  // Finds a deal by id in a list reply and gives a null Json when it is not there.
  Json dealIn(const Json& list, const std::string& id) {
    for (const Json& deal : list.at("opportunities"))
      if (deal.value("id", "") == id) return deal;
    return Json();
  }

  testsupport::LoopbackServer server;
};

TEST_F(DemoCrmTest, ANewDealNamesItsClient) {
  const Json client = firstClient();
  const Json made = call(fw::HttpRequest::post(
      "/crm/opportunities",
      fw::HttpBody::json(Json{{"title", "Villa Hydra"}, {"customerId", client["id"]}})))["opportunity"];
  EXPECT_EQ(made.value("customerName", ""), client.value("name", ""));
  // The name is checked in the list as well as in the reply to the creation, since the pipeline is
  // filled from the list.
  const Json listed = dealIn(call(fw::HttpRequest::get("/crm/opportunities")), made.value("id", ""));
  EXPECT_EQ(listed.value("customerName", ""), client.value("name", ""));
}

TEST_F(DemoCrmTest, ASentQuoteMovesItsDealOn) {
  const Json made = call(fw::HttpRequest::post(
      "/crm/opportunities",
      fw::HttpBody::json(Json{{"title", "Tower"}, {"customerId", firstClient()["id"]}})))["opportunity"];
  const std::string id = made.value("id", "");
  // Asserted first, because the later change of stage says nothing unless the deal began as a
  // prospect.
  ASSERT_EQ(made.value("stage", ""), "prospect");
  const Json quote = call(
      fw::HttpRequest::post("/crm/opportunities/" + id + "/quote", fw::HttpBody::json(Json::object())))["quotation"];
  // The deal is read again from the server, so this sees what creating the quote did to it and not
  // the copy made before.
  EXPECT_EQ(call(fw::HttpRequest::get("/crm/opportunities/" + id))["opportunity"].value("stage", ""), "prospect")
      << "a draft has not gone out";
  // The reply is dropped on purpose: what counts is the effect on the deal, which the next lines
  // read both alone and in the list.
  call(
      fw::HttpRequest::patch("/crm/quotations/" + quote.value("id", ""), fw::HttpBody::json(Json{{"status", "sent"}})));
  const Json deal = call(fw::HttpRequest::get("/crm/opportunities/" + id))["opportunity"];
  EXPECT_EQ(deal.value("stage", ""), "quote_sent");
  EXPECT_EQ(dealIn(call(fw::HttpRequest::get("/crm/opportunities")), id).value("stage", ""), "quote_sent");
}

}  // namespace
