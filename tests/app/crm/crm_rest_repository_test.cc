// The REST repository of customer relations against a loopback server that records each
// request: what every operation sends, how tolerantly it reads the answers, its fallbacks
// for a missing route, and ids that must stay one path segment.
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/crm/dio_crm_repository.h"

using namespace shared_data;

namespace {

// Milliseconds since the epoch. The repository gets this as its clock, so no result depends on the
// machine's time.
constexpr std::int64_t kRestNow = 1'799'582'400'000;  // 2027-01-10T12:00:00Z

// Builds the REST repository directly on the container's API client and not through the CRM
// providers, so permission checks and the local store play no part in these tests.
std::shared_ptr<app::DioCrmRepository> restOf(DataRig& rig) {
  return std::make_shared<app::DioCrmRepository>(rig.container().read(app::apiProvider), [] { return kRestNow; });
}

// Joins the ids in order, each followed by a comma, so "a,b," checks count, order and content at
// once. The parameter is generic because each list holds a different type; the type only needs a
// text id.
std::string sentIds(const auto& items) {
  std::string ids;
  for (const auto& item : items) ids += item.id + ",";
  return ids;
}

// Turns the outcome of a call into one comparable value: nullopt when no ApiFailure was thrown,
// the HTTP status when there was one, and -1 for a failure without a status, as when no answer
// came. Exceptions of other types pass through and fail the test.
std::optional<int> apiStatusOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const app::ApiFailure& failure) {
    return failure.statusCode().value_or(-1);
  }
  return std::nullopt;
}

}  // namespace

// Runs each operation once and compares the request as raw text, so key order in bodies and
// parameter order in queries are part of the check. Stage moves show it: stage, expectedVersion,
// lostReason is not alphabetical. A lost reason is trimmed, "  price " becoming "price", and a
// blank one is left out of the body.
TEST(DioCrmRepository, EachOperationSendsItsRequest) {
  DataRig rig;
  rig.withoutStore();
  // An empty object is the least an answer can hold; every operation has to read it without
  // throwing, or its case would end before the checks.
  rig.server.on("*", "/api/v1/crm/*", LoopbackReply::json(200, "{}"));
  auto repo = restOf(rig);
  const Json fields = Json::parse(R"({"name": "N", "phone": "0550"})");
  // Only three fields are set. The expected body has these and saveContactPhone as false, so the
  // flag is sent even when untouched while unset texts are omitted.
  app::CrmActivityDraft draft;
  draft.kind = "call";
  draft.summary = "S";
  draft.occurredAt = "2027-01-10T12:00:00.000Z";

  // One row per request: the call, then the method, the path below /api/v1, the raw query and the
  // raw body it must produce.
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string method;
    std::string path;
    std::string query;
    std::string body;
  };
  // Search text is trimmed and percent-encoded as UTF-8, so "  béton " becomes b%C3%A9ton; leads
  // send it as both q and search. Blank text is dropped. An empty organisation id is treated
  // differently by operation: leads and teammates omit it, while clients and the follow-up count
  // send "orgId=". Activities ask for 200 entries although the caller passes 50.
  const std::vector<Case> cases = {
      {"leads", [&] { rig.run(repo->leads(std::string("o1"), std::string("  béton "), std::string("new"))); }, "GET",
       "/crm/leads", "orgId=o1&q=b%C3%A9ton&search=b%C3%A9ton&status=new&pageSize=200&limit=200", ""},
      {"leads blank", [&] { rig.run(repo->leads(std::string(""), std::string("   "), std::nullopt)); }, "GET",
       "/crm/leads", "pageSize=200&limit=200", ""},
      {"leadRecord", [&] { rig.run(repo->leadRecord("l1")); }, "GET", "/crm/leads/l1", "", ""},
      {"createLead", [&] { rig.run(repo->createLead(fields)); }, "POST", "/crm/leads", "",
       R"({"name":"N","phone":"0550"})"},
      {"updateLead",
       [&] {
         // The version is a separate argument and is appended to the changes, after the caller's
         // own keys.
         rig.run(repo->updateLead("l1", Json{{"status", "lost"}}, 3));
       },
       "PATCH", "/crm/leads/l1", "", R"({"status":"lost","expectedVersion":3})"},
      {"convertLead",
       [&] {
         // Converting takes no version argument: the caller puts expectedVersion into the map,
         // which is sent as it is.
         rig.run(repo->convertLead("l1", Json{{"expectedVersion", 2}}));
       },
       "POST", "/crm/leads/l1/convert", "", R"({"expectedVersion":2})"},
      {"clients", [&] { rig.run(repo->clients("", std::string(" acme "))); }, "GET", "/crm/clients",
       "orgId=&search=acme&limit=200", ""},
      {"clientRecord", [&] { rig.run(repo->clientRecord("c1")); }, "GET", "/crm/clients/c1", "", ""},
      {"updateClientContact",
       [&] {
         // Changes to a client's contact details carry no expectedVersion, unlike those to leads,
         // deals and quotes.
         rig.run(repo->updateClientContact("c1", Json{{"phone", "1"}}));
       },
       "PATCH", "/crm/clients/c1", "", R"({"phone":"1"})"},
      {"contacts", [&] { rig.run(repo->contacts(std::string("c1"), std::string(""))); }, "GET", "/crm/contacts",
       "customerId=c1&pageSize=100", ""},
      {"createContact",
       [&] {
         rig.run(repo->createContact(Json{{"fullName", "F"}}));
       },
       "POST", "/crm/contacts", "", R"({"fullName":"F"})"},
      {"updateContact",
       [&] {
         rig.run(repo->updateContact("p1", Json{{"email", "e"}}));
       },
       "PATCH", "/crm/contacts/p1", "", R"({"email":"e"})"},
      {"teammates", [&] { rig.run(repo->teammates(std::string(""))); }, "GET", "/crm/teammates", "", ""},
      {"activities", [&] { rig.run(repo->activities(50, std::string("call"), true, true)); }, "GET", "/crm/activities",
       "kind=call&open=true&named=me&limit=200", ""},
      {"logActivity", [&] { rig.run(repo->logActivity(draft)); }, "POST", "/crm/activities", "",
       R"({"kind":"call","summary":"S","occurredAt":"2027-01-10T12:00:00.000Z","saveContactPhone":false})"},
      {"openFollowUpCount", [&] { rig.run(repo->openFollowUpCount("")); }, "GET", "/crm/activities",
       "orgId=&open=true&limit=1", ""},
      {"deals", [&] { rig.run(repo->deals(std::string("o1"))); }, "GET", "/crm/opportunities",
       "orgId=o1&pageSize=200&limit=200", ""},
      {"pipeline", [&] { rig.run(repo->pipeline(std::nullopt)); }, "GET", "/crm/opportunities",
       "pageSize=200&limit=200", ""},
      {"dealRecord", [&] { rig.run(repo->dealRecord("d1")); }, "GET", "/crm/opportunities/d1", "", ""},
      {"createDeal",
       [&] {
         rig.run(repo->createDeal(Json{{"title", "T"}}));
       },
       "POST", "/crm/opportunities", "", R"({"title":"T"})"},
      {"updateDeal",
       [&] {
         // Version 0 must still be sent. Treating zero as "no version" would drop it from the
         // body.
         rig.run(repo->updateDeal("d1", Json{{"competitor", "X"}}, 0));
       },
       "PATCH", "/crm/opportunities/d1", "", R"({"competitor":"X","expectedVersion":0})"},
      {"moveDealStage", [&] { rig.run(repo->moveDealStage("d1", "lost", 4, std::string("  price "))); }, "POST",
       "/crm/opportunities/d1/stage", "", R"({"stage":"lost","expectedVersion":4,"lostReason":"price"})"},
      {"moveDealStage blank reason", [&] { rig.run(repo->moveDealStage("d1", "won", 4, std::string("  "))); }, "POST",
       "/crm/opportunities/d1/stage", "", R"({"stage":"won","expectedVersion":4})"},
      {"quotes", [&] { rig.run(repo->quotes(std::string("o1"), std::string("sent"))); }, "GET", "/crm/quotations",
       "orgId=o1&status=sent&pageSize=200&limit=200", ""},
      {"quote", [&] { rig.run(repo->quote("q1")); }, "GET", "/crm/quotations/q1", "", ""},
      {"createQuote",
       [&] {
         rig.run(repo->createQuote(Json{{"customerId", "c1"}}));
       },
       "POST", "/crm/quotations", "", R"({"customerId":"c1"})"},
      {"updateQuote",
       [&] {
         rig.run(repo->updateQuote("q1", Json{{"status", "sent"}}, 2));
       },
       "PATCH", "/crm/quotations/q1", "", R"({"status":"sent","expectedVersion":2})"},
      {"createQuoteFromDeal", [&] { rig.run(repo->createQuoteFromDeal("d1")); }, "POST", "/crm/opportunities/d1/quote",
       "", "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is cleared before each call, so the count of one below also proves that the
    // operation makes no extra request.
    rig.server.clearRequests();
    c.call();
    ASSERT_EQ(rig.server.requests().size(), 1u);
    const RecordedRequest& sent = rig.server.requests()[0];
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.path, "/api/v1" + c.path);
    EXPECT_EQ(sent.rawQuery, c.query);
    EXPECT_EQ(sent.body, c.body);
    // The version travels in the body only, and the REST repository sets no idempotency key of its
    // own.
    EXPECT_EQ(sent.header("If-Match"), std::nullopt);
    EXPECT_EQ(sent.header("Idempotency-Key"), std::nullopt);
  }
  // The createLead case was given this very map, so it would show any key added by the repository.
  EXPECT_EQ(fields.dump(), R"({"name":"N","phone":"0550"})") << "the caller's map is not changed";
}

TEST(DioCrmRepository, ReadsListsAndRecordsTolerantly) {
  DataRig rig;
  rig.withoutStore();
  // A bare array instead of an object with a named list. The 3 is not an object and must be
  // skipped without losing its neighbours, and the second user id is a number.
  const std::string bare = R"([{"id": "a", "userId": "u1"}, 3, {"id": "b", "userId": 42}])";
  for (const char* path :
       {"/leads", "/opportunities", "/quotations", "/contacts", "/teammates", "/clients", "/activities"})
    rig.server.on("GET", std::string("/api/v1/crm") + path, LoopbackReply::json(200, bare));
  auto repo = restOf(rig);
  EXPECT_EQ(sentIds(rig.run(repo->leads(std::nullopt, std::nullopt, std::nullopt))), "a,b,");
  EXPECT_EQ(sentIds(rig.run(repo->deals(std::nullopt))), "a,b,");
  EXPECT_EQ(sentIds(rig.run(repo->quotes(std::nullopt, std::nullopt))), "a,b,");
  EXPECT_EQ(sentIds(rig.run(repo->contacts(std::nullopt, std::nullopt))), "a,b,");
  // A teammate's id comes from userId and not from id, hence "u1" here where the other lists give
  // "a".
  EXPECT_EQ(sentIds(rig.run(repo->teammates(std::nullopt))), "u1,42,") << "a numeric user id as its text";
  // Clients and activities do not accept a bare array: the same answer reads as an empty list.
  EXPECT_TRUE(rig.run(repo->clients("o1", std::nullopt)).empty());
  EXPECT_TRUE(rig.run(repo->activities(200)).empty());

  DataRig keyed;
  keyed.withoutStore();
  // Only the second entry has a usable userId. An entry without one, or with null, is dropped, so
  // one teammate remains.
  keyed.server.on("GET", "/api/v1/crm/teammates",
                  LoopbackReply::json(200, R"({"teammates": [{"name": "No id"}, {"userId": "u2", "name": "Sara"},
                                                {"userId": null}]})"));
  // The first key holds an object and not a list, so reading has to go on to "deals".
  keyed.server.on("GET", "/api/v1/crm/opportunities", LoopbackReply::json(200, R"({"opportunities": {"id": "x"},
                                                        "deals": [{"id": "d"}]})"));
  // Two answers for two calls, in this order: 3.9 is cut down to 3, and the text "3" is not a
  // number and counts as 0.
  keyed.server.on("GET", "/api/v1/crm/activities",
                  testsupport::LoopbackServer::sequence({
                      LoopbackReply::json(200, R"({"total": 3.9})"),
                      LoopbackReply::json(200, R"({"total": "3"})"),
                  }));
  auto other = restOf(keyed);
  const auto teammates = keyed.run(other->teammates(std::string("o1")));
  ASSERT_EQ(teammates.size(), 1u);
  EXPECT_EQ(teammates[0].fullName, "Sara");
  EXPECT_FALSE(teammates[0].isPrimary);
  EXPECT_EQ(sentIds(keyed.run(other->deals(std::nullopt))), "d,") << "the first key that holds a list";
  EXPECT_EQ(keyed.run(other->openFollowUpCount("o1")), 3);
  EXPECT_EQ(keyed.run(other->openFollowUpCount("o1")), 0);
}

// Covers the shapes an answer may take for quotes, pipelines and records, and which part wins when
// several are present.
TEST(DioCrmRepository, QuotesPipelinesAndRecords) {
  struct QuoteCase {
    const char* answer;
    std::string id;
    std::size_t lines;
  };
  // An object is read under "quotation"; under "quote" only a list is taken, and its first element
  // is used. Lines beside the quotation win over those inside it: the fourth-named quote "q4" has
  // one line of its own but ends with the two outer ones, the empty object included. An answer
  // that is no object gives a blank quote.
  const std::vector<QuoteCase> quotes = {
      {R"({"quote": {"id": "q1"}})", "", 0},
      {R"({"quote": [{"id": "q2"}, {"id": "q3"}]})", "q2", 0},
      {R"({"quotation": {"id": "q4", "lines": [{"description": "own"}]}, "lines": [{"description": "a"}, {}]})", "q4",
       2},
      {R"(["not an object"])", "", 0},
  };
  for (const QuoteCase& c : quotes) {
    SCOPED_TRACE(c.answer);
    DataRig rig;
    rig.withoutStore();
    rig.server.on("GET", "/api/v1/crm/quotations/q", LoopbackReply::json(200, c.answer));
    const app::CrmQuote quote = rig.run(restOf(rig)->quote("q"));
    EXPECT_EQ(quote.id, c.id);
    EXPECT_EQ(quote.lines.size(), c.lines);
  }

  struct PipelineCase {
    const char* answer;
    std::size_t stages;
    std::int64_t openCount;
  };
  // Totals may be nested with their own stages (openCount 2) or flat (3). Buckets serve as stages
  // only when there is no "stages" list; an empty one still wins and gives 0. Without a pipeline
  // it is computed from the deals, also from a bare array: 5 stages whatever the deals are, and a
  // won deal is not open, so one prospect and one won deal give an openCount of 1.
  const std::vector<PipelineCase> pipelines = {
      {R"({"pipeline": {}, "totals": {"stages": [{"stage": "won"}], "totals": {"openCount": 2}}})", 1, 2},
      {R"({"pipeline": {}, "totals": {"openCount": 3, "staleCount": 1}})", 0, 3},
      {R"({"pipeline": {"buckets": [{"stage": "a"}, {"stage": "b"}], "totals": {"openCount": 7}}})", 2, 7},
      {R"({"pipeline": {"stages": [], "buckets": [{"stage": "a"}]}})", 0, 0},
      {R"({"opportunities": [{"stage": "prospect", "expectedAmount": 5}, {"stage": "won"}]})", 5, 1},
      {R"([{"stage": "prospect"}])", 5, 1},
  };
  for (const PipelineCase& c : pipelines) {
    SCOPED_TRACE(c.answer);
    DataRig rig;
    rig.withoutStore();
    rig.server.on("GET", "/api/v1/crm/opportunities", LoopbackReply::json(200, c.answer));
    const app::CrmPipeline pipeline = rig.run(restOf(rig)->pipeline(std::string("o1")));
    EXPECT_EQ(pipeline.stages.size(), c.stages);
    EXPECT_EQ(pipeline.totals.openCount, c.openCount);
  }

  DataRig rig;
  rig.withoutStore();
  // The deal comes as a list of one, and its first element is used. The total is text and reads as
  // 0, while the numeric volume 8 is kept. The "timeline" entries become the record's log.
  rig.server.on("GET", "/api/v1/crm/opportunities/d1",
                LoopbackReply::json(200, R"({"deal": [{"id": "d1", "title": "T"}], "linesTotal": "12",
                                            "linesVolume": 8, "lines": [{"label": "B25"}],
                                            "quotes": [{"id": "q"}], "timeline": [{"id": "a"}]})"));
  // The client is found under "account" here, again as a list of one, next to a lead given as a
  // plain object.
  rig.server.on("GET", "/api/v1/crm/opportunities/d2",
                LoopbackReply::json(200, R"({"opportunity": {"id": "d2"}, "account": [{"id": "c9"}],
                                            "lead": {"id": "l1"}})"));
  // The converted lead comes under "leads" and as a list; the client is a list as well.
  rig.server.on("POST", "/api/v1/crm/leads/l1/convert",
                LoopbackReply::json(200, R"({"leads": [{"id": "l1", "status": "qualified"}],
                                            "client": [{"id": "c1", "name": "New"}], "deal": {"id": "x"}})"));
  rig.server.on("GET", "/api/v1/crm/clients/c1",
                LoopbackReply::json(200, R"({"client": {"id": "c1"}, "activities": [{"id": "a"}],
                                            "changes": [{"id": "ch"}]})"));
  auto repo = restOf(rig);
  const app::CrmDealRecord first = rig.run(repo->dealRecord("d1"));
  EXPECT_EQ(first.deal.title, "T");
  // A client or lead that the answer lacks stays unset, so callers must check before using it.
  EXPECT_FALSE(first.client);
  EXPECT_FALSE(first.lead);
  EXPECT_EQ(first.linesTotal, 0.0);
  EXPECT_EQ(first.linesVolume, 8.0);
  EXPECT_EQ(first.lines.size(), 1u);
  EXPECT_EQ(first.quotes.size(), 1u);
  EXPECT_EQ(first.log.size(), 1u);
  const app::CrmDealRecord second = rig.run(repo->dealRecord("d2"));
  ASSERT_TRUE(second.client);
  EXPECT_EQ(second.client->id, "c9");
  ASSERT_TRUE(second.lead);
  EXPECT_EQ(second.lead->id, "l1");
  const app::CrmConversion conversion = rig.run(repo->convertLead("l1", Json::object()));
  EXPECT_EQ(conversion.lead.status, "qualified") << "as the server sent it";
  EXPECT_EQ(conversion.client.name, "New");
  const app::CrmClientRecord record = rig.run(repo->clientRecord("c1"));
  // A record read over REST is marked as online, and "activities" fills its log just as "timeline"
  // does for the deal.
  EXPECT_TRUE(record.online);
  EXPECT_EQ(record.log.size(), 1u);
  EXPECT_EQ(record.changes.size(), 1u);
}

// Some servers lack the routes for moving a stage and for quoting a deal, and the repository then
// uses a more general route. The test fixes which failures count as a missing route.
TEST(DioCrmRepository, MissingRoutesFallBackOnce) {
  struct Case {
    const char* name;
    int status;
    std::optional<int> failure;
    std::size_t fallbacks;
  };
  // Only 404 and 405 lead to the fallback. A conflict (409) or a server error (500) must reach the
  // caller unchanged, since a second write after it could get round the refusal or repeat work
  // already done.
  const std::vector<Case> cases = {
      {"405", 405, std::nullopt, 1},
      {"404", 404, std::nullopt, 1},
      {"409", 409, 409, 0},
      {"500", 500, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRig rig;
    rig.withoutStore();
    rig.server.on("POST", "/api/v1/crm/opportunities/d1/stage", LoopbackReply::json(c.status, R"({"error": "x"})"));
    rig.server.on("PATCH", "/api/v1/crm/opportunities/d1",
                  LoopbackReply::json(200, R"({"opportunity": {"id": "d1", "stage": "won"}})"));
    rig.server.on("POST", "/api/v1/crm/opportunities/d1/quote", LoopbackReply::json(c.status, "{}"));
    rig.server.on("POST", "/api/v1/crm/quotations", LoopbackReply::json(200, R"({"quotation": {"id": "q9"}})"));
    auto repo = restOf(rig);
    // The inner check runs only if the call returns. For 409 and 500 the exception leaves first,
    // and its status is what gets compared.
    EXPECT_EQ(apiStatusOf([&] { EXPECT_EQ(rig.run(repo->moveDealStage("d1", "won", 2, std::nullopt)).stage, "won"); }),
              c.failure);
    EXPECT_EQ(apiStatusOf([&] { EXPECT_EQ(rig.run(repo->createQuoteFromDeal("d1")).id, "q9"); }), c.failure);
    const auto patches = rig.requestsTo("PATCH", "/api/v1/crm/opportunities/d1");
    ASSERT_EQ(patches.size(), c.fallbacks);
    ASSERT_EQ(rig.requestsTo("POST", "/api/v1/crm/quotations").size(), c.fallbacks);
    if (c.fallbacks) {
      // The fallback repeats the body of the first request, so expectedVersion still protects
      // against overwriting a newer change.
      EXPECT_EQ(patches[0].body, rig.requestsTo("POST", "/api/v1/crm/opportunities/d1/stage")[0].body);
      // The general route does not have the deal in its path, so the body must name it.
      EXPECT_EQ(rig.requestsTo("POST", "/api/v1/crm/quotations")[0].body, R"({"opportunityId":"d1"})");
    }
  }

  DataRig offline;
  // The rig is taken offline before the repository is made, so the call gets no answer at all; -1
  // tells this apart from a refusal with a status.
  offline.goOffline();
  offline.withoutStore();
  auto repo = restOf(offline);
  EXPECT_EQ(apiStatusOf([&] { offline.run(repo->moveDealStage("d1", "won", 2, std::nullopt)); }), -1)
      << "no answer: an ApiFailure without a status, and no second request";
}

// Ids go into the path, so one holding a slash or a question mark could otherwise reach another
// route. Each operation that takes an id is tried with ids to refuse and with one to encode.
TEST(DioCrmRepository, IdsStayOnePathSegment) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("*", "/api/v1/crm/*", LoopbackReply::json(200, "{}"));
  auto repo = restOf(rig);
  using Call = std::function<void(const std::string&)>;
  // The maps and versions are fillers; only the path matters here. The first part of each pair is
  // the text expected just before the id.
  const std::vector<std::pair<std::string, Call>> operations = {
      {"/leads/", [&](const std::string& id) { rig.run(repo->leadRecord(id)); }},
      {"/leads/", [&](const std::string& id) { rig.run(repo->updateLead(id, Json::object(), 1)); }},
      {"/leads/", [&](const std::string& id) { rig.run(repo->convertLead(id, Json::object())); }},
      {"/clients/", [&](const std::string& id) { rig.run(repo->clientRecord(id)); }},
      {"/clients/", [&](const std::string& id) { rig.run(repo->updateClientContact(id, Json::object())); }},
      {"/contacts/", [&](const std::string& id) { rig.run(repo->updateContact(id, Json::object())); }},
      {"/opportunities/", [&](const std::string& id) { rig.run(repo->dealRecord(id)); }},
      {"/opportunities/", [&](const std::string& id) { rig.run(repo->updateDeal(id, Json::object(), 1)); }},
      {"/opportunities/", [&](const std::string& id) { rig.run(repo->moveDealStage(id, "won", 1, std::nullopt)); }},
      {"/opportunities/", [&](const std::string& id) { rig.run(repo->createQuoteFromDeal(id)); }},
      {"/quotations/", [&](const std::string& id) { rig.run(repo->quote(id)); }},
      {"/quotations/", [&](const std::string& id) { rig.run(repo->updateQuote(id, Json::object(), 1)); }},
  };
  for (const auto& [prefix, call] : operations) {
    SCOPED_TRACE(prefix);
    // These cannot be made harmless by encoding. An empty id would leave the path of the
    // collection, and "." and ".." are dot segments that URL handling may resolve away, so the
    // call must throw before anything is sent.
    for (const std::string refused : {"", ".", ".."}) {
      rig.server.clearRequests();
      EXPECT_THROW(call(refused), std::invalid_argument);
      EXPECT_TRUE(rig.server.requests().empty());
    }
    rig.server.clearRequests();
    // Dots inside a longer segment may stay, but the slash becomes %2F, the question mark %3F, the
    // equals sign %3D and the hash %23.
    call("x/../../admin?a=1#f");
    ASSERT_FALSE(rig.server.requests().empty());
    for (const RecordedRequest& sent : rig.server.requests()) {
      const std::string expected = "/api/v1/crm" + prefix + "x%2F..%2F..%2Fadmin%3Fa%3D1%23f";
      // Only the start of the path is compared, since some operations add a suffix such as
      // /convert or /stage after the id.
      EXPECT_EQ(sent.path.substr(0, expected.size()), expected);
      // An empty query shows that "?a=1" stayed part of the id.
      EXPECT_EQ(sent.rawQuery, "");
    }
  }
}
