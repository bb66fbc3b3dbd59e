// The fix uploader against a loopback server scripted per request, on a manual clock
// and with a random source that always draws the ceiling.
#include <async/run_sync.h>
#include <async/spawn.h>
#include <async/when_all.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>
#include <support/fake_secret_store.h>
#include <support/loopback_server.h>

#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "base/api/kavri_api.h"
#include "base/session/session_storage.h"
#include "data/fixes/fix_queue.h"
#include "data/fixes/gps_uploader.h"
#include "data/fixes/native_fix.h"

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using namespace std::chrono_literals;

namespace {

// Runs the uploader end to end over loopback HTTP: a rig scripts the replies of the batch and
// one-fix endpoints, queues fixes aged against this instant, flushes, and compares the outcome,
// what stays queued and the requests the server saw. The manual clock stands still unless a test
// advances it, so retry times and fix ages can be compared exactly. The whole second matters
// because an HTTP date has no milliseconds: a server date ten seconds behind must give an offset
// of exactly 10000.
constexpr std::int64_t kNow = 1'740'816'930'000;  // 2025-03-01T08:15:30Z, on a whole second
const std::string kBatch = "/api/v1/gps/driver/positions";
const std::string kOne = "/api/v1/gps/driver/position";

// "Sat, 01 Mar 2025 08:15:20 GMT", written without the process locale.
std::string httpDate(std::int64_t epochMs) {
  // Both tables follow the numbering of std::tm, where Sunday and January are 0. The division
  // below drops milliseconds, which loses nothing for times taken at whole seconds from kNow.
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t seconds = epochMs / 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// A larger age gives an older fix. The queue key and the time inside the payload come from the
// same fixAtMs, so they agree.
app::PendingFix fixAged(std::int64_t ageMs) {
  app::NativeFix fix;
  fix.latitude = 36.7;
  fix.longitude = 3.05;
  fix.fixAtMs = kNow - ageMs;
  return app::PendingFix{fix.fixAtMs, fix.toJson()};
}

// Without `accepted` the member is left out of the body, and the uploader has to work the count
// out from the rejections: 500 sent with 2 rejected gives 498.
LoopbackReply rejecting(const Json& rejected, std::optional<int> accepted = std::nullopt) {
  Json body = Json::object();
  if (accepted) body["accepted"] = *accepted;
  body["rejected"] = rejected;
  return LoopbackReply::json(200, body.dump());
}

// The index is Json rather than int so that a case can send a malformed one, such as the string
// "3".
Json reject(Json index, const char* reason) { return Json{{"index", std::move(index)}, {"reason", reason}}; }

// Member order carries the wiring: the store is built on the messenger, so the messenger comes
// first and outlives it. The api and the uploader are made in the constructor body, once the
// server, clock and queue they use exist. The random source captures `this`, so the rig has to
// stay where it was built.
class UploaderRig {
 public:
  UploaderRig() {
    store.values[app::SessionStorage::kAccessToken] = "access-1";
    api = std::make_shared<app::KavriApi>(app::SessionStorage(fw::SecretStorageClient(messenger)),
                                          app::KavriApi::defaultOptions(server.baseUrl()));
    // Returning the upper bound makes each drawn delay predictable, and recording it lets a test
    // see the bounds asked for, or that no draw took place.
    uploader = app::GpsUploader::create(queue, api, clock.clock(), [this](std::int64_t upper) {
      ceilings.push_back(upper);
      return upper;
    });
  }

  // `n` fixes, the newest a minute old, one millisecond apart.
  void queueFixes(int n, std::int64_t newestAgeMs = 60'000) {
    // Three fixes at the default age are 60000, 60001 and 60002 ms old, so the last one pushed is
    // the oldest and goes first in a batch. The assert needs every time to be new to the queue, so
    // a second call must not overlap fixes still queued.
    std::vector<app::PendingFix> fixes;
    for (int i = 0; i < n; ++i) fixes.push_back(fixAged(newestAgeMs + i));
    ASSERT_EQ(fw::runSync(queue->add(fixes)), n);
  }
  app::UploadOutcome flush(bool force = false) { return fw::runSync(uploader->flush(force, "org-1")); }
  int queued() { return fw::runSync(queue->count()); }
  std::vector<Json> bodiesTo(const std::string& path) const {
    std::vector<Json> bodies;
    for (const auto& r : server.requests())
      if (r.method == "POST" && r.path == path) bodies.push_back(Json::parse(r.body));
    return bodies;
  }

  LoopbackServer server;
  engine::Messenger messenger;
  testsupport::FakeSecretStore store{messenger};
  sync_testing::ManualClock clock{kNow};
  std::vector<std::int64_t> ceilings;
  std::shared_ptr<app::KavriApi> api;
  std::shared_ptr<app::MemoryFixQueue> queue = std::make_shared<app::MemoryFixQueue>();
  std::shared_ptr<app::GpsUploader> uploader;
};

app::UploadOutcome outcome(int accepted, int handled, bool paused = false, std::optional<int> refused = std::nullopt,
                           std::optional<std::string> error = std::nullopt, int remaining = 0) {
  return app::UploadOutcome{accepted, handled, paused, refused, std::move(error), remaining};
}

TEST(GpsUploader, OneFlushPerScript) {
  struct Case {
    const char* name;
    int fixes;
    std::vector<LoopbackReply> batchReplies;
    std::vector<LoopbackReply> oneReplies;
    app::UploadOutcome expected;
    std::size_t batchRequests;
    std::size_t oneRequests;
    bool backsOff = false;
    std::int64_t newestAgeMs = 60'000;
  };
  const std::string behind = httpDate(kNow - 10'000);
  // Fixes leave in batches of up to 500, oldest first: 700 fixes with a 400 and then a 200 give
  // 500 dropped and 200 accepted, so 700 handled. Handled counts fixes taken off the queue,
  // accepted or not. 401, 403 and 409 keep the fixes and set no retry time, while a lost answer or
  // a 503 keeps them and backs off. In the second case index 500 lies past the last valid 499 and
  // "3" is no number, so the server's own count of 498 stands.
  const std::vector<Case> cases = {
      {"498 accepted of 500",
       500,
       {rejecting(Json::array({reject(1, "bad_fix"), reject(2, "stale")}))},
       {},
       outcome(498, 500),
       1,
       0},
      {"index 500 and \"3\" ignored",
       500,
       {rejecting(Json::array({reject(500, "in_future"), reject("3", "in_future")}), 498).withHeader("date", behind)},
       {},
       outcome(498, 500),
       1,
       0},
      {"400 drops the batch and goes on",
       700,
       {LoopbackReply::json(400, R"({"error":"bad"})"), LoopbackReply::json(200, R"({"accepted":200})")},
       {},
       outcome(200, 700),
       2,
       0},
      {"401", 10, {LoopbackReply::json(401, "{}")}, {}, outcome(0, 0, false, 401, std::nullopt, 10), 1, 0},
      {"403", 10, {LoopbackReply::json(403, "{}")}, {}, outcome(0, 0, false, 403, std::nullopt, 10), 1, 0},
      {"409", 10, {LoopbackReply::json(409, "{}")}, {}, outcome(0, 0, false, 409, std::nullopt, 10), 1, 0},
      {"every fix tracking_disabled",
       2,
       {rejecting(Json::array({reject(0, "tracking_disabled"), reject(1, "tracking_disabled")}), 0)},
       {},
       outcome(0, 2, true),
       1,
       0},
      {"one batch disabled, the next accepted",
       501,
       {rejecting([] {
          Json all = Json::array();
          // Indexes 0 to 499 cover the whole first batch, so none of it is accepted. The 501st fix
          // goes in a second request, and its acceptance does not clear the pause.
          for (int i = 0; i < 500; ++i) all.push_back(reject(i, "tracking_disabled"));
          return all;
        }()),
        LoopbackReply::json(200, R"({"accepted":1})")},
       {},
       outcome(1, 501, true),
       2,
       0},
      {"no answer", 10, {LoopbackReply::dropped()}, {}, outcome(0, 0, false, std::nullopt, "network", 10), 1, 0, true},
      {"503", 10, {LoopbackReply::json(503, "{}")}, {}, outcome(0, 0, false, std::nullopt, "503", 10), 1, 0, true},
      {"404 sends the same fixes one by one",
       3,
       {LoopbackReply::json(404, "{}")},
       {LoopbackReply::json(201, "{}")},
       outcome(3, 3),
       1,
       3},
      {"one-fix answer accepted false",
       1,
       {LoopbackReply::json(404, "{}")},
       {LoopbackReply::json(200, R"({"accepted":false})")},
       outcome(0, 1, true),
       1,
       1},
      {"legacy 400 of a fix 1 min old is sent again without its time",
       1,
       {LoopbackReply::json(404, "{}")},
       {LoopbackReply::json(400, "{}"), LoopbackReply::json(200, "{}")},
       outcome(1, 1),
       1,
       2},
      {"legacy 400 of a fix 2 min 1 s old is not sent again",
       1,
       {LoopbackReply::json(404, "{}")},
       {LoopbackReply::json(400, "{}")},
       outcome(0, 1),
       1,
       1,
       false,
       121'000},
      {"legacy 403 keeps the fix",
       2,
       {LoopbackReply::json(404, "{}")},
       {LoopbackReply::json(200, "{}"), LoopbackReply::json(403, "{}")},
       outcome(1, 1, false, 403, std::nullopt, 1),
       1,
       2},
  };
  for (const auto& c : cases) {
    // A fresh rig for each case, because the uploader carries its one-fix mode, retry time and
    // clock offset from one flush to the next.
    UploaderRig rig;
    rig.server.on("POST", kBatch, LoopbackServer::sequence(c.batchReplies));
    // The one-by-one case scripts a single 201 for three requests, so it relies on the sequence
    // repeating its last reply.
    if (!c.oneReplies.empty()) rig.server.on("POST", kOne, LoopbackServer::sequence(c.oneReplies));
    rig.queueFixes(c.fixes, c.newestAgeMs);
    const auto got = rig.flush();
    EXPECT_EQ(got, c.expected) << c.name << ": accepted " << got.accepted << ", handled " << got.handled
                               << ", remaining " << got.remaining << ", error " << got.error.value_or("-");
    EXPECT_EQ(rig.queued(), c.expected.remaining) << c.name;
    EXPECT_EQ(rig.bodiesTo(kBatch).size(), c.batchRequests) << c.name;
    EXPECT_EQ(rig.bodiesTo(kOne).size(), c.oneRequests) << c.name;
    EXPECT_EQ(rig.uploader->retryAt().has_value(), c.backsOff) << c.name;
    // Holds even for the case with a late server date and in_future rejections, since neither of
    // those indexes names a fix.
    EXPECT_EQ(rig.uploader->clockOffsetMs(), 0) << c.name;
  }
}

TEST(GpsUploader, BodiesKeepTheirMemberOrder) {
  UploaderRig rig;
  rig.server.on(
      "POST", kBatch,
      LoopbackServer::sequence({LoopbackReply::json(200, R"({"accepted":1})"), LoopbackReply::json(404, "{}")}));
  rig.server.on("POST", kOne, LoopbackReply::json(200, "{}"));
  rig.queueFixes(1);
  rig.flush();
  rig.queueFixes(1, 90'000);
  rig.flush();
  const auto batch = rig.bodiesTo(kBatch);
  ASSERT_EQ(batch.size(), 2u);
  const std::string payload = fixAged(60'000).payload.dump();
  // Compares the raw text, because member order is the point here.
  EXPECT_EQ(rig.server.requests()[0].body, R"({"orgId":"org-1","fixes":[)" + payload + "]}");
  const auto one = rig.bodiesTo(kOne);
  ASSERT_EQ(one.size(), 1u);
  // substr(1) cuts the payload's opening brace, so its members follow orgId in the same object:
  // the one-fix body is the payload with orgId put in front.
  EXPECT_EQ(one[0].dump(), R"({"orgId":"org-1",)" + fixAged(90'000).payload.dump().substr(1));
}

TEST(GpsUploader, After404EveryLaterFlushUsesTheOneFixEndpoint) {
  UploaderRig rig;
  rig.server.on("POST", kBatch, LoopbackReply::json(404, "{}"));
  rig.server.on("POST", kOne, LoopbackReply::json(200, "{}"));
  rig.queueFixes(2);
  rig.flush();
  rig.queueFixes(3, 10'000);
  // The first flush made one batch request and two single ones; this one adds three single ones
  // and no batch, hence 1 and 5 below.
  EXPECT_EQ(rig.flush(), outcome(3, 3));
  EXPECT_EQ(rig.bodiesTo(kBatch).size(), 1u);
  EXPECT_EQ(rig.bodiesTo(kOne).size(), 5u);
  EXPECT_TRUE(rig.uploader->legacy());
}

TEST(GpsUploader, RetryAfterHoldsFlushesBackUnlessForced) {
  UploaderRig rig;
  rig.server.on("POST", kBatch,
                LoopbackServer::sequence({LoopbackReply::json(503, "{}").withHeader("retry-after", "30"),
                                          LoopbackReply::json(200, R"({"accepted":4})")}));
  rig.queueFixes(4);
  EXPECT_EQ(rig.flush().error, std::optional<std::string>("503"));
  EXPECT_EQ(rig.uploader->retryAt(), std::optional<std::int64_t>(kNow + 30'000));
  EXPECT_TRUE(rig.ceilings.empty()) << "the server's delay, no jitter";
  rig.clock.advance(10s);
  // Ten of the thirty seconds have passed, so the flush reports the backoff and leaves the four
  // fixes queued.
  EXPECT_EQ(rig.flush(), outcome(0, 0, false, std::nullopt, "backoff", 4));
  EXPECT_EQ(rig.bodiesTo(kBatch).size(), 1u) << "nothing sent while backing off";
  // The clock has not moved since the refused flush, so only the force flag lets this one through;
  // its success clears the retry time.
  EXPECT_EQ(rig.flush(true), outcome(4, 4));
  EXPECT_EQ(rig.bodiesTo(kBatch).size(), 2u);
  EXPECT_FALSE(rig.uploader->retryAt());
}

TEST(GpsUploader, JitterCeilingsDoubleUpTo120Seconds) {
  UploaderRig rig;
  rig.server.on("POST", kBatch, LoopbackReply::json(500, "{}"));
  rig.queueFixes(1);
  // Forced because the clock stands still: after the first failure a plain flush would stop at the
  // backoff and send nothing. The sixth ceiling would be 128000 by doubling and is cut to 120000.
  for (int i = 0; i < 7; ++i) rig.flush(true);
  EXPECT_EQ(rig.ceilings, (std::vector<std::int64_t>{4'000, 8'000, 16'000, 32'000, 64'000, 120'000, 120'000}));
  EXPECT_EQ(rig.uploader->retryAt(), std::optional<std::int64_t>(kNow + 120'000));
}

TEST(GpsUploader, AFixFromTheFutureIsStampedByTheServersClockOnce) {
  UploaderRig rig;
  const std::string behind = httpDate(kNow - 10'000);
  rig.server.on(
      "POST", kBatch,
      LoopbackServer::sequence({rejecting(Json::array({reject(0, "in_future")}), 1).withHeader("date", behind),
                                LoopbackReply::json(200, R"({"accepted":1})"),
                                rejecting(Json::array({reject(0, "in_future")}), 0).withHeader("date", behind)}));
  rig.queueFixes(2);
  // Handled is 3 for two fixes because the rejected one counts twice: two in the first request,
  // then one again after it was re-queued with a corrected time. Both requests belong to this one
  // flush.
  EXPECT_EQ(rig.flush(), outcome(2, 3));
  EXPECT_EQ(rig.uploader->clockOffsetMs(), 10'000);
  const auto bodies = rig.bodiesTo(kBatch);
  ASSERT_EQ(bodies.size(), 2u);
  // Index 0 of the batch is the older fix, 60001 ms old. The server is 10000 ms behind, so its
  // second sending carries a time 70001 ms before kNow.
  const std::int64_t oldest = kNow - 60'001;
  EXPECT_EQ(bodies[0]["fixes"][0]["fixAt"], app::isoUtcMillis(oldest));
  ASSERT_EQ(bodies[1]["fixes"].size(), 1u) << "the re-queued fix alone";
  EXPECT_EQ(bodies[1]["fixes"][0]["fixAt"], app::isoUtcMillis(oldest - 10'000));

  // Takes the third scripted reply. With the offset already adopted, an in_future rejection no
  // longer re-queues the fix, so it is handled without being accepted.
  rig.queueFixes(1, 5'000);
  EXPECT_EQ(rig.flush(), outcome(0, 1));
  EXPECT_EQ(rig.queued(), 0) << "a later rejection drops the fix";
  EXPECT_EQ(rig.uploader->clockOffsetMs(), 10'000) << "adopted once";
}

TEST(GpsUploader, AdmissionDropsFixesOlderThanADayAndCapsTheQueue) {
  UploaderRig rig;
  // The age limit is inclusive: exactly 86400000 ms is admitted and one millisecond more is not,
  // so two of three count.
  EXPECT_EQ(fw::runSync(rig.uploader->enqueue({fixAged(86'400'001), fixAged(86'400'000), fixAged(1)})), 2);
  std::vector<app::PendingFix> many;
  for (int i = 0; i < 5001; ++i) many.push_back(fixAged(1000 + i));
  // The result counts fixes added before the cap is applied, so it is 5001 although only 5000
  // stay.
  EXPECT_EQ(fw::runSync(rig.uploader->enqueue(many)), 5001);
  EXPECT_EQ(rig.queued(), 5000);
  const auto oldest = fw::runSync(rig.queue->oldest(1));
  // The two earlier fixes and these 5001 make 5003, so three go: the day-old one and those aged
  // 6000 and 5999 ms.
  EXPECT_EQ(oldest[0].fixAt, kNow - 5998) << "the oldest beyond 5000 went first";
}

TEST(GpsUploader, ThreeCallersDuringOneFlushShareItsOutcomeAndRequests) {
  UploaderRig rig;
  // The delay keeps the first flush in flight while the other two callers arrive.
  rig.server.on("POST", kBatch, LoopbackReply::json(200, R"({"accepted":3})").after(50ms));
  rig.queueFixes(3);
  std::vector<app::UploadOutcome> outcomes(3);
  // The uploader is a by-value parameter, so each coroutine frame holds its own reference. The
  // outcomes are written through pointers, which stay valid because the vector is sized beforehand
  // and outlives the wait.
  auto one = [](std::shared_ptr<app::GpsUploader> uploader, bool force, app::UploadOutcome* out) -> fw::Task<void> {
    *out = co_await uploader->flush(force, "org-1");
  };
  std::vector<fw::Task<void>> callers;
  callers.push_back(one(rig.uploader, false, &outcomes[0]));
  // A forced call also joins the running flush instead of starting a second one.
  callers.push_back(one(rig.uploader, true, &outcomes[1]));
  callers.push_back(one(rig.uploader, false, &outcomes[2]));
  fw::runSync(fw::whenAll(std::move(callers)));
  for (const auto& o : outcomes) EXPECT_EQ(o, outcome(3, 3));
  EXPECT_EQ(rig.bodiesTo(kBatch).size(), 1u);
}

}  // namespace
