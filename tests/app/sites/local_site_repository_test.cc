// The local-first site repository on a real encrypted store under the engine's
// LocalStore: ready scopes read locally and send nothing, unready ones fetch and cache,
// offline reads fall back to the rows held, counts come from local rows under their
// rule, both sort orders, local creates and updates with their outbox entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <tuple>

#include "app/data/shared_data_rig.h"
#include "base/api/api_provider.h"
#include "data/fleet/sorted_by_name.h"
#include "data/local/row_tables.h"
#include "data/sites/local_site_repository.h"
#include "data/sites/site_failure.h"
#include "data/sync/outbox_table.h"

using app::ConstructionSite;
using app::LocalSiteRepository;
using namespace shared_data;

namespace local_sites {

// Each test builds its own rig, fills the tables with putServerRow, calls markReady for the scopes
// that should be read locally and then asks for a repository. Leaving markReady out is how a test
// takes the path to the server.
struct LocalSitesRig : DataRig {
  // The runs that warm-ups and local writes start find the server unavailable, so that
  // queued writes stay queued; the rig's end waits for the run under way.
  LocalSitesRig() {
    withStore();
    server.on("*", "/api/v1/sync/*", LoopbackReply::json(503, "{}"));
  }
  LocalSiteRepository repository() { return LocalSiteRepository(openStore(), container().read(app::apiProvider)); }
  // Reads the whole outbox through onStore, as the tests' other direct reads of the store do.
  std::vector<app::OutboxEntry> outbox() {
    return onStore([](fw::Connection& c) { return app::OutboxTable::all(c); });
  }
};

}  // namespace local_sites

using local_sites::LocalSitesRig;

namespace {

// Serves both kinds of site, since it needs only a name member. The order is kept, because most
// callers are checking the sort.
template <class T>
std::vector<std::string> localNames(const std::vector<T>& sites) {
  std::vector<std::string> names;
  for (const auto& s : sites) names.push_back(s.name);
  return names;
}

std::vector<std::int64_t> vehicleCounts(const std::vector<app::CompanySite>& sites) {
  std::vector<std::int64_t> counts;
  for (const auto& s : sites) counts.push_back(s.vehicleCount);
  return counts;
}

}  // namespace

TEST(LocalSiteRepository, ReadyScopesAreReadLocallyWithoutARequest) {
  LocalSitesRig rig;
  // The names are stored in neither of the orders that could be confused. By id the list would
  // start with "beta", while by name without case it starts with "Alpha".
  rig.putServerRow("companySites", {{"id", "s1"}, {"name", "beta"}, {"_count", {{"vehicles", 4}}}});
  rig.putServerRow("companySites", {{"id", "s2"}, {"name", "Alpha"}});
  rig.putServerRow("companySites", {{"id", "s3"}, {"name", "\u00c9cole"}, {"_count", {{"vehicles", 2}}}});
  rig.markReady("companySites");
  LocalSiteRepository repository = rig.repository();
  const auto sites = rig.run(repository.listCompanySites(kOrg));
  // Lower case, then code units: "é" (U+00E9) after the ASCII letters.
  EXPECT_EQ(localNames(sites), (std::vector<std::string>{"Alpha", "beta", "\u00c9cole"}));
  // No vehicle row names a site: the server's counts, 0 where a row has none.
  EXPECT_EQ(vehicleCounts(sites), (std::vector<std::int64_t>{0, 4, 2}));
  EXPECT_EQ(rig.requestsUnder("/api/v1/company-sites"), 0u);

  // One vehicle row that names a site: every count is local.
  rig.putServerRow("vehicles", {{"id", "v1"}, {"name", "T1"}, {"currentSiteId", "s3"}});
  rig.putServerRow("vehicles", {{"id", "v2"}, {"name", "T2"}, {"currentSiteId", "s3"}});
  // The site id is a number here and not a string, so this vehicle adds to no site's count.
  rig.putServerRow("vehicles", {{"id", "v3"}, {"name", "T3"}, {"currentSiteId", 5}});
  // In the order of names: Alpha (s2) 0, beta (s1) 0, and the accented name (s3) 2, from v1 and
  // v2.
  EXPECT_EQ(vehicleCounts(rig.run(repository.listCompanySites(kOrg))), (std::vector<std::int64_t>{0, 0, 2}));
  EXPECT_EQ(rig.requestsUnder("/api/v1/company-sites"), 0u);
}

TEST(LocalSiteRepository, UnreadyScopesFetchCacheAndReadTheServersRows) {
  LocalSitesRig rig;
  // The scope is not marked ready, so the list has to ask the server. The answer has B before a,
  // to show that the order is made on this side.
  rig.server.on("GET", "/api/v1/company-sites",
                LoopbackReply::json(200, R"({"sites": [{"id": "b", "name": "B", "_count": {"vehicles": 3}},
                                                       {"id": "a", "name": "a"}]})"));
  LocalSiteRepository repository = rig.repository();
  const auto sites = rig.run(repository.listCompanySites(kOrg));
  // Compared in lower case, "a" comes before "b". With case, "B" would come first.
  EXPECT_EQ(localNames(sites), (std::vector<std::string>{"a", "B"}));
  EXPECT_EQ(vehicleCounts(sites), (std::vector<std::int64_t>{0, 3}));
  const auto sent = rig.requestsTo("GET", "/api/v1/company-sites");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].rawQuery, "orgId=org-1&limit=200");
  // The fetched rows are stored as well as returned, and marked as coming from the server rather
  // than from a local write.
  ASSERT_TRUE(rig.row("companySites", "b"));
  EXPECT_EQ(rig.row("companySites", "b")->origin, "server");
}

TEST(LocalSiteRepository, OfflineListsUseTheRowsHeldElseFail) {
  {
    LocalSitesRig rig;
    rig.goOffline();
    // The scope is never marked ready. Being offline is what allows these possibly incomplete rows
    // to be used.
    rig.putServerRow("constructionSites", {{"id", "c1"}, {"name", "Held"}});
    rig.putServerRow("missions", {{"id", "m1"}, {"constructionSiteId", "c1"}});
    LocalSiteRepository repository = rig.repository();
    const auto sites = rig.run(repository.listConstructionSites(kOrg));
    ASSERT_EQ(sites.size(), 1u);
    // The row has no _count, so the 1 comes from the mission row that names c1.
    EXPECT_EQ(sites[0].missionCount, 1);
  }
  {
    LocalSitesRig rig;
    rig.goOffline();
    LocalSiteRepository repository = rig.repository();
    // With no row held, an offline read throws instead of returning an empty list, which would
    // look like an organisation without sites.
    EXPECT_THROW(rig.run(repository.listConstructionSites(kOrg)), app::SiteFailure);
  }
  {
    // A refusal is no lack of connection: the rows held are not used, and the failure
    // carries the message only.
    LocalSitesRig rig;
    rig.putServerRow("companySites", {{"id", "s1"}, {"name", "Held"}});
    rig.server.on("GET", "/api/v1/company-sites",
                  LoopbackReply::json(403, R"({"message": "No", "error": "forbidden"})"));
    LocalSiteRepository repository = rig.repository();
    try {
      rig.run(repository.listCompanySites(kOrg));
      // Reached only when nothing was thrown. Without it, a list that quietly returned the held
      // row would pass the test.
      ADD_FAILURE() << "no failure";
    } catch (const app::SiteFailure& failure) {
      EXPECT_EQ(failure.message(), "No");
      // The body's "error" value does not reach the failure, so callers can rely only on the
      // message.
      EXPECT_EQ(failure.error(), std::nullopt);
    }
  }
}

TEST(LocalSiteRepository, PagesSortWithCaseThenIdAndCountMissionsLocally) {
  LocalSitesRig rig;
  for (int i = 0; i < 60; ++i) {
    // Pads the number to two digits, so that the order of the names as text, s00 to s59, is also
    // their order as numbers.
    const std::string name = (i < 10 ? "s0" : "s") + std::to_string(i);
    rig.putServerRow("constructionSites", {{"id", "id" + std::to_string(i)}, {"name", name}});
  }
  // Claims 9 missions, but one local mission row names a site, so the local count of 1 is expected
  // instead. Its name equals that of z1, and it is stored first, so only the id can put z1 ahead.
  rig.putServerRow("constructionSites", {{"id", "z2"}, {"name", "Tour"}, {"_count", {{"missions", 9}}}});
  rig.putServerRow("constructionSites", {{"id", "z1"}, {"name", "Tour"}});
  rig.putServerRow("constructionSites", {{"id", "y"}, {"name", "apple"}});
  rig.putServerRow("missions", {{"id", "m1"}, {"constructionSiteId", "z2"}});
  rig.markReady("constructionSites");
  LocalSiteRepository repository = rig.repository();
  // The page holds 50 sites although 10 is passed here. Another test passes 200 and the request
  // still says limit=50.
  const auto first = rig.run(repository.constructionSitesPage(kOrg, 10, 0));
  ASSERT_EQ(first.sites.size(), 50u);
  // With case: upper case before lower case; equal names by id.
  EXPECT_EQ(first.sites[0].id, "z1");
  EXPECT_EQ(first.sites[1].id, "z2");
  EXPECT_EQ(first.sites[1].missionCount, 1);
  EXPECT_EQ(first.sites[2].id, "y");
  EXPECT_EQ(first.sites[3].name, "s00");
  const auto second = rig.run(repository.constructionSitesPage(kOrg, 10, 50));
  // There are 60 + 3 = 63 sites. The first page takes Tour twice, apple and s00 to s46, which
  // leaves s47 to s59, 13 sites.
  ASSERT_EQ(second.sites.size(), 13u);
  EXPECT_EQ(second.sites.back().name, "s59");
  EXPECT_EQ(second.sites.back().missionCount, 0);
  // An offset past the last row gives an empty page. It does not fail and does not turn to the
  // server, as the next check confirms.
  EXPECT_TRUE(rig.run(repository.constructionSitesPage(kOrg, 10, 100)).sites.empty());
  EXPECT_EQ(rig.requestsUnder("/api/v1/construction-sites"), 0u);

  // The whole list sorts case-insensitively.
  const auto all = rig.run(repository.listConstructionSites(kOrg));
  // In lower case "apple" comes before every "s" name and "tour" after them, so Tour moves from
  // the front of the pages to the end of this list.
  EXPECT_EQ(all.front().name, "apple");
  EXPECT_EQ(all.back().name, "Tour");
}

// A ready store's construction sites are its composed rows read into sites and put in the
// lists' order of names (sortedByName), every count local once a mission names a site:
// names where the orders part (case, accents, a number, absent, null, escapes, equal
// names), every member a site reads, a pending row, a deleted one left out.
TEST(LocalSiteRepository, ReadyConstructionSitesAreTheirComposedRowsInNameOrder) {
  LocalSitesRig rig;
  const std::vector<Json> rows = {
      {{"id", "c0"}, {"name", "chantier B"}, {"customerName", "Cosider"}, {"latitude", 36.75}, {"longitude", 3},
       {"status", "active"}, {"version", 2}, {"_count", {{"missions", 7}}}},
      {{"id", "c1"}, {"name", "Chantier a"}, {"customer", {{"name", "Batipro"}}}, {"customerId", "k1"},
       {"requestedVolumeM3", 120.5}, {"reference", "R-1"}, {"address", "Rue 1\nBloc \"C\""}, {"geofenceId", "g"}},
      {{"id", "c2"}, {"name", "\xC3\x89tang"}, {"contactName", "Ali"}, {"contactPhone", "0555"}, {"notes", "n"}},
      {{"id", "c3"}, {"name", 42}, {"volumeM3", 8}, {"status", "archived"}},
      {{"id", "c4"}},
      {{"id", "c5"}, {"name", nullptr}, {"geofenceId", ""}},
      {{"id", "c6"}, {"name", "chantier b"}, {"extra", {{"tags", {"a", "b"}}}}},
      {{"id", "c7"}, {"name", "etang"}, {"version", 3.9}},
  };
  for (const Json& row : rows) rig.putServerRow("constructionSites", row);
  // p1 exists only as a local write and must be listed. The last argument marks d1 as deleted, so
  // its name "a", which would sort near the front, must not appear.
  rig.onStore([](fw::Connection& c) {
    app::RowTables::putLocalRow(c, "constructionSites", "p1", Json{{"id", "p1"}, {"name", "CHANTIER A"}});
    app::RowTables::putLocalRow(c, "constructionSites", "d1", Json{{"id", "d1"}, {"name", "a"}}, true);
  });
  // Three missions over two sites. As soon as one mission names a site, the _count of 7 on c0 is
  // dropped and c0 is expected to have 0.
  rig.putServerRow("missions", {{"id", "m1"}, {"constructionSiteId", "c1"}});
  rig.putServerRow("missions", {{"id", "m2"}, {"constructionSiteId", "c1"}});
  rig.putServerRow("missions", {{"id", "m3"}, {"constructionSiteId", "c7"}});
  rig.markReady("constructionSites");

  std::vector<ConstructionSite> expected;
  // The expected list is made from the rows as the store composes them, then sorted and read in
  // one go. Only the mission counts are set by hand.
  for (const Json& row : app::sortedByName(
           rig.onStore([](fw::Connection& c) { return app::RowTables::composedRows(c, "constructionSites"); }))) {
    ConstructionSite site = ConstructionSite::fromJson(row);
    site.missionCount = site.id == "c1" ? 2 : site.id == "c7" ? 1 : 0;
    expected.push_back(site);
  }
  LocalSiteRepository repository = rig.repository();
  const auto sites = rig.run(repository.listConstructionSites(kOrg));
  EXPECT_EQ(sites, expected);
  // Spelled out so that a mistake shared by the expected list and the repository still shows. The
  // absent and null names read as empty, and 42 as "42". Names that differ only in case are equal
  // for this order and stand here by id: c1 before p1, c0 before c6.
  EXPECT_EQ(localNames(sites), (std::vector<std::string>{"", "", "42", "Chantier a", "CHANTIER A", "chantier B",
                                                        "chantier b", "etang", "\xC3\x89tang"}));
  // A page holds the same sites by name with case, then id.
  std::vector<ConstructionSite> withCase = expected;
  // No two sites share an id, so name and id together leave no ties and a sort that is not stable
  // is enough.
  std::sort(withCase.begin(), withCase.end(), [](const ConstructionSite& a, const ConstructionSite& b) {
    return std::tie(a.name, a.id) < std::tie(b.name, b.id);
  });
  // The 9 sites fit in one page, so the page can be compared with the whole list.
  EXPECT_EQ(rig.run(repository.constructionSitesPage(kOrg, 10, 0)).sites, withCase);
  EXPECT_EQ(rig.requestsUnder("/api/v1/construction-sites"), 0u);
}

// A list long enough to be read in several parts of the order of storage (the last read
// into sites by the store's worker) is the same list: equal names that lie in different
// parts in the order of storage, names that sort before and after those of other parts,
// a deleted row and a pending one, counts of sites in every part.
TEST(LocalSiteRepository, ConstructionSitesReadInPartsKeepTheOneOrder) {
  LocalSitesRig rig;
  const std::vector<Json> names = {"Chantier b", "chantier B", "\xC3\xA9tang", "Etang", "a", 42, nullptr, "Zone"};
  for (int i = 0; i < 48; ++i) {
    // 5 and 8 have no common factor, so each run of eight rows uses every name once in a scattered
    // order: i = 0, 1, 2, 3 take the names at 0, 5, 2, 7. Over 48 rows each name occurs six times,
    // well apart.
    Json row{{"id", "s" + std::to_string(i)}, {"name", names[static_cast<std::size_t>(i * 5) % names.size()]}};
    // Rows 3, 10, 17 and so on claim 9 missions. Missions that name sites are stored below, so
    // none of these numbers may appear in the result.
    if (i % 7 == 3) row["_count"] = {{"missions", 9}};
    rig.putServerRow("constructionSites", row);
  }
  rig.onStore([](fw::Connection& c) {
    // s45 was stored by the loop above, so this puts a local deletion over a server row instead of
    // adding a new one.
    app::RowTables::putLocalRow(c, "constructionSites", "s45", Json{{"id", "s45"}, {"name", "b"}}, true);
    app::RowTables::putLocalRow(c, "constructionSites", "p1", Json{{"id", "p1"}, {"name", "CHANTIER B"}});
  });
  // s20 and s47 are named twice and must count 2. The ids are spread out, and p1 is a site that
  // exists only locally.
  const std::vector<std::string> named = {"s0", "s9", "s20", "s20", "s31", "s47", "s47", "p1"};
  std::map<std::string, std::int64_t> counts;
  for (std::size_t i = 0; i < named.size(); ++i) {
    rig.putServerRow("missions", {{"id", "m" + std::to_string(i)}, {"constructionSiteId", named[i]}});
    // Kept beside the stored missions, so the expected counts do not come from the code under
    // test.
    ++counts[named[i]];
  }
  rig.markReady("constructionSites");

  const auto stored = rig.onStore([](fw::Connection& c) { return app::RowTables::composedRows(c, "constructionSites"); });
  // 48 stored rows, less the deleted s45, plus p1, make 48 again.
  ASSERT_EQ(stored.size(), 48u);
  std::vector<ConstructionSite> expected;
  // Sorts all rows at once, so a difference from the repository's list points at how its parts are
  // joined.
  for (const Json& row : app::sortedByName(stored)) {
    ConstructionSite site = ConstructionSite::fromJson(row);
    site.missionCount = counts.contains(site.id) ? counts.at(site.id) : 0;
    expected.push_back(site);
  }
  LocalSiteRepository repository = rig.repository();
  EXPECT_EQ(rig.run(repository.listConstructionSites(kOrg)), expected);
}

TEST(LocalSiteRepository, UnreadyPagesComeFromTheServerWithItsCounts) {
  LocalSitesRig rig;
  // A local mission row names c1 and would give a count of 1. For a page fetched from the server
  // the count of 5 in the answer stands.
  rig.putServerRow("missions", {{"id", "m1"}, {"constructionSiteId", "c1"}});
  rig.server.on("GET", "/api/v1/construction-sites",
                LoopbackReply::json(200, R"({"sites": [{"id": "c1", "name": "B", "_count": {"missions": 5}}]})"));
  LocalSiteRepository repository = rig.repository();
  const auto page = rig.run(repository.constructionSitesPage(kOrg, 200, 100));
  ASSERT_EQ(page.sites.size(), 1u);
  EXPECT_EQ(page.sites[0].missionCount, 5);
  // The page size asked for is 200, but the request says 50. The offset of 100 is passed on
  // unchanged.
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/construction-sites").at(0).rawQuery, "orgId=org-1&limit=50&offset=100");
  EXPECT_TRUE(rig.row("constructionSites", "c1"));
}

TEST(LocalSiteRepository, LocalCreatesQueueTheDraftWithANewId) {
  LocalSitesRig rig;
  rig.markReady("constructionSites");
  // The server refuses the create as unavailable, so the entry is still in the outbox when the
  // test reads it.
  rig.server.on("POST", "/api/v1/construction-sites", LoopbackReply::json(503, "{}"));
  LocalSiteRepository repository = rig.repository();
  // The name and the address have spaces around them that must be gone from both the result and
  // the queued body. The empty optionals must leave no key in the body.
  app::ConstructionSiteDraft draft{kOrg, " Tour B ", "c1",         std::nullopt, " Rue 3 ",
                                   36.7, 3.1,        std::nullopt, std::nullopt};
  const auto site = rig.run(repository.createConstructionSite(draft));
  // The form of a random UUID: the third group starts with 4 and the fourth with 8, 9, a or b. The
  // id is made here, since the server never answers with one.
  EXPECT_TRUE(
      std::regex_match(site.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << site.id;
  EXPECT_EQ(site.status, "active");
  EXPECT_EQ(site.organizationId, kOrg);
  EXPECT_EQ(site.name, "Tour B");

  const auto outbox = rig.outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].method, "POST");
  EXPECT_EQ(outbox[0].path, "/construction-sites");
  // Compared as text, which also fixes the order of the keys and shows that unset members are left
  // out rather than sent as null. The new id comes last and is the one the stored row has.
  EXPECT_EQ(outbox[0].body.value_or(""),
            R"({"orgId":"org-1","name":"Tour B","customerId":"c1","address":"Rue 3","latitude":36.7,"longitude":3.1,)"
            R"("id":")" +
                site.id + R"("})");
  const auto row = rig.row("constructionSites", site.id);
  ASSERT_TRUE(row);
  // The row has the shape of a site read from the server, with organizationId, while the queued
  // body has the orgId that the request takes. Neither name may slip into the other.
  EXPECT_EQ(row->data.value("organizationId", ""), kOrg);
  EXPECT_EQ(row->data.value("active", false), true);
  EXPECT_FALSE(row->data.contains("orgId"));
}

TEST(LocalSiteRepository, UpdatesQueueWhenTheRowIsHeldElseSendAtOnce) {
  LocalSitesRig rig;
  rig.putServerRow("companySites", {{"id", "s1"}, {"name", "Old"}, {"type", "depot"}, {"version", 3}});
  rig.markReady("companySites");
  rig.server.on("PATCH", "/api/v1/company-sites/s1", LoopbackReply::json(503, "{}"));
  rig.server.on("PATCH", "/api/v1/company-sites/s2",
                LoopbackReply::json(200, R"({"site": {"id": "s2", "name": "Sent"}})"));
  LocalSiteRepository repository = rig.repository();

  // Carries only the id and the version. The type "depot" in the result must therefore come from
  // the stored row, onto which the change is laid.
  app::CompanySite held;
  held.id = "s1";
  held.version = 3;
  const auto updated = rig.run(repository.updateCompanySite(held, Json{{"name", "New"}}));
  EXPECT_EQ(updated.name, "New");
  EXPECT_EQ(updated.type, "depot");
  const auto outbox = rig.outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].method, "PATCH");
  EXPECT_EQ(outbox[0].path, "/company-sites/s1");
  // Only the changed field is queued. Neither the row's other members nor its version are in the
  // body.
  EXPECT_EQ(Json::parse(outbox[0].body.value_or("null")), (Json{{"name", "New"}}));
  EXPECT_TRUE(rig.requestsTo("PATCH", "/api/v1/company-sites/s2").empty());

  // No row for s2 is stored, so there is nothing to change locally and the update is sent while
  // the caller waits.
  app::CompanySite notHeld;
  notHeld.id = "s2";
  notHeld.version = 2;
  EXPECT_EQ(rig.run(repository.updateCompanySite(notHeld, Json{{"name", "Sent"}})).name, "Sent");
  const auto sent = rig.requestsTo("PATCH", "/api/v1/company-sites/s2");
  ASSERT_EQ(sent.size(), 1u);
  // The version of the site passed in goes out as the If-Match header, which makes the update
  // conditional on it.
  EXPECT_EQ(sent[0].header("If-Match"), "2");
  EXPECT_EQ(rig.outbox().size(), 1u) << "the fallback queues nothing";
}

TEST(LocalSiteRepository, MissionsNewestFirstFromReadyRows) {
  LocalSitesRig rig;
  rig.putServerRow("missions", {{"id", "m1"}, {"constructionSiteId", "c1"}, {"createdAt", "2026-01-01T08:00:00Z"}});
  rig.putServerRow("missions", {{"id", "m2"}, {"constructionSiteId", "c1"}, {"createdAt", "2026-03-01T08:00:00Z"}});
  // The newest mission of all, but for another site, so it must be filtered out and not just
  // sorted.
  rig.putServerRow("missions", {{"id", "m3"}, {"constructionSiteId", "c2"}, {"createdAt", "2026-04-01T08:00:00Z"}});
  // Has no creation time, and is expected after the dated missions rather than left out.
  rig.putServerRow("missions", {{"id", "m4"}, {"constructionSiteId", "c1"}});
  rig.markReady("missions");
  LocalSiteRepository repository = rig.repository();
  std::vector<std::string> ids;
  for (const auto& m : rig.run(repository.siteMissions("c1"))) ids.push_back(m.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"m2", "m1", "m4"}));
  // Counts requests of any kind, so reading ready missions does not start a sync run either.
  EXPECT_EQ(rig.server.requests().size(), 0u);
}

TEST(LocalSiteRepository, AnotherOrganisationGoesToTheServer) {
  LocalSitesRig rig;
  rig.putServerRow("companySites", {{"id", "s1"}, {"name", "Mine"}});
  // Ready holds for the rig's own organisation, org-1. The list below is for org-2, so the local
  // rows must not answer it.
  rig.markReady("companySites");
  rig.server.on("GET", "/api/v1/company-sites",
                LoopbackReply::json(200, R"({"sites": [{"id": "o", "name": "Other"}]})"));
  LocalSiteRepository repository = rig.repository();
  EXPECT_EQ(localNames(rig.run(repository.listCompanySites("org-2"))), (std::vector<std::string>{"Other"}));
  // The answer is returned but not stored. A cached row of org-2 would otherwise lie among the
  // sites of org-1.
  EXPECT_FALSE(rig.row("companySites", "o"));
}
