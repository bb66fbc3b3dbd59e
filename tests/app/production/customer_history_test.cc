// A customer's month of trips: the month's calendar, the request, the notes built from the
// answer (cancelled trips left out, orders found by id, latest first) and the members
// whose wrong kind fails the whole load; the customers' strict "_count" and the create
// call's body and answer.
#include <gtest/gtest.h>

#include <json/format_error.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "data/orgs/org_providers.h"
#include "data/production/customer_history.h"
#include "data/production/plant_customers.h"
#include "data/production/production_api.h"

using namespace shared_data;

namespace {

// Replaces the organisations with a fixed, already loaded list, so the tests see only the requests
// they are about. With `withOrg` false the list is loaded but empty, which is different from still
// loading.
struct HistoryRig : DataRig {
  explicit HistoryRig(bool withOrg = true) {
    withoutStore();
    std::vector<app::OrgMembership> orgs;
    if (withOrg) {
      app::OrgMembership member;
      // The id is set on the membership and on its organisation alike; it reappears as org-1 in
      // the expected queries and bodies.
      member.orgId = kOrg;
      member.organization.id = kOrg;
      orgs.push_back(member);
    }
    extraOverrides.push_back(
        app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data(orgs)));
  }
};

// Arguments follow the order of HistoryNote's members. Site and vehicle default to none, so the
// expected lists spell them out only where a note has them.
app::HistoryNote historyNote(std::string id, std::string date, double volume, std::string mix,
                             std::optional<std::string> number, std::optional<std::string> site = std::nullopt,
                             std::optional<std::string> vehicle = std::nullopt) {
  return app::HistoryNote{std::move(id),   std::move(date),   volume, std::move(mix), std::move(number),
                          std::move(site), std::move(vehicle)};
}

}  // namespace

TEST(CustomerHistory, TheMonthsCalendar) {
  struct Case {
    const char* month;
    const char* first;
    const char* last;
    const char* previous;
    const char* next;
  };
  // February covers the whole leap rule: 2024 has 29 days, 2025 has 28, 1900 has 28 as a century
  // not divisible by 400, and 2000 has 29. December and January check that next() and previous()
  // carry into the neighbouring year.
  for (const Case& c : std::vector<Case>{{"2024-02", "2024-02-01", "2024-02-29", "2024-01", "2024-03"},
                                         {"2025-02", "2025-02-01", "2025-02-28", "2025-01", "2025-03"},
                                         {"2025-12", "2025-12-01", "2025-12-31", "2025-11", "2026-01"},
                                         {"2025-01", "2025-01-01", "2025-01-31", "2024-12", "2025-02"},
                                         {"2025-04", "2025-04-01", "2025-04-30", "2025-03", "2025-05"},
                                         {"1900-02", "1900-02-01", "1900-02-28", "1900-01", "1900-03"},
                                         {"2000-02", "2000-02-01", "2000-02-29", "2000-01", "2000-03"}}) {
    SCOPED_TRACE(c.month);
    const auto month = app::HistoryMonth::parse(c.month);
    ASSERT_TRUE(month);
    EXPECT_EQ(month->key(), c.month);
    EXPECT_EQ(month->firstDay(), c.first);
    EXPECT_EQ(month->lastDay(), c.last);
    EXPECT_EQ(month->previous().key(), c.previous);
    EXPECT_EQ(month->next().key(), c.next);
  }
  // The form is strictly four digits, a dash and two digits from 01 to 12. A month of one digit or
  // three is refused, not padded or cut.
  for (const char* bad : {"", "2025-13", "2025-00", "2025-1", "20x5-01", "2025/01", "2025-012"})
    EXPECT_FALSE(app::HistoryMonth::parse(bad)) << bad;
}

TEST(CustomerHistory, TheRequestAsksTheMonthOfTheCustomer) {
  struct Case {
    bool withOrg;
    const char* month;
    const char* query;
  };
  // The space in "c 1" is sent as a plus sign. Without an organisation orgId is left out of the
  // query altogether, unlike the create call below, which sends it as null. The last day follows
  // the month's length.
  for (const Case& c :
       std::vector<Case>{{true, "2024-02", "orgId=org-1&customerId=c+1&from=2024-02-01&to=2024-02-29&limit=500"},
                         {false, "2025-02", "customerId=c+1&from=2025-02-01&to=2025-02-28&limit=500"}}) {
    SCOPED_TRACE(c.month);
    HistoryRig rig(c.withOrg);
    rig.server.on("GET", "/api/v1/concrete-requests", LoopbackReply::json(200, R"({"requests": [], "trips": []})"));
    EXPECT_TRUE(rig.settled(app::customerHistoryProvider({"c 1", c.month})).empty());
    const auto sent = rig.requestsTo("GET", "/api/v1/concrete-requests");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawQuery, c.query);
  }
}

TEST(CustomerHistory, NotesFromTheAnswer) {
  // Order r1 comes twice, and the later entry counts: its notes get 2025-03-05 and B25. The text
  // "junk" and the number 7 are entries of the wrong kind, which are skipped without failing the
  // rest.
  const auto answer = Json::parse(R"({
    "requests": [
      {"id": "r1", "deliveryDate": "2025-03-04T00:00:00.000Z", "mix": {"code": "B20"},
       "constructionSite": {"name": "Tour B"}},
      {"id": "r2", "deliveryDate": "2025-03-10", "mix": null, "constructionSite": null},
      {"id": "r1", "deliveryDate": "2025-03-05", "mix": {"code": "B25"}, "constructionSite": {"name": ""}},
      "junk"],
    "trips": [
      {"id": "t1", "requestId": "r1", "status": "delivered", "deliveredVolumeM3": 7.5, "plannedVolumeM3": 8,
       "deliveryNoteNumber": "BL-1", "vehicle": {"name": "Toupie 1"}},
      {"id": "t2", "requestId": "r2", "status": "cancelled", "plannedVolumeM3": 8, "deliveryNoteNumber": "BL-2"},
      {"id": "t3", "requestId": "gone", "status": "planned", "plannedVolumeM3": 8, "mix": {"code": "B30"}},
      {"id": "t4", "requestId": "r2", "status": "delivered", "deliveredVolumeM3": 0, "plannedVolumeM3": 8,
       "deliveryNoteNumber": "", "mix": {"code": 35}, "vehicle": null},
      {"id": "t5", "requestId": "r1", "status": "planned", "plannedVolumeM3": "6"},
      {"requestId": "r2", "status": "loading", "plannedVolumeM3": 8, "deliveryNoteNumber": "BL-6"},
      7]})");
  // Latest date first; notes of the same day keep the order of the answer, and t3, whose order is
  // unknown, has no date and comes last. A delivered volume wins over the planned one even at 0
  // (t4), while a volume given as text counts as 0 (t5). The mix is the trip's own where it has
  // one (t3, t4), else that of the order (t1, t5). An empty note number or site name becomes none,
  // and the cancelled t2 is missing.
  const std::vector<app::HistoryNote> expected = {
      historyNote("t4", "2025-03-10", 0, "35", std::nullopt),
      historyNote("", "2025-03-10", 8, "", "BL-6"),
      historyNote("t1", "2025-03-05", 7.5, "B25", "BL-1", std::nullopt, "Toupie 1"),
      historyNote("t5", "2025-03-05", 0, "B25", std::nullopt),
      historyNote("t3", "", 8, "B30", std::nullopt),
  };
  EXPECT_EQ(app::historyFromJson(answer), expected);
  // A member that should be a list but is not reads as empty, and so does an answer that is itself
  // a list. Only the members in the next test are strict.
  EXPECT_TRUE(app::historyFromJson(Json::parse(R"({"requests": 3, "trips": {"id": "t1"}})")).empty());
  EXPECT_TRUE(app::historyFromJson(Json::parse("[]")).empty());
}

TEST(CustomerHistory, EachStrictMemberGivenATextFailsTheLoad) {
  // Null is accepted for mix, constructionSite and vehicle, as the test above shows, but a text in
  // their place is an error for the whole answer, not for one note.
  const char* const cases[] = {
      R"({"requests": [{"id": "r1", "mix": "B20"}], "trips": []})",
      R"({"requests": [{"id": "r1", "constructionSite": "Tour B"}], "trips": []})",
      R"({"trips": [{"id": "t1", "mix": "B20"}]})",
      R"({"trips": [{"id": "t1", "vehicle": "Toupie 1"}]})",
  };
  for (const char* answer : cases) {
    SCOPED_TRACE(answer);
    // Checked twice for each answer: the reader throws, and the provider passes the failure on
    // instead of giving an empty list.
    EXPECT_THROW(app::historyFromJson(Json::parse(answer)), fw::FormatError);
    HistoryRig rig;
    rig.server.on("GET", "/api/v1/concrete-requests", LoopbackReply::json(200, answer));
    EXPECT_TRUE(rig.failureOf(app::customerHistoryProvider({"c1", "2025-03"})));
  }
}

TEST(PlantCustomers, TheCountMustBeAnObjectAndTheIdsAndNamesAreTexts) {
  struct Case {
    const char* name;
    const char* customer;
    std::optional<app::PlantCustomer> read;  // none: the list fails
  };
  // Lenient members: a count of 4.9 is cut to 4, a missing, null or text count gives 0, and the
  // number 12 as a name becomes the text "12", while a number as tax id is dropped. Only "_count"
  // itself is strict: anything but an object or null fails the list, even with a single bad
  // customer.
  const std::vector<Case> cases = {
      {"no id, null name, a real count", R"({"name": null, "_count": {"requests": 4.9}})",
       app::PlantCustomer{"", "", 4, std::nullopt, std::nullopt}},
      {"null id and count", R"({"id": null, "name": 12, "_count": null})",
       app::PlantCustomer{"", "12", 0, std::nullopt, std::nullopt}},
      {"a count text", R"({"id": "c1", "_count": {"requests": "4"}})",
       app::PlantCustomer{"c1", "", 0, std::nullopt, std::nullopt}},
      {"a number as tax id", R"({"id": "c1", "taxId": 99, "phone": "0555"})",
       app::PlantCustomer{"c1", "", 0, std::nullopt, "0555"}},
      {"a count that is a number", R"({"id": "c1", "_count": 3})", std::nullopt},
      {"a count that is a list", R"({"id": "c1", "_count": []})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryRig rig;
    rig.server.on("GET", "/api/v1/customers",
                  LoopbackReply::json(200, std::string(R"({"customers": [)") + c.customer + "]}"));
    if (c.read) {
      const auto found = rig.settled(app::plantCustomersProvider(""));
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0], *c.read);
    } else {
      EXPECT_TRUE(rig.failureOf(app::plantCustomersProvider("")));
    }
  }
}

TEST(PlantCustomers, TheCreateBodyAndItsAnswer) {
  struct Case {
    const char* name;
    bool withOrg;
    bool confirm;
    std::string customerName, phone, taxId;
    std::string body;
    std::string answer;
    std::optional<std::string> id;  // none: the call fails
  };
  // The body is compared as text, so the order of its members counts. Name, phone and tax id are
  // trimmed, an empty phone or tax id is left out, and confirmDuplicate appears only when true. In
  // the answer a number as id becomes text, and a null or missing customer gives an empty id
  // without failing.
  const std::vector<Case> cases = {
      {"a padded name and tax id, an empty phone", true, false, "  ACME  ", "", "  99 ",
       R"({"orgId":"org-1","name":"ACME","taxId":"99"})", R"({"customer": {"id": "n1"}})", "n1"},
      {"a confirmed duplicate", true, true, "ACME", " 0555 ", "",
       R"({"orgId":"org-1","name":"ACME","phone":"0555","confirmDuplicate":true})", R"({"customer": {"id": 5}})", "5"},
      {"no organisation", false, false, "ACME", "", "", R"({"orgId":null,"name":"ACME"})", R"({"customer": null})", ""},
      {"an answer without customer", true, false, "ACME", "", "", R"({"orgId":"org-1","name":"ACME"})", R"({})", ""},
      {"a customer that is a text", true, false, "ACME", "", "", R"({"orgId":"org-1","name":"ACME"})",
       R"({"customer": "n1"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryRig rig(c.withOrg);
    rig.server.on("POST", "/api/v1/customers", LoopbackReply::json(201, c.answer));
    auto api = rig.container().read(app::productionApiProvider);
    if (c.id) {
      EXPECT_EQ(rig.run(api->createCustomer(c.confirm, c.customerName, c.phone, c.taxId)), *c.id);
    } else {
      // The server has answered 201 here too: the call fails because its answer cannot be read,
      // not because it was refused.
      EXPECT_THROW(rig.run(api->createCustomer(c.confirm, c.customerName, c.phone, c.taxId)), fw::FormatError);
    }
    const auto sent = rig.requestsTo("POST", "/api/v1/customers");
    // Holds for the failing case as well: the body went out once, and an unreadable answer does
    // not make the call send it again.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, c.body);
  }
}
