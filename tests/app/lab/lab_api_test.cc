// The lab client against a loopback server: the organisation query, the bodies and
// headers of its writes, the samples' total, and every failure as one LabFailure.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <support/loopback_server.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/api/failure_kind.h"
#include "data/lab/lab_failure.h"
#include "data/lab/lab_providers.h"
#include "data/orgs/org_providers.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

class LabApiTest : public ::testing::Test {
 protected:
  // Tokens are stored before a test makes its client, so the requests are made as a signed-in
  // user.
  void SetUp() override { h_.storeTokens(); }

  // The override is added before the container is asked for, because the provider is read on the
  // very next line. An empty orgId stands for a user without an organisation.
  std::shared_ptr<app::LabApi> api(std::optional<std::string> orgId) {
    h_.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::move(orgId)));
    return h_.container().read(app::labApiProvider);
  }
  template <class T>
  T run(fw::Task<T> task) {
    return fw::runSync(std::move(task));
  }
  // Leaves out the requests for the user's own profile, which are not made by the calls under
  // test. The tests below index this list by the order of their calls, and one extra entry would
  // shift them all.
  std::vector<RecordedRequest> sent() {
    std::vector<RecordedRequest> ours;
    for (const auto& r : h_.server.requests())
      if (r.path != "/api/v1/me") ours.push_back(r);
    return ours;
  }
  // Runs a call that must fail and gives its LabFailure back. In the two wrong cases it marks the
  // test as failed and returns an empty LabFailure, so that the caller can go on; the mark is
  // needed, since an empty failure would pass checks that expect no status and no message.
  app::LabFailure failureOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const app::LabFailure& failure) {
      return failure;
    } catch (const std::exception& other) {
      ADD_FAILURE() << "not a LabFailure: " << other.what();
    }
    ADD_FAILURE() << "no failure";
    return {};
  }

  apptest::AuthHarness h_;
};

// The id and the time are fixed, so two calls give equal drafts. The tests use that to compare a
// sent body or key with a newly made draft.
app::SampleDraft sampleDraft() {
  app::SampleDraft draft;
  draft.id = "3f6c2a1e-0000-4000-8000-000000000001";
  draft.tripId = "t1";
  draft.sampledAt = Glib::DateTime::create_utc(2026, 3, 31, 8, 0, 0);
  return draft;
}

TEST_F(LabApiTest, WithoutAnOrganisationNoOrgIdAtAll) {
  // An empty object is a valid answer to all the calls below, so none of them fails for want of a
  // field.
  h_.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  auto lab = api(std::nullopt);
  run(lab->due("2026-03-31"));
  run(lab->samples("2026-03-01", "2026-03-31"));
  run(lab->qualityStatus());
  run(lab->createSample(sampleDraft()));
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].rawQuery, "date=2026-03-31");
  // The limit of 50 is added by the client; the call passes only the two dates.
  EXPECT_EQ(requests[1].rawQuery, "from=2026-03-01&to=2026-03-31&limit=50");
  EXPECT_EQ(requests[2].path, "/api/v1/production/quality-status");
  EXPECT_EQ(requests[2].rawQuery, "");
  // The draft's JSON goes out exactly as it is: without an organisation no orgId is appended, not
  // even a null.
  EXPECT_EQ(requests[3].body, sampleDraft().toJson().dump());
}

TEST_F(LabApiTest, EachRequestWithTheOrganisation) {
  h_.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  // The blank in the id shows the encoding: it becomes "+" in a query string and stays a blank in
  // a JSON body.
  auto lab = api(std::string("org 1"));
  run(lab->due("2026-03-31"));
  run(lab->qualityStatus());
  run(lab->createSample(sampleDraft()));
  // The slash in the id must be escaped in the path as %2F; left as it is, it would split the id
  // into two segments. 4 is the expected version and 31.5 the strength, with load and mass left
  // out.
  run(lab->recordSpecimen("sp/1", 4, std::nullopt, std::nullopt, 31.5));
  // The flag chooses between released and held. A reason of blanks counts as none and is left out
  // of the body, while " slump " is sent trimmed.
  run(lab->releaseTrip("t1", false, std::string("   ")));
  run(lab->releaseTrip("t1", true, std::string(" slump ")));
  // The notes follow the same rule as the reason above: blanks alone are dropped, and the override
  // reason is trimmed.
  run(lab->confirmTrip("t1", std::string("  "), " pump jam on site ", 7.5));
  run(lab->batchRecord("t1"));
  run(lab->saveBatchWeights("t1", Json::array({{{"materialId", "c"}, {"actualKg", 350}}})));
  const auto r = sent();
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(r[0].rawQuery, "orgId=org+1&date=2026-03-31");
  EXPECT_EQ(r[1].rawQuery, "orgId=org+1");
  // The sample's own id serves as the idempotency key, so no second value has to be kept beside
  // the draft.
  EXPECT_EQ(r[2].header("Idempotency-Key"), sampleDraft().id);
  const Json created = Json::parse(r[2].body);
  // The JSON type keeps the order of insertion, so back() is the field added last: the client
  // appends orgId after the draft's own fields.
  EXPECT_EQ(created.back(), "org 1");
  EXPECT_EQ(std::prev(created.end()).key(), "orgId");
  EXPECT_EQ(created["id"], sampleDraft().id);
  // A strength alone: the time of the test and the version besides.
  EXPECT_EQ(r[3].method, "PATCH");
  EXPECT_EQ(r[3].path, "/api/v1/lab/specimens/sp%2F1");
  const Json specimen = Json::parse(r[3].body);
  std::vector<std::string> keys;
  for (auto it = specimen.begin(); it != specimen.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"testedAt", "strengthMpa", "expectedVersion"}));
  // The client takes the time of the test itself, so the value can't be foreseen. The check is on
  // its form, a UTC time ending in Z.
  EXPECT_TRUE(specimen["testedAt"].get<std::string>().ends_with("Z"));
  // This write relies on expectedVersion in its body and carries no key, unlike the creation of a
  // sample.
  EXPECT_EQ(r[3].header("Idempotency-Key"), std::nullopt);
  EXPECT_EQ(r[4].path, "/api/v1/concrete-trips/t1/release");
  EXPECT_EQ(r[4].body, R"({"status":"released"})");
  EXPECT_EQ(r[5].body, R"({"status":"held","reason":"slump"})");
  EXPECT_EQ(r[6].body, R"({"deliveredVolumeM3":7.5,"timeLimitOverrideReason":"pump jam on site"})");
  EXPECT_EQ(r[7].path, "/api/v1/concrete-trips/t1/batch-record");
  EXPECT_EQ(r[8].method, "PUT");
  EXPECT_EQ(r[8].body, R"({"source":"manual","lines":[{"materialId":"c","actualKg":350}]})");
}

TEST_F(LabApiTest, OneFormOneKeyAndOneId) {
  h_.server.on("POST", "/api/v1/lab/samples", LoopbackReply::json(500, "{}"));
  h_.server.on("POST", "/api/v1/concrete-trips/t1/outcome", LoopbackReply::json(200, R"({"nc": {"opened": true}})"));
  auto lab = api(std::string("org-1"));
  const app::SampleDraft draft = sampleDraft();
  // The same draft is sent twice and refused with 500 both times. Key and id both come from the
  // draft, so trying again changes neither.
  for (int i = 0; i < 2; ++i) failureOf([&] { run(lab->createSample(draft)); });
  app::OutcomeDraft outcome;
  // Here the key is an argument, so the caller decides when two tries are the same write. The
  // untouched draft sends the outcome alone, delivered, with no empty fields beside it.
  const app::OutcomeResult result = run(lab->recordOutcome("t1", outcome, "key-1"));
  EXPECT_TRUE(result.nc.opened);
  const auto r = sent();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].header("Idempotency-Key"), r[1].header("Idempotency-Key"));
  EXPECT_EQ(Json::parse(r[0].body)["id"], Json::parse(r[1].body)["id"]);
  EXPECT_EQ(r[2].header("Idempotency-Key"), "key-1");
  EXPECT_EQ(r[2].body, R"({"outcome":"delivered"})");
}

TEST_F(LabApiTest, TheSamplesTotal) {
  // Without a usable total the client counts the samples it has read: of four entries the bare 7
  // is dropped, which leaves 3. A null total counts as absent, and 41.9 is cut to 41. A samples
  // value that is no list gives an empty page, but a total given as text makes the call fail.
  struct Case {
    const char* answer;
    std::optional<std::int64_t> total;  // none: the call fails
    std::size_t count;
  };
  const std::vector<Case> cases = {
      {R"({"samples": [{"id": "a"}, {"id": "b"}, 7, {"id": "c"}]})", 3, 3},
      {R"({"samples": [{"id": "a"}], "total": null})", 1, 1},
      {R"({"samples": [{"id": "a"}], "total": 41.9})", 41, 1},
      {R"({"samples": {"id": "a"}, "total": 0})", 0, 0},
      {R"({"samples": [], "total": "12"})", std::nullopt, 0},
  };
  // The route is registered once and reads this string at each request, so a case changes the
  // answer by assigning to it. The handler shares ownership of it.
  auto reply = std::make_shared<std::string>();
  h_.server.on("GET", "/api/v1/lab/samples",
               [reply](const RecordedRequest&) { return LoopbackReply::json(200, *reply); });
  auto lab = api(std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    *reply = c.answer;
    if (!c.total) {
      const app::LabFailure failure = failureOf([&] { run(lab->samples("a", "b")); });
      // The server answered 200, but the failure lies in reading the body, so the status is not
      // passed on as though the server had refused.
      EXPECT_EQ(failure.status, std::nullopt);
      EXPECT_EQ(failure.message, std::nullopt);
      continue;
    }
    const app::LabSamplesPage page = run(lab->samples("a", "b"));
    EXPECT_EQ(page.total, *c.total);
    EXPECT_EQ(page.samples.size(), c.count);
  }
}

TEST_F(LabApiTest, EveryFailureIsOneLabFailure) {
  // message and error are what the failure carries, shown is what the user reads. An empty message
  // falls back to the code, 104.6 minutes are cut to 104, and minutes given as text or as a list
  // are ignored. A body that is no JSON object leaves the status alone.
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::optional<int> status;
    std::optional<std::string> message, error;
    std::optional<std::int64_t> limit, elapsed;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"over the time limit",
       LoopbackReply::json(409, R"({"error":"time_limit_exceeded","limitMinutes":90,"elapsedMinutes":104.6})"), 409,
       "time_limit_exceeded", "time_limit_exceeded", 90, 104, "Could not save. Try again."},
      {"an empty message beside a code", LoopbackReply::json(422, R"({"message":"","error":"invalid_volume"})"), 422,
       "invalid_volume", "invalid_volume", std::nullopt, std::nullopt, "Could not save. Try again."},
      {"a sentence", LoopbackReply::json(422, R"({"message":"The load is held by quality"})"), 422,
       "The load is held by quality", std::nullopt, std::nullopt, std::nullopt, "The load is held by quality"},
      {"minutes as texts", LoopbackReply::json(409, R"({"limitMinutes":"90","elapsedMinutes":[104]})"), 409,
       std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Could not save. Try again."},
      {"a text body", LoopbackReply::text(502, "Bad gateway"), 502, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, "Could not save. Try again."},
      {"a list body", LoopbackReply::json(400, R"(["error"])"), 400, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, "Could not save. Try again."},
      {"no answer at all", LoopbackReply::dropped(), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, "Could not save. Try again."},
  };
  auto reply = std::make_shared<LoopbackReply>();
  h_.server.on("POST", "/api/v1/concrete-trips/t1/confirm", [reply](const RecordedRequest&) { return *reply; });
  auto lab = api(std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *reply = c.reply;
    // Kept as an exception_ptr because the same failure is read twice below, once for its fields
    // and once for the sentence to show.
    std::exception_ptr raised;
    try {
      run(lab->confirmTrip("t1", std::nullopt, "because", 8));
    } catch (...) {
      raised = std::current_exception();
    }
    ASSERT_TRUE(raised);
    const auto failure = app::failureAs<app::LabFailure>(raised);
    ASSERT_TRUE(failure) << "not a LabFailure";
    EXPECT_EQ(failure->status, c.status);
    EXPECT_EQ(failure->message, c.message);
    EXPECT_EQ(failure->error, c.error);
    EXPECT_EQ(failure->limitMinutes, c.limit);
    EXPECT_EQ(failure->elapsedMinutes, c.elapsed);
    // labMessageOf gives nothing when the message is missing or is only a code; the caller then
    // supplies the generic text, as value_or does here.
    EXPECT_EQ(app::labMessageOf(raised).value_or("Could not save. Try again."), c.shown);
  }
}

TEST(LabFailureFrom, FailuresOutsideAnAnswer) {
  // An error raised before any answer has no status and no sentence. The text inside the
  // exception, "no connection", must not reach the user as a message.
  const fw::HttpException timeout(fw::HttpErrorKind::connectionTimeout, "no connection",
                                  fw::HttpRequest::get("/lab/due"));
  const app::LabFailure fromTimeout = app::LabFailure::from(std::make_exception_ptr(timeout));
  EXPECT_EQ(fromTimeout.status, std::nullopt);
  EXPECT_EQ(fromTimeout.message, std::nullopt);
  EXPECT_EQ(app::labMessageOf(std::make_exception_ptr(timeout)), std::nullopt);
  const app::LabFailure fromOther = app::LabFailure::from(std::make_exception_ptr(std::logic_error("store closed")));
  // Even an error that has nothing to do with a request becomes a LabFailure, with its fields
  // absent and written as null.
  EXPECT_EQ(fromOther.text(), "LabFailure(null null: null)");
  app::LabFailure known;
  known.status = 404;
  // A failure that is already a LabFailure passes through with its status, so converting twice
  // loses nothing.
  EXPECT_EQ(app::LabFailure::from(std::make_exception_ptr(known)).status, 404);
}

}  // namespace
