// The plant's customers against a loopback server: the search's query, the customers read
// from the answer, the card's subtitle, and the create call's body, id and unconverted
// refusal.
#include <gtest/gtest.h>

#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "data/orgs/org_providers.h"
#include "data/production/customer_create.h"
#include "data/production/plant_customers.h"
#include "data/production/production_api.h"

using namespace shared_data;

namespace {

// The same organisation id goes into both the membership and its nested organisation, so code
// reading either one sees the same value. Only the permissions vary between tests.
app::OrgMembership plantMember(std::vector<std::string> permissions) {
  app::OrgMembership m;
  m.orgId = kOrg;
  m.organization.id = kOrg;
  m.permissions = std::move(permissions);
  return m;
}

// The memberships are overridden with a ready value, so the tests need no reply for them from the
// server. The override is added in the constructor, before a test first uses container(), and with
// no argument the member has no permissions at all.
struct PlantRig : DataRig {
  explicit PlantRig(std::vector<std::string> permissions = {}) {
    withoutStore();
    extraOverrides.push_back(app::orgsProvider.overrideWithValue(
        fw::AsyncValue<std::vector<app::OrgMembership>>::data({plantMember(std::move(permissions))})));
  }
};

}  // namespace

TEST(PlantCustomers, TheSearchSendsItsTrimmedTextOnlyWhenNotBlank) {
  PlantRig rig;
  // The entries differ on purpose: a numeric id with an empty phone, an object with nothing but an
  // id, and a bare string that is no customer.
  rig.server.on("GET", "/api/v1/customers", LoopbackReply::json(200, R"({"customers": [
                  {"id": 7, "name": "ACME Béton", "_count": {"requests": 3}, "taxId": "123", "phone": ""},
                  {"id": "c2"}, "junk"]})"));
  const std::vector<app::PlantCustomer> found = rig.settled(app::plantCustomersProvider("  acme  "));
  // The bare string is skipped without failing the whole list. The number 7 becomes the text "7",
  // the empty phone becomes no phone, and a missing name or count reads as "" or 0.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], (app::PlantCustomer{"7", "ACME Béton", 3, "123", std::nullopt}));
  EXPECT_EQ(found[1], (app::PlantCustomer{"c2", "", 0, std::nullopt, std::nullopt}));
  // Blank text leaves the search parameter out altogether instead of sending it empty. It is still
  // a separate request, hence the two checked below.
  rig.settled(app::plantCustomersProvider("   "));
  const auto sent = rig.requestsTo("GET", "/api/v1/customers");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].rawQuery, "orgId=org-1&search=acme&limit=200");
  EXPECT_EQ(sent[1].rawQuery, "orgId=org-1&limit=200");
}

// The phone is kept left to right, so that in Arabic "+213 555 01 23 44" does not read
// "44 23 01 555 213+" when nothing else in the line sets its direction.
TEST(PlantCustomers, TheSubtitleKeepsThePhoneLeftToRight) {
  struct Case {
    std::optional<std::string> phone;
    std::optional<std::string> taxId;
    std::string subtitle;
  };
  // U+2066 opens a left-to-right isolate and U+2069 closes it. The closing mark comes before the
  // separator, so the tax id part stays outside it, and without a phone neither mark is added.
  for (const Case& c : std::vector<Case>{{"+213 555 01 23 44", std::nullopt, "\u2066+213 555 01 23 44\u2069"},
                                         {"0555", "99", "\u20660555\u2069 · NIF 99"},
                                         {std::nullopt, "99", "NIF 99"},
                                         {std::nullopt, std::nullopt, ""}}) {
    SCOPED_TRACE(c.subtitle);
    app::PlantCustomer customer;
    customer.phone = c.phone;
    customer.taxId = c.taxId;
    EXPECT_EQ(app::customerSubtitle(customer), c.subtitle);
  }
}

TEST(PlantCustomers, CreateSendsTheTrimmedFieldsAndGivesTheId) {
  struct Case {
    const char* name;
    bool confirm;
    std::string phone, taxId;
    std::string body;
  };
  // Bodies are compared as exact text, so the order of the keys counts too. A blank phone or tax
  // id and a false confirm leave their keys out, instead of sending "" or false.
  const std::vector<Case> cases = {
      {"bare", false, " ", "", R"({"orgId":"org-1","name":"ACME"})"},
      {"confirming with phone and tax id", true, " 0555 ", " 99 ",
       R"({"orgId":"org-1","name":"ACME","phone":"0555","taxId":"99","confirmDuplicate":true})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps the recorded requests apart, so exactly one is expected every
    // time.
    PlantRig rig;
    rig.server.on("POST", "/api/v1/customers", LoopbackReply::json(201, R"({"customer": {"id": 42}})"));
    auto api = rig.container().read(app::productionApiProvider);
    EXPECT_EQ(rig.run(api->createCustomer(c.confirm, "  ACME ", c.phone, c.taxId)), "42");
    const auto sent = rig.requestsTo("POST", "/api/v1/customers");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, c.body);
  }
}

TEST(PlantCustomers, ARefusedCreateIsTheHttpFailureWithItsAnswer) {
  PlantRig rig;
  rig.server.on("POST", "/api/v1/customers",
                LoopbackReply::json(409, R"({"error": "possible_duplicate", "matches": [{"id": "c1"}]})"));
  auto api = rig.container().read(app::productionApiProvider);
  // The task's exception comes out of run(). If nothing is thrown, ADD_FAILURE fails the test;
  // another exception type is not caught here and fails it as well.
  try {
    rig.run(api->createCustomer(false, "ACME", "", ""));
    ADD_FAILURE() << "no failure";
  } catch (const fw::HttpException& failure) {
    EXPECT_EQ(failure.statusCode(), 409);
    // This must hold before the next line dereferences the response. The body has to survive in
    // the exception, since the duplicate check needs its error and matches.
    ASSERT_TRUE(failure.response());
    EXPECT_NE(failure.response()->body.find("possible_duplicate"), std::string::npos);
  }
}

TEST(PlantCustomers, AddingACustomerNeedsPlanningManagementOrOrderCreation) {
  struct Case {
    std::vector<std::string> keys;
    bool allowed;
  };
  // Either of the two permissions is enough by itself, while reading the planning is not.
  for (const Case& c : std::vector<Case>{{{}, false},
                                         {{"planning.read"}, false},
                                         {{"planning.manage"}, true},
                                         {{"concrete.requests.create"}, true}}) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    PlantRig rig(c.keys);
    EXPECT_EQ(rig.container().read(app::canAddCustomerProvider), c.allowed);
  }
}

namespace {

// Turns a fixed answer into the task that the question callback must return. The match is taken by
// value, so the coroutine keeps its own copy after the caller's is gone.
fw::Task<std::optional<app::CustomerMatch>> answerWith(std::optional<app::CustomerMatch> match) { co_return match; }

}  // namespace

// The outcome depends on the 409 answer's error and on the reply to the question. Only
// "possible_duplicate" offers creating anyway; "duplicate" offers just its matches, and another
// error counts as a plain failure with no question.
TEST(CustomerCreate, TheDuplicateCheckAsksAndCreatesAnywayOnlyWhenAllowed) {
  // The second match has a numeric id and no label, so it must come through as id "2" with an
  // empty label.
  const std::string possible =
      R"({"error": "possible_duplicate", "matches": [{"id": "c1", "label": "ACME SARL"}, {"id": 2}]})";
  const std::string duplicate = R"({"error": "duplicate", "matches": [{"id": "c1"}]})";
  struct Case {
    const char* name;
    std::vector<LoopbackReply> replies;
    // Three meanings: no value cancels, a match with an empty id asks to create anyway, and a
    // match with an id picks that existing customer.
    std::optional<app::CustomerMatch> answer;
    std::optional<app::CustomerChoice> result;
    std::vector<std::string> bodies;
    std::string asked;  // "" when not asked; else the matches and whether creating anyway is offered
    int created, failed;
  };
  const std::string plain = R"({"orgId":"org-1","name":"ACME"})";
  const std::string confirming = R"({"orgId":"org-1","name":"ACME","confirmDuplicate":true})";
  // A picked match without a label takes the typed name, so "c1" gives the choice {"c1", "ACME"},
  // while a labelled one keeps "ACME SARL". Picking a match sends no second request and does not
  // count as created.
  const std::vector<Case> cases = {
      {"created at once",
       {LoopbackReply::json(201, R"({"customer": {"id": "n1"}})")},
       std::nullopt,
       app::CustomerChoice{"n1", "ACME"},
       {plain},
       "",
       1,
       0},
      {"possible duplicate, created anyway",
       {LoopbackReply::json(409, possible), LoopbackReply::json(201, R"({"customer": {"id": "n2"}})")},
       app::CustomerMatch{"", ""},
       app::CustomerChoice{"n2", "ACME"},
       {plain, confirming},
       "c1:ACME SARL,2: anyway",
       1,
       0},
      {"duplicate, a match used",
       {LoopbackReply::json(409, duplicate)},
       app::CustomerMatch{"c1", ""},
       app::CustomerChoice{"c1", "ACME"},
       {plain},
       "c1: only",
       0,
       0},
      {"possible duplicate, a labelled match used",
       {LoopbackReply::json(409, possible)},
       app::CustomerMatch{"c1", "ACME SARL"},
       app::CustomerChoice{"c1", "ACME SARL"},
       {plain},
       "c1:ACME SARL,2: anyway",
       0,
       0},
      {"possible duplicate, cancelled",
       {LoopbackReply::json(409, possible)},
       std::nullopt,
       std::nullopt,
       {plain},
       "c1:ACME SARL,2: anyway",
       0,
       0},
      {"a server failure",
       {LoopbackReply::json(500, R"({"message": "down"})")},
       std::nullopt,
       std::nullopt,
       {plain},
       "",
       0,
       1},
      {"a conflict of another kind",
       {LoopbackReply::json(409, R"({"error": "locked"})")},
       std::nullopt,
       std::nullopt,
       {plain},
       "",
       0,
       1},
      {"the confirmed create fails",
       {LoopbackReply::json(409, possible), LoopbackReply::json(500, R"({})")},
       app::CustomerMatch{"", ""},
       std::nullopt,
       {plain, confirming},
       "c1:ACME SARL,2: anyway",
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlantRig rig;
    // The replies are given in turn, one per POST, so in the confirming cases the first create
    // gets the 409 and the second gets the 201 or 500.
    rig.server.on("POST", "/api/v1/customers", testsupport::LoopbackServer::sequence(c.replies));
    std::string asked;
    int created = 0, failed = 0;
    const std::optional<app::CustomerMatch> answer = c.answer;
    // The lambdas write to locals by reference, which is sound because run() gives the result
    // before those locals go out of scope.
    const auto result = rig.run(app::createCustomerChecked(
        rig.container().read(app::productionApiProvider), "ACME", "", "",
        [&asked, answer](app::DuplicateQuestion question) {
          // Writes the question down as one string: "c1:ACME SARL", then ",2:" for the unlabelled
          // match, then " anyway", giving "c1:ACME SARL,2: anyway". If the callback never runs,
          // the string stays empty.
          for (const auto& match : question.matches) asked += (asked.empty() ? "" : ",") + match.id + ":" + match.label;
          asked += question.mayCreateAnyway ? " anyway" : " only";
          return answerWith(answer);
        },
        [&] { ++created; }, [&](std::exception_ptr) { ++failed; }));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(created, c.created);
    EXPECT_EQ(failed, c.failed);
    std::vector<std::string> bodies;
    for (const auto& request : rig.requestsTo("POST", "/api/v1/customers")) bodies.push_back(request.body);
    // Comparing the whole list also proves that no extra request went out, and that
    // confirmDuplicate appears only in the second one, after the user agreed.
    EXPECT_EQ(bodies, c.bodies);
  }
}
