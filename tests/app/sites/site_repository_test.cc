// The server's site repository and the site pin requests against a loopback server: what
// each operation sends and reads, the paging of the whole list, the version header and
// the refusals as SiteFailure.
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <state/widget_ref.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_provider.h"
#include "data/site_pins/site_pins.h"
#include "data/sites/dio_site_repository.h"
#include "data/sites/site_failure.h"

using app::DioSiteRepository;
using namespace shared_data;
using testsupport::LoopbackHandler;
using testsupport::LoopbackServer;

namespace {

using SiteOperation = std::function<fw::Task<std::string>(DioSiteRepository&)>;

// Joins the ids with commas, so one text shows both the order and the number of rows. A later row
// without an id still leaves its comma, which is how "v1," stands for two visits.
template <class T>
std::string siteIds(const std::vector<T>& rows) {
  std::string ids;
  for (const auto& row : rows) ids += (ids.empty() ? "" : ",") + row.id;
  return ids;
}
// The helpers take the task by value and move it into the await, so the coroutine owns it for as
// long as it is suspended.
template <class T>
fw::Task<std::string> idsAfter(fw::Task<std::vector<T>> task) {
  const std::vector<T> rows = co_await std::move(task);
  co_return siteIds(rows);
}
fw::Task<std::string> pageIds(fw::Task<app::ConstructionSitePage> task) {
  const app::ConstructionSitePage page = co_await std::move(task);
  co_return siteIds(page.sites);
}
// Id and name are separated by one space even when both are empty, so a default site reads as a
// single space.
template <class T>
fw::Task<std::string> oneSite(fw::Task<T> task) {
  const T site = co_await std::move(task);
  co_return site.id + " " + site.name;
}

// The slash in the id must arrive as %2F in the request path; left as it is, it would split the id
// into two path segments.
app::CompanySite companyAt(std::optional<std::int64_t> version) {
  app::CompanySite site;
  site.id = "s/1";
  site.version = version;
  return site;
}
// The space in the id has to become %20, since this is a path. In a query the same character is
// sent as "+", as the organisation "org 1" shows.
app::ConstructionSite constructionAt(std::optional<std::int64_t> version) {
  app::ConstructionSite site;
  site.id = "c 1";
  site.version = version;
  return site;
}

// The store is switched off in the constructor, before repository() first reads the container, so
// the API client is taken from a rig that is already set up.
struct SitesRig : DataRig {
  SitesRig() { withoutStore(); }
  DioSiteRepository repository() { return DioSiteRepository(container().read(app::apiProvider)); }
};

// A backend holding `count` construction sites, answering pages of them by "offset" and
// "limit", with the total unless `withTotal` is false.
LoopbackHandler sitesBackend(int count, bool withTotal) {
  // Both values are captured by copy because the handler is called long after this function has
  // returned.
  return [count, withTotal](const RecordedRequest& request) {
    const auto offset = std::stoi(request.queryValue("offset").value_or("0"));
    const auto limit = std::stoi(request.queryValue("limit").value_or("0"));
    Json sites = Json::array();
    // The end is limited to the smaller of count and offset + limit: with 1,234 sites, offset 1000
    // and limit 500 give 234 rows. An offset at or past the end gives an empty list.
    for (int i = offset; i < std::min(count, offset + limit); ++i) sites.push_back({{"id", "c" + std::to_string(i)}});
    Json body{{"sites", sites}};
    if (withTotal) body["total"] = count;
    return LoopbackReply::json(200, body.dump());
  };
}

}  // namespace

// Each case runs one repository operation against a server that knows a single route, then
// compares the request as it was sent with the answer as it was read.
TEST(DioSiteRepository, EveryOperationSendsItsRequestAndReadsItsAnswer) {
  struct Case {
    const char* name;
    SiteOperation operation;
    const char* method;
    std::string path;
    // Compared with the raw query, so the encoding and the order of the parameters count as well.
    std::string query;
    LoopbackReply reply;
    std::string result;
    std::optional<std::string> body;
    // None means that the header must be absent, which is not the same as an empty header.
    std::optional<std::string> ifMatch;
  };
  const app::CompanySiteDraft company{"org-1", " Plant ", "concrete_plant", std::nullopt, 36.5, 3.0, std::nullopt};
  app::ConstructionSiteDraft construction;
  construction.orgId = "org-1";
  construction.name = "Tour";
  construction.customerId = "c1";
  // The answers are mixed with elements of the wrong kind to show that the repository skips or
  // empties them without failing. The created construction site reads as a single space because
  // its id stands outside "site" and is not picked up.
  const std::vector<Case> cases = {
      {"company sites", [](auto& r) { return idsAfter(r.listCompanySites("org 1")); }, "GET", "/api/v1/company-sites",
       "orgId=org+1&limit=200", LoopbackReply::json(200, R"({"sites": [{"id": "a"}, 1, {"id": "b"}]})"), "a,b",
       std::nullopt, std::nullopt},
      {"company sites not an object", [](auto& r) { return idsAfter(r.listCompanySites("o")); }, "GET",
       "/api/v1/company-sites", "orgId=o&limit=200", LoopbackReply::json(200, R"([{"id": "a"}])"), "", std::nullopt,
       std::nullopt},
      {"company sites not a list", [](auto& r) { return idsAfter(r.listCompanySites("o")); }, "GET",
       "/api/v1/company-sites", "orgId=o&limit=200", LoopbackReply::json(200, R"({"sites": {"id": "a"}})"), "",
       std::nullopt, std::nullopt},
      {"a page asks 50 whatever the limit", [](auto& r) { return pageIds(r.constructionSitesPage("o", 10, 100)); },
       "GET", "/api/v1/construction-sites", "orgId=o&limit=50&offset=100",
       LoopbackReply::json(200, R"({"sites": [{"id": "x"}, {"id": "y"}], "total": 2})"), "x,y", std::nullopt,
       std::nullopt},
      {"create company site", [company](auto& r) { return oneSite(r.createCompanySite(company)); }, "POST",
       "/api/v1/company-sites", "", LoopbackReply::json(201, R"({"site": {"id": "n1", "name": "Plant"}})"), "n1 Plant",
       R"({"orgId":"org-1","name":"Plant","type":"concrete_plant","latitude":36.5,"longitude":3.0})", std::nullopt},
      {"create construction site, answer without a site",
       [construction](auto& r) { return oneSite(r.createConstructionSite(construction)); }, "POST",
       "/api/v1/construction-sites", "", LoopbackReply::json(201, R"({"id": "n2"})"), " ",
       R"({"orgId":"org-1","name":"Tour","customerId":"c1"})", std::nullopt},
      {"update at version 0",
       [](auto& r) {
         // Version 0 is treated like no version: the update goes out without If-Match.
         return oneSite(r.updateCompanySite(companyAt(0), Json{{"name", "A"}}));
       },
       "PATCH", "/api/v1/company-sites/s%2F1", "", LoopbackReply::json(200, R"({"site": {"id": "s/1", "name": "A"}})"),
       "s/1 A", R"({"name":"A"})", std::nullopt},
      {"update without a version",
       [](auto& r) {
         // The null in the patch must reach the server as null, since that is how a member is
         // cleared; dropping it would turn the update into an empty one.
         return oneSite(r.updateCompanySite(companyAt(std::nullopt), Json{{"name", nullptr}}));
       },
       "PATCH", "/api/v1/company-sites/s%2F1", "", LoopbackReply::json(200, R"({"site": {"id": "s/1"}})"), "s/1 ",
       R"({"name":null})", std::nullopt},
      {"update at version 7",
       [](auto& r) {
         // A version above zero is sent as If-Match, as the bare number 7 without quotes.
         return oneSite(r.updateConstructionSite(constructionAt(7), Json{{"notes", "n"}}));
       },
       "PATCH", "/api/v1/construction-sites/c%201", "",
       LoopbackReply::json(200, R"({"site": {"id": "c 1", "name": "T"}})"), "c 1 T", R"({"notes":"n"})", "7"},
      {"missions of a site", [](auto& r) { return idsAfter(r.siteMissions("c/1")); }, "GET",
       "/api/v1/construction-sites/c%2F1/missions", "limit=200",
       LoopbackReply::json(200, R"({"missions": [{"id": "m1"}, "m", {"id": "m2"}]})"), "m1,m2", std::nullopt,
       std::nullopt},
      {"vehicles of a site", [](auto& r) { return idsAfter(r.siteVehicles("c1")); }, "GET",
       "/api/v1/construction-sites/c1/vehicles", "",
       LoopbackReply::json(200, R"({"vehicles": [{"vehicle": {"id": "v1"}}, {"vehicle": 3}]})"), "v1,", std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A rig of its own for each case keeps the request log free of earlier cases, which the count
    // of one relies on.
    SitesRig rig;
    rig.server.on(c.method, c.path, c.reply);
    DioSiteRepository repository = rig.repository();
    EXPECT_EQ(rig.run(c.operation(repository)), c.result);
    // Has to stop the test when it fails, because the next line takes the first request by index.
    ASSERT_EQ(rig.server.requests().size(), 1u);
    const RecordedRequest& sent = rig.server.requests()[0];
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.path, c.path);
    EXPECT_EQ(sent.rawQuery, c.query);
    EXPECT_EQ(sent.body, c.body.value_or(""));
    EXPECT_EQ(sent.header("If-Match"), c.ifMatch);
  }
}

// The next offset grows by the rows received, and reading ends when the total is reached or a page
// comes back empty. The recorded offsets show both the steps and the point where it stops.
TEST(DioSiteRepository, TheWholeListIsReadInPagesOf500) {
  struct Case {
    const char* name;
    int count;
    bool withTotal;
    std::vector<std::string> offsets;
    std::size_t sites;
  };
  // With a total of 1,234 the third page brings 234 rows, 1000 + 234 reaches the total, and no
  // fourth request follows. Without a total, 700 sites give 500 and 200 rows, and only the empty
  // answer at offset 700 ends the reading. With exactly 1,000, the total saves that extra request.
  const std::vector<Case> cases = {
      {"1,234 sites in three requests", 1234, true, {"0", "500", "1000"}, 1234},
      {"without a total until an empty page", 700, false, {"0", "500", "700"}, 700},
      {"an exact multiple stops at the total", 1000, true, {"0", "500"}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SitesRig rig;
    rig.server.on("GET", "/api/v1/construction-sites", sitesBackend(c.count, c.withTotal));
    DioSiteRepository repository = rig.repository();
    EXPECT_EQ(rig.run(repository.listConstructionSites("o")).size(), c.sites);
    std::vector<std::string> offsets;
    for (const auto& r : rig.server.requests()) {
      offsets.push_back(r.queryValue("offset").value_or("?"));
      EXPECT_EQ(r.queryValue("limit"), "500");
    }
    EXPECT_EQ(offsets, c.offsets);
  }

  // A server that keeps answering full pages without a total is asked 20 times.
  SitesRig rig;
  // The offset is ignored and the same 500 rows come back each time, so neither a total nor an
  // empty page can end the loop and only the limit on requests does. All rows share one id and
  // still add up to 20 * 500 = 10,000, so repeated ids are not merged.
  rig.server.on("GET", "/api/v1/construction-sites", [](const RecordedRequest&) {
    Json sites = Json::array();
    for (int i = 0; i < 500; ++i) sites.push_back({{"id", "x"}});
    return LoopbackReply::json(200, Json{{"sites", sites}}.dump());
  });
  DioSiteRepository repository = rig.repository();
  EXPECT_EQ(rig.run(repository.listConstructionSitesRaw("o")).size(), 10000u);
  EXPECT_EQ(rig.server.requests().size(), 20u);
}

TEST(DioSiteRepository, PageTotalFallsBackToOffsetPlusRows) {
  struct Case {
    const char* reply;
    std::int64_t total;
  };
  Json fifty = Json::array();
  for (int i = 0; i < 50; ++i) fifty.push_back({{"id", i}});
  // The reply is a fragment spliced in after the list, before the closing brace. With nothing
  // there, or with a total given as text, the total is offset plus rows, 100 + 50 = 150; 320.9 is
  // a number and is cut to 320.
  for (const Case& c : std::vector<Case>{{"", 150}, {R"(, "total": "900")", 150}, {R"(, "total": 320.9)", 320}}) {
    SCOPED_TRACE(c.reply);
    SitesRig rig;
    rig.server.on("GET", "/api/v1/construction-sites",
                  LoopbackReply::json(200, R"({"sites": )" + fifty.dump() + c.reply + "}"));
    DioSiteRepository repository = rig.repository();
    const auto page = rig.run(repository.constructionSitesPageRaw("o", 50, 100));
    EXPECT_EQ(page.total, c.total);
    // totalGiven tells a total from the server apart from a computed one. In this table 150 is
    // only ever the computed value, so it can serve as the mark.
    EXPECT_EQ(page.totalGiven, c.total != 150);
    EXPECT_EQ(page.rows.size(), 50u);
  }
}

// A SiteFailure carries three separate optionals, so a caller can tell a refusal with a text from
// one with only a code, and from no answer at all.
TEST(DioSiteRepository, RefusalsBecomeSiteFailures) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::optional<std::string> message;
    std::optional<std::string> error;
    std::optional<int> status;
  };
  // The error code stands in for the message only when the message member is missing: an empty
  // message gives none, even with a code beside it. A code that is not text, like 3, is dropped.
  // Without an answer there is no status either.
  const std::vector<Case> cases = {
      {"an empty message beside an error code",
       LoopbackReply::json(409, R"({"message": "", "error": "site_has_deliveries"})"), std::nullopt,
       "site_has_deliveries", 409},
      {"only an error code", LoopbackReply::json(409, R"({"error": "site_has_deliveries"})"), "site_has_deliveries",
       "site_has_deliveries", 409},
      {"a message", LoopbackReply::json(403, R"({"message": "Forbidden", "error": 3})"), "Forbidden", std::nullopt,
       403},
      {"a body that is not an object", LoopbackReply::text(500, "boom"), std::nullopt, std::nullopt, 500},
      {"no answer at all", LoopbackReply::dropped(), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SitesRig rig;
    rig.server.on("PATCH", "/api/v1/company-sites/s%2F1", c.reply);
    DioSiteRepository repository = rig.repository();
    try {
      rig.run(repository.updateCompanySite(companyAt(1), Json{{"name", "A"}}));
      // Without this line an update that unexpectedly succeeds would skip the catch block and the
      // case would pass with nothing checked.
      ADD_FAILURE() << "no failure";
    } catch (const app::SiteFailure& failure) {
      EXPECT_EQ(failure.message(), c.message);
      EXPECT_EQ(failure.error(), c.error);
      EXPECT_EQ(failure.statusCode(), c.status);
    }
  }
  // An id that cannot be one path segment fails before anything is sent, and is no refusal.
  SitesRig rig;
  DioSiteRepository repository = rig.repository();
  // The ".." would be taken as a step up in the path. It is reported as invalid_argument and not
  // as SiteFailure, because the server never refused anything.
  EXPECT_THROW(rig.run(repository.siteVehicles("..")), std::invalid_argument);
  EXPECT_TRUE(rig.server.requests().empty());
}

TEST(SitePins, RequestsAndTheirAnswers) {
  SitesRig rig;
  const std::string base = "/api/v1/construction-sites/c%2F1";
  rig.server.on("GET", base + "/same-name",
                LoopbackReply::json(200, R"({"name": "Tour", "groups": [{"name": "Tour", "count": 2}]})"));
  // The replies are handed out in order, one for each call, so the calls below must keep this
  // order. The count is cut, 4.6 to 4, and a text or missing count gives 0.
  rig.server.on(
      "POST", base + "/copy-pin",
      LoopbackServer::sequence({LoopbackReply::json(200, R"({"updated": 4.6})"),
                                LoopbackReply::json(200, R"({"updated": "4"})"), LoopbackReply::json(200, R"({})")}));
  // Only the JSON value true locks the name: the number 1 and an answer that is a list both read
  // as not locked.
  rig.server.on("GET", base + "/edit-lock",
                LoopbackServer::sequence({LoopbackReply::json(200, R"({"nameLocked": true})"),
                                          LoopbackReply::json(200, R"({"nameLocked": 1})"),
                                          LoopbackReply::json(200, R"([true])")}));
  // The pin functions take a Ref and not a repository, so the test supplies one over the rig's
  // container, with a callback that does nothing.
  fw::WidgetRef ref(rig.container(), [] {});
  fw::Ref& r = ref;
  EXPECT_EQ(rig.run(app::fetchSameName(r, "c/1")).groups, (std::vector<app::SameNameGroup>{{"Tour", 2}}));
  EXPECT_EQ(rig.run(app::copySitePin(r, "c/1", {"Tour", "Tour 2"})), 4);
  EXPECT_EQ(rig.run(app::copySitePin(r, "c/1", {"Tour"})), 0);
  EXPECT_EQ(rig.run(app::copySitePin(r, "c/1", {"Tour"})), 0);
  EXPECT_TRUE(rig.run(app::fetchSiteNameLocked(r, "c/1")));
  EXPECT_FALSE(rig.run(app::fetchSiteNameLocked(r, "c/1")));
  EXPECT_FALSE(rig.run(app::fetchSiteNameLocked(r, "c/1")));
  const auto copies = rig.requestsTo("POST", base + "/copy-pin");
  // Stops the test if a call is missing, before the first request is taken by index.
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies[0].body, R"({"names":["Tour","Tour 2"]})");
  EXPECT_EQ(copies[0].rawQuery, "");

  // Refusals reach the caller as the HTTP client's failure.
  rig.server.on("GET", "/api/v1/construction-sites/c2/same-name", LoopbackReply::json(404, "{}"));
  // Unlike the repository, these functions do not turn the refusal into a SiteFailure, so a caller
  // has to catch the HTTP client's own type.
  EXPECT_THROW(rig.run(app::fetchSameName(r, "c2")), fw::HttpException);
}
