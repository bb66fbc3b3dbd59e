// The portal's requests against a loopback server: every method's path, query and body as
// text, the readings of the paper reader's refusals and its own time-outs, ids sent as one
// encoded segment, and the providers' families.
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <json/format_error.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "data/client/client_api.h"
#include "data/client/client_providers.h"

using shared_data::DataRig;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

namespace {

struct ClientRig : DataRig {
  // sent() is compared with a full expected list, so a missing, doubled or reordered request fails
  // as surely as a wrong one.
  ClientRig() { withoutStore(); }
  std::shared_ptr<app::ClientApi> api() { return container().read(app::clientApiProvider); }
  // "METHOD path?query body" of every request, in order.
  std::vector<std::string> sent() const {
    std::vector<std::string> lines;
    // The question mark and the space are added only when there is a query or a body, so a bare
    // read is just "GET /api/v1/client/me". The path is compared as the server recorded it, with
    // escapes such as %2F still in place.
    for (const auto& r : server.requests())
      lines.push_back(r.method + " " + r.path + (r.rawQuery.empty() ? "" : "?" + r.rawQuery) +
                      (r.body.empty() ? "" : " " + r.body));
    return lines;
  }
};

// The slash tells an encoded id from a raw one: s/1 put into a path as it stands would make two
// segments, while s%2F1 stays one.
const char* kSite = R"({"site": {"id": "s/1", "name": "Villa"}})";
const char* kOrder = R"({"order": {"id": "o/1", "status": "cancelled"}})";

}  // namespace

TEST(ClientRequests, TheReadsAskTheirPaths) {
  ClientRig rig;
  rig.server.on("GET", "/api/v1/client/me", LoopbackReply::json(200, R"({"customer": {"name": "Amrani"}})"));
  // The string between the two objects is skipped, not refused: three entries give two sites.
  rig.server.on("GET", "/api/v1/client/sites", LoopbackReply::json(200, R"({"sites": [{"id": 1}, "x", {"id": 2}]})"));
  rig.server.on("GET", "/api/v1/client/orders", LoopbackReply::json(200, R"({"orders": [{"id": "a"}, {"id": "b"}]})"));
  rig.server.on("GET", "/api/v1/client/orders/o%2F1", LoopbackReply::json(200, kOrder));
  // An object where a list belongs reads as an empty list, so the call succeeds with no mixes.
  rig.server.on("GET", "/api/v1/client/mixes", LoopbackReply::json(200, R"({"mixes": {"id": 1}})"));
  rig.server.on("GET", "/api/v1/client/trips/t%3F1/track", LoopbackReply::json(200, R"({"trip": {"id": "t?1"}})"));
  auto api = rig.api();
  EXPECT_EQ(rig.run(api->me()).customerName, "Amrani");
  EXPECT_EQ(rig.run(api->sites()).size(), 2u);
  // false asks for scope=active and true for scope=history; one stub answers both, as it is set
  // for the path without its query.
  const auto active = rig.run(api->orders(false));
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[1].id, "b");
  rig.run(api->orders(true));
  EXPECT_EQ(rig.run(api->order("o/1")).id, "o/1");
  EXPECT_TRUE(rig.run(api->mixes()).empty());
  EXPECT_EQ(rig.run(api->track("t?1")).trip.id, "t?1");
  // Percent-encoding leaves dots alone, so ".." would reach the path as a step to the parent. It
  // throws before a request goes out: the list below has no line for it.
  EXPECT_THROW(rig.run(api->order("..")), std::invalid_argument);
  EXPECT_EQ(rig.sent(), (std::vector<std::string>{
                            "GET /api/v1/client/me",
                            "GET /api/v1/client/sites",
                            "GET /api/v1/client/orders?scope=active",
                            "GET /api/v1/client/orders?scope=history",
                            "GET /api/v1/client/orders/o%2F1",
                            "GET /api/v1/client/mixes",
                            "GET /api/v1/client/trips/t%3F1/track",
                        }));
}

TEST(ClientRequests, SitesAreCreatedAndUpdatedByTheirRules) {
  ClientRig rig;
  rig.server.on("POST", "/api/v1/client/sites", LoopbackReply::json(201, kSite));
  rig.server.on("PATCH", "/api/v1/client/sites/s%2F1", LoopbackReply::json(200, kSite));
  auto api = rig.api();
  const fw::map::LatLng point{36.75, 3.5};
  // No id means a POST to the collection. The name and phone are trimmed, and a contact that is
  // blank after trimming is left out of the body.
  rig.run(api->saveSite(std::nullopt, std::string("  Villa "), point, "  ", " 0550 "));
  rig.run(api->saveSite(std::nullopt, std::string("Villa"), point, "Yacine", ""));
  // With an id the call is a PATCH, and a blank contact is sent as null instead of left out: " "
  // gives "contactName":null. A missing name leaves no "name" key.
  const app::ClientSite updated = rig.run(api->saveSite(std::string("s/1"), std::nullopt, point, " ", "0550"));
  EXPECT_EQ(updated.id, "s/1");
  // On an update a name of blanks counts as no name, so the key is left out rather than sent
  // empty.
  rig.run(api->saveSite(std::string("s/1"), std::string(" "), point, " Yacine ", ""));
  EXPECT_EQ(
      rig.sent(),
      (std::vector<std::string>{
          R"(POST /api/v1/client/sites {"name":"Villa","latitude":36.75,"longitude":3.5,"contactPhone":"0550"})",
          R"(POST /api/v1/client/sites {"name":"Villa","latitude":36.75,"longitude":3.5,"contactName":"Yacine"})",
          R"(PATCH /api/v1/client/sites/s%2F1 {"latitude":36.75,"longitude":3.5,"contactName":null,"contactPhone":"0550"})",
          R"(PATCH /api/v1/client/sites/s%2F1 {"latitude":36.75,"longitude":3.5,"contactName":"Yacine","contactPhone":null})",
      }));
  for (const std::string& line : rig.sent()) EXPECT_EQ(line.find("orgId"), std::string::npos) << line;
}

TEST(ClientRequests, OrderRequestsAndWithdrawals) {
  ClientRig rig;
  rig.server.on("POST", "/api/v1/client/orders", LoopbackReply::json(201, R"({"order": {"id": "o9"}})"));
  rig.server.on("POST", "/api/v1/client/orders/o%2F1/cancel", LoopbackReply::json(200, kOrder));
  auto api = rig.api();
  // The volume is sent as a decimal number, so 8 becomes 8.0. The absent site, the absent start
  // and the blank instructions leave no key behind, while pumpRequired is written even when false.
  rig.run(api->requestOrder("m1", "2025-03-07", 8, std::nullopt, std::nullopt, false, "  "));
  // The start goes out in UTC with milliseconds and a Z: 06:30 gives 2025-03-07T06:30:00.000Z.
  rig.run(api->requestOrder("m1", "2025-03-07", 8.5, std::string("s1"),
                            Glib::DateTime::create_utc(2025, 3, 7, 6, 30, 0), true, " Gate B "));
  EXPECT_EQ(rig.run(api->cancelOrder("o/1")).status, "cancelled");
  EXPECT_EQ(
      rig.sent(),
      (std::vector<std::string>{
          R"(POST /api/v1/client/orders {"mixId":"m1","deliveryDate":"2025-03-07","requestedVolumeM3":8.0,"pumpRequired":false})",
          R"(POST /api/v1/client/orders {"mixId":"m1","deliveryDate":"2025-03-07","requestedVolumeM3":8.5,"constructionSiteId":"s1","requestedStartAt":"2025-03-07T06:30:00.000Z","pumpRequired":true,"instructions":"Gate B"})",
          R"(POST /api/v1/client/orders/o%2F1/cancel {})",
      }));
}

TEST(ClientRequests, TheRequiredObjectsOfTheAnswers) {
  ClientRig rig;
  // The stubs answer with success, so the failures below come from reading the body: no order, a
  // list in the order's place, an empty body, and a truck without its trip.
  rig.server.on("GET", "/api/v1/client/orders/o1", LoopbackReply::json(200, "{}"));
  rig.server.on("POST", "/api/v1/client/orders", LoopbackReply::json(200, R"({"order": []})"));
  rig.server.on("POST", "/api/v1/client/sites", LoopbackReply::text(200, ""));
  rig.server.on("GET", "/api/v1/client/trips/t1/track", LoopbackReply::json(200, R"({"truck": {}})"));
  auto api = rig.api();
  EXPECT_THROW(rig.run(api->order("o1")), fw::FormatError);
  EXPECT_THROW(rig.run(api->requestOrder("m", "2025-01-01", 1, std::nullopt, std::nullopt, false, "")),
               fw::FormatError);
  EXPECT_THROW(rig.run(api->saveSite(std::nullopt, std::string("A"), {1, 2}, "", "")), fw::FormatError);
  EXPECT_THROW(rig.run(api->track("t1")), fw::FormatError);
}

TEST(ClientRequests, TheCompanyIsSentTrimmedAndReadBack) {
  // keys counts the values read back and is not looked at when fails is true. A null or missing
  // customer reads as no values; a string in its place is a format error.
  const struct {
    const char* answer;
    bool fails;
    std::size_t keys;
  } cases[] = {
      {R"({"customer": {"name": "Amrani", "taxId": "NIF"}})", false, 2},
      {R"({"customer": null})", false, 0},
      {R"({})", false, 0},
      {R"({"customer": "Amrani"})", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ClientRig rig;
    rig.server.on("PATCH", "/api/v1/client/me/company", LoopbackReply::json(200, c.answer));
    auto api = rig.api();
    // Unlike a new site's contact, a blank value stays in the body as an empty string: "   " gives
    // "taxId":"". Trimming takes the line break off "021\n" as well.
    app::ClientCompanyValues values{{"name", " Amrani "}, {"taxId", "   "}, {"phone", "021\n"}};
    if (c.fails) {
      EXPECT_THROW(rig.run(api->saveCompany(values)), fw::FormatError);
    } else {
      EXPECT_EQ(rig.run(api->saveCompany(values)).values().size(), c.keys);
    }
    // Checked for the failing answer too, since the request has gone out before its answer can be
    // refused.
    EXPECT_EQ(
        rig.sent(),
        (std::vector<std::string>{R"(PATCH /api/v1/client/me/company {"name":"Amrani","taxId":"","phone":"021"})"}));
  }
}

TEST(ClientRequests, ThePaperReaderAndItsRefusals) {
  // fields has two kinds of nothing: an empty map means no field could be used, nullopt means the
  // server does not offer the reader (501). In the first case two of four entries remain, as
  // colour is not a field that is kept and phone is a number, not text.
  const struct {
    const char* name;
    LoopbackReply reply;
    std::optional<std::map<std::string, std::string>> fields;
    bool fails;
  } cases[] = {
      {"read",
       LoopbackReply::json(200, R"({"fields": {"taxId": "NIF", "name": "Amrani", "colour": "red", "phone": 21}})"),
       std::map<std::string, std::string>{{"name", "Amrani"}, {"taxId", "NIF"}}, false},
      {"no fields", LoopbackReply::json(200, R"({"fields": []})"), std::map<std::string, std::string>{}, false},
      {"nothing readable", LoopbackReply::json(422, R"({"error": "unreadable"})"), std::map<std::string, std::string>{},
       false},
      {"not offered", LoopbackReply::json(501, R"({"error": "off"})"), std::nullopt, false},
      {"down", LoopbackReply::json(500, R"({"error": "down"})"), std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientRig rig;
    rig.server.on("POST", "/api/v1/client/me/company/read", c.reply);
    auto api = rig.api();
    if (c.fails) {
      // Caught by hand rather than with EXPECT_THROW, so that the status can be checked: a 500
      // must come out as an exception, where 422 and 501 give results.
      try {
        rig.run(api->readCompanyPaper("png", "image/png"));
        ADD_FAILURE() << "no failure";
      } catch (const fw::HttpException& failure) {
        EXPECT_EQ(failure.statusCode(), 500);
      }
    } else {
      EXPECT_EQ(rig.run(api->readCompanyPaper("png", "image/png")), c.fields);
    }
    // The picture travels as a data URL inside the JSON: the three bytes "png" become the four
    // base64 characters cG5n, with no padding.
    EXPECT_EQ(
        rig.sent(),
        (std::vector<std::string>{R"(POST /api/v1/client/me/company/read {"image":"data:image/png;base64,cG5n"})"}));
  }
}

TEST(ClientRequests, ThePaperReaderWaitsForItsOwnTimeOut) {
  ClientRig rig;
  LoopbackReply slow = LoopbackReply::json(200, R"({"fields": {}})");
  // The delay lies between the two limits used below, 100 ms and 5000 ms, so the same reply times
  // out for the first client and is read by the second.
  slow.delay = std::chrono::milliseconds(600);
  rig.server.on("POST", "/api/v1/client/me/company/read", slow);
  // The client's own receive time-out would be far longer; the reader's shortened one ends it.
  app::ClientApi api(rig.container(),
                     app::ClientPaperTimeouts{std::chrono::milliseconds(100), std::chrono::milliseconds(100)});
  try {
    rig.run(api.readCompanyPaper("x", "image/jpeg"));
    ADD_FAILURE() << "no time-out";
  } catch (const fw::HttpException& failure) {
    EXPECT_EQ(failure.kind(), fw::HttpErrorKind::receiveTimeout);
  }
  app::ClientApi patient(rig.container(),
                         app::ClientPaperTimeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)});
  EXPECT_EQ(rig.run(patient.readCompanyPaper("x", "image/jpeg")), (std::map<std::string, std::string>{}));
  EXPECT_TRUE(LoopbackServer::waitUntil([&] { return rig.server.waitingCount() == 0; }, std::chrono::seconds(5)));
}

TEST(ClientRequests, TheProvidersReadThroughTheClient) {
  ClientRig rig;
  // The reply hands the query back as the order's id, so the id read from each provider shows
  // which scope it asked for.
  rig.server.on("GET", "/api/v1/client/orders", [](const testsupport::RecordedRequest& r) {
    return LoopbackReply::json(200, std::string(R"({"orders": [{"id": ")") + r.rawQuery + R"("}]})");
  });
  rig.server.on("GET", "/api/v1/client/orders/o%2F1", LoopbackReply::json(200, kOrder));
  EXPECT_EQ(rig.settled(app::clientOrdersProvider(false)).at(0).id, "scope=active");
  EXPECT_EQ(rig.settled(app::clientOrdersProvider(true)).at(0).id, "scope=history");
  EXPECT_EQ(rig.settled(app::clientOrderProvider("o/1")).status, "cancelled");
  // The provider must pass the failure on with its status, rather than settle with an empty
  // profile.
  rig.server.on("GET", "/api/v1/client/me", LoopbackReply::json(500, "{}"));
  EXPECT_EQ(shared_data::statusOf(rig.failureOf(app::clientProfileProvider)), 500);
}
