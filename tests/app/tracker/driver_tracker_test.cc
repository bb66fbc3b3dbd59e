// The driver tracker in a container wired as the root wires it: its starts, the fold of
// the upload outcomes, the intake of fixes, the sign-out and sign-in, and the saved choice
// that belongs to one user.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/tracker/tracker_rig.h"
#include "base/session/session_storage.h"
#include "features/privacy/tracking_consent_flow.h"

using app::TrackingPhase;
using testsupport::LoopbackReply;
using tracker_testing::TrackerRig;
using namespace std::chrono_literals;

namespace {

// A day in milliseconds, 24 × 60 × 60 × 1000. It is the age limit the intake cases probe from both
// sides: a fix of exactly this age is still sent, one that is 1 ms older is not.
constexpr std::int64_t kDayMs = 86'400'000;

// Reads the secret store behind the rig, not the tracker's state, so a test can tell a choice that
// was written from one that is only held in memory. The cases below expect "<absent>" where
// nothing was saved.
std::string savedChoice(const TrackerRig& rig) { return rig.value(app::SessionStorage::kDriverTracking); }

// A success status that accepts no fix. The tracker has to look into the body to tell this from a
// delivery, and the fold below expects it to give the reason "paused", not an error code.
LoopbackReply allDisabled() {
  return LoopbackReply::json(200, R"({"accepted":0,"rejected":[{"index":0,"reason":"tracking_disabled"}]})");
}

// The reason follows a different rule from the other fields: leaving it out clears it, while
// leaving out a count keeps the count. Code that changes something else and wants to keep the
// reason must pass it on through withReason(), as the second expectation does. Passing an empty
// reason explicitly gives the same result as leaving it out.
TEST(DriverTrackingState, CopyWithClearsTheReasonUnlessItIsPassed) {
  app::DriverTrackingState state;
  state.reason = "503";
  state.sent = 4;
  EXPECT_EQ(state.copyWith({.queued = 2}).reason, std::nullopt);
  EXPECT_EQ(state.copyWith({.queued = 2, .reason = app::withReason(state.reason)}).reason,
            std::optional<std::string>("503"));
  EXPECT_EQ(state.copyWith({.reason = app::withReason(std::nullopt)}).reason, std::nullopt);
  EXPECT_EQ(state.copyWith({.queued = 2}).sent, 4) << "what is left out stays";
}

// Each case gets a rig of its own, may start sharing, then queues one fix before each flush and
// compares the reason after every flush. Phase, saved choice, server reports, timer and counts are
// compared once, after the last flush.
TEST(DriverTracker, TheFoldOfEachOutcomeByPhase) {
  struct Case {
    const char* name;
    // Whether start() runs first. Otherwise the phase is still off when the outcome arrives, and
    // the tracker must neither report to the server nor save anything.
    bool sharing;
    // Used up one per positions request; after the last one the rig accepts every fix. The
    // back-off case depends on this: it has one 503 for two flushes, so had the second flush sent
    // a request, the fixes would have been accepted and the queue would not stand at 2.
    std::vector<LoopbackReply> replies;
    // The reason after each flush; one fix is queued before each.
    std::vector<std::optional<std::string>> reasons;
    TrackingPhase phase;
    bool wanted;
    std::string saved;
    // What the server was told, in order. A start gives true; a refusal while sharing adds false,
    // since it also ends the sharing.
    std::vector<bool> reports;
    bool retryTimer;
    int sent;
    int queued;
  };
  // A 403 ends the sharing for good: wanted turns false, "0" is saved and no retry is planned. A
  // 503 or a lost connection is temporary: the phase and the saved "1" stay and a timer is set. In
  // all of these the fix that was not taken remains queued.
  const std::vector<Case> cases = {
      {"refused while sharing",
       true,
       {LoopbackReply::json(403, "{}")},
       {"403"},
       TrackingPhase::refused,
       false,
       "0",
       {true, false},
       false,
       0,
       1},
      {"refused in another phase",
       false,
       {LoopbackReply::json(403, "{}")},
       {"403"},
       TrackingPhase::refused,
       false,
       "<absent>",
       {},
       false,
       0,
       1},
      {"back-off keeps the reason and the one timer",
       true,
       {LoopbackReply::json(503, "{}").withHeader("retry-after", "30")},
       {"503", "503"},
       TrackingPhase::sharing,
       true,
       "1",
       {true},
       true,
       0,
       2},
      {"no answer",
       true,
       {LoopbackReply::dropped()},
       {"network"},
       TrackingPhase::sharing,
       true,
       "1",
       {true},
       true,
       0,
       1},
      {"an error in another phase keeps the reason",
       false,
       {LoopbackReply::json(500, "{}")},
       {std::nullopt},
       TrackingPhase::off,
       false,
       "<absent>",
       {},
       false,
       0,
       1},
      {"paused, then one accepted fix clears it",
       true,
       {allDisabled(), LoopbackReply::json(200, R"({"accepted":1})")},
       {"paused", std::nullopt},
       TrackingPhase::sharing,
       true,
       "1",
       {true},
       false,
       1,
       0},
  };
  for (const auto& c : cases) {
    TrackerRig rig;
    rig.signIn();
    if (c.sharing) ASSERT_TRUE(rig.drive(rig.tracker()->start())) << c.name;
    // Set only after the start, so that a flush made by the start itself cannot use up a reply
    // meant for the loop below.
    rig.positionReplies = c.replies;
    for (std::size_t i = 0; i < c.reasons.size(); ++i) {
      // The clock does not move between the flushes, so the age grows by 1 ms with each round,
      // 1000 and then 1001, to give the fixes different times.
      rig.queueAged({1000 + static_cast<std::int64_t>(i)});
      rig.driveVoid(rig.tracker()->flush());
      EXPECT_EQ(rig.tracking().reason, c.reasons[i]) << c.name << " after flush " << i + 1;
    }
    const auto state = rig.tracking();
    EXPECT_EQ(state.phase, c.phase) << c.name;
    EXPECT_EQ(state.wanted, c.wanted) << c.name;
    EXPECT_EQ(savedChoice(rig), c.saved) << c.name;
    EXPECT_EQ(rig.trackingReports(), c.reports) << c.name;
    EXPECT_EQ(rig.tracker()->retryScheduled(), c.retryTimer) << c.name;
    // The retry is the only timer that may be left on the clock. A count of exactly 1 after two
    // flushes shows that the second did not add another timer to the first.
    EXPECT_EQ(rig.clock.pendingCount(), c.retryTimer ? 1u : 0u) << c.name;
    EXPECT_EQ(state.sent, c.sent) << c.name;
    // The time of the last sending exists only once a fix was accepted; an attempt that failed
    // does not set it.
    EXPECT_EQ(state.lastSentAtMs.has_value(), c.sent > 0) << c.name;
    EXPECT_EQ(state.queued, c.queued) << c.name;
  }
}

// The scripted 503 is the only reply in the list, so the request the timer makes gets the rig's
// default answer and is accepted. That gives 2 requests in all, an empty queue, a cleared reason
// and no further timer.
TEST(DriverTracker, TheRetryTimerFlushesWhileSharing) {
  TrackerRig rig;
  rig.signIn();
  ASSERT_TRUE(rig.drive(rig.tracker()->start()));
  rig.positionReplies = {LoopbackReply::json(503, "{}").withHeader("retry-after", "30")};
  rig.queueAged({1000});
  rig.driveVoid(rig.tracker()->flush());
  // The delay is the server's retry-after value as it stands. It can still be seen here because
  // the rig's settle() does not move the clock for a retry timer.
  ASSERT_EQ(rig.clock.pendingDelays(), std::vector<std::chrono::milliseconds>{30s});
  rig.clock.advance(30s);
  rig.settle();
  EXPECT_EQ(rig.positionRequests(), 2u);
  EXPECT_EQ(rig.tracking().queued, 0);
  EXPECT_EQ(rig.tracking().reason, std::nullopt);
  EXPECT_FALSE(rig.tracker()->retryScheduled());
}

// The start checks in a fixed order: the right, then the location permission, then whether the
// service really runs. The first check that fails decides phase and reason, and the later ones are
// not reached, which the recorded service and permission calls show.
TEST(DriverTracker, StartStepByStep) {
  struct Case {
    const char* name;
    bool right;
    bool permitted;
    // The poll from which the service says it is running: 2 means that the first isRunning is
    // answered no and the second yes, and 0 means that it does not get there. The start then gives
    // up after five polls.
    int runningFromPoll;
    bool started;
    TrackingPhase phase;
    std::optional<std::string> reason;
    // The saved choice makes this true before each start. Only a missing permission leaves it so,
    // because the user still wants to share; a missing right or a service that does not run turns
    // it off.
    bool wanted;
    std::vector<std::string> serviceCalls;
  };
  const std::vector<Case> cases = {
      {"without the right", false, true, 1, false, TrackingPhase::off, "gps.driver.report", false, {}},
      {"location off", true, false, 1, false, TrackingPhase::needsPermission, "location", true, {}},
      {"a service that never runs",
       true,
       true,
       0,
       false,
       TrackingPhase::needsPermission,
       "service",
       false,
       {"start", "isRunning", "isRunning", "isRunning", "isRunning", "isRunning"}},
      {"succeeding",
       true,
       true,
       2,
       true,
       TrackingPhase::sharing,
       std::nullopt,
       true,
       {"start", "isRunning", "isRunning", "drainQueued"}},
  };
  for (const auto& c : cases) {
    TrackerRig rig;
    // A saved choice is needed for wanted to be true before the start. Without it, a start that
    // leaves wanted false could not be told from one that did not touch it.
    rig.store.values[app::SessionStorage::kDriverTracking] = "1";
    rig.store.values[app::SessionStorage::kDriverTrackingUser] = "42";
    rig.setRight(false);  // so that the sign-in reads the choice and starts nothing
    rig.signIn();
    ASSERT_TRUE(rig.tracking().wanted) << c.name << ": the saved choice read";
    ASSERT_TRUE(rig.service->calls.empty()) << c.name;
    // The right is given only now, after the assertions above have shown that the sign-in called
    // nothing on the service. Every recorded call therefore comes from the explicit start.
    rig.setRight(c.right);
    rig.permissions->granted = c.permitted;
    rig.service->runningFromPoll = c.runningFromPoll;
    // A fix 5 s old which the service kept while nobody listened. A successful start drains it and
    // flushes it at once, which is why sent is 1 without any queueing by the test.
    rig.service->drained = nlohmann::json::array({fixes_testing::fixEventAt(rig.clock.nowMs() - 5000)});
    EXPECT_EQ(rig.drive(rig.tracker()->start()), c.started) << c.name;
    const auto state = rig.tracking();
    EXPECT_EQ(state.phase, c.phase) << c.name;
    EXPECT_EQ(state.reason, c.reason) << c.name;
    EXPECT_EQ(state.wanted, c.wanted) << c.name;
    EXPECT_EQ(rig.service->calls, c.serviceCalls) << c.name;
    // The permission is asked for once per start, and not at all when the right is missing, so a
    // user who may not share is not bothered with the question.
    EXPECT_EQ(rig.permissions->calls, c.right ? 1 : 0) << c.name;
    if (c.started) {
      EXPECT_EQ(savedChoice(rig), "1");
      EXPECT_EQ(rig.value(app::SessionStorage::kDriverTrackingUser), "42") << "the choice is this user's";
      ASSERT_EQ(rig.server.countOf("POST", tracker_testing::kTracking), 1u);
      // The body is compared as text, so the order of the keys counts as well as their values.
      for (const auto& r : rig.server.requests())
        if (r.path == tracker_testing::kTracking) EXPECT_EQ(r.body, R"({"orgId":"org-1","enabled":true})");
      EXPECT_EQ(rig.sentFixTimes().size(), 1u) << "the drained fix was flushed";
      EXPECT_EQ(state.sent, 1);
      EXPECT_TRUE(rig.service->listening()) << "the fix stream";
    } else {
      // The server hears of a start only after every check has passed; a start that fails leaves
      // no report behind.
      EXPECT_TRUE(rig.trackingReports().empty()) << c.name;
    }
  }
}

// Both calls must end normally with no organisation to name. The stop cannot be reported, yet the
// phase still goes to off.
TEST(DriverTracker, WithoutAnOrganisationNothingIsSent) {
  TrackerRig rig;
  rig.signIn();
  ASSERT_TRUE(rig.drive(rig.tracker()->start()));
  rig.queueAged({1000});
  rig.setOrg(std::nullopt);
  // Drops the record of the sign-in and of the start's own report, so that the check for no
  // requests covers only the flush and the stop.
  rig.server.clearRequests();
  rig.driveVoid(rig.tracker()->flush());
  rig.driveVoid(rig.tracker()->stop());
  EXPECT_TRUE(rig.server.requests().empty());
  EXPECT_EQ(rig.tracking().phase, TrackingPhase::off);
}

// No start() is made here, so the intake is tested in the off phase. The gap is measured between
// the moments of intake, not between the fix times: in the last two cases the second fix is 50
// minutes old, far from the first in fix time, yet 4.9 s after the first intake it is dropped and
// at 5 s it is sent.
TEST(DriverTracker, IntakeByAgeAndByTheGapBetweenIntakes) {
  struct Case {
    const char* name;
    // Each fix: how long after the previous intake it comes, and how old it is then.
    std::vector<std::pair<std::chrono::milliseconds, std::int64_t>> fixes;
    std::vector<std::int64_t> sentAges;  // ages at intake of the fixes that were sent
  };
  const std::vector<Case> cases = {
      {"a day and 1 ms old", {{0ms, kDayMs + 1}}, {}},
      {"exactly a day old", {{0ms, kDayMs}}, {kDayMs}},
      {"23 h 59 min old", {{0ms, kDayMs - 60'000}}, {kDayMs - 60'000}},
      {"4.9 s apart", {{0ms, 1000}, {4900ms, 3'000'000}}, {1000}},
      {"5 s apart", {{0ms, 1000}, {5000ms, 3'000'000}}, {1000, 3'000'000}},
  };
  for (const auto& c : cases) {
    TrackerRig rig;
    rig.signIn();
    std::vector<std::string> expected;
    for (const auto& [after, age] : c.fixes) {
      // The clock moves before the fix is built, since its age counts from the moment of intake.
      // With 5000 ms and an age of 3,000,000 ms, the second fix time lies 2,995,000 ms before the
      // clock's start.
      rig.clock.advance(after);
      app::NativeFix fix;
      fix.latitude = 36.7;
      fix.longitude = 3.05;
      fix.fixAtMs = rig.clock.nowMs() - age;
      for (auto sent : c.sentAges)
        if (sent == age) expected.push_back(app::isoUtcMillis(fix.fixAtMs));
      rig.tracker()->takeIn(fix);
      // The intake leaves its flush running in the background. Waiting here lets that end before
      // the clock moves on to the next fix.
      rig.settle();
    }
    EXPECT_EQ(rig.sentFixTimes(), expected) << c.name;
    // A fix turned away at the intake must not linger in the queue, where a later flush would send
    // it after all.
    EXPECT_EQ(rig.tracking().queued, 0) << c.name;
  }
}

TEST(DriverTracker, FixesOfTheStreamAreTakenIn) {
  TrackerRig rig;
  rig.signIn();
  ASSERT_TRUE(rig.drive(rig.tracker()->start()));
  ASSERT_TRUE(fw::runLoopUntil([&] { return rig.service->listening(); }, 2s));
  rig.service->send(fixes_testing::fixEventAt(rig.clock.nowMs() - 2000));
  nlohmann::json typed = fixes_testing::fixEventAt(rig.clock.nowMs() - 1000);
  typed["batteryPct"] = "full";
  rig.service->send(typed);
  ASSERT_TRUE(fw::runLoopUntil([&] { return rig.positionRequests() == 1; }, 2s));
  // The wait above ends when the first request arrives at the server, which is before the tracker
  // has dealt with the answer. The counts are final only after this.
  rig.settle();
  EXPECT_EQ(rig.tracking().sent, 1) << "the malformed event is ignored";
}

// Ending the session differs from stop(): the service is stopped and the state goes back to its
// defaults, but the choice stays "1" and no false is reported. The same user can therefore be
// resumed at the next sign-in.
TEST(DriverTracker, TheSessionsEndStopsTheServiceAndKeepsTheChoice) {
  TrackerRig rig;
  rig.signIn();
  ASSERT_TRUE(rig.drive(rig.tracker()->start()));
  rig.queueAged({1000});
  // The failed flush leaves a queued fix and a pending retry, so the test can see that the
  // session's end cancels the timer. A timer left behind would fire a flush with no session.
  rig.positionReplies = {LoopbackReply::json(503, "{}")};
  rig.driveVoid(rig.tracker()->flush());
  ASSERT_EQ(rig.tracking().queued, 1);
  ASSERT_TRUE(rig.tracker()->retryScheduled());
  rig.driveVoid(rig.tracker()->stopForSession());
  EXPECT_EQ(rig.service->count("stop"), 1);
  EXPECT_EQ(rig.tracking(), app::DriverTrackingState{});
  EXPECT_EQ(savedChoice(rig), "1") << "the choice is kept";
  EXPECT_EQ(rig.trackingReports(), std::vector<bool>{true}) << "the server is not told";
  EXPECT_FALSE(rig.tracker()->retryScheduled());
  EXPECT_EQ(rig.clock.pendingCount(), 0u);
}

TEST(DriverTracker, SignOutWhileSharingStopsTheService) {
  TrackerRig rig;
  rig.signIn();
  ASSERT_TRUE(rig.drive(rig.tracker()->start()));
  // One accepted fix makes sent 1 before the sign-out; without it the comparison with the default
  // state would not show that the counters are reset.
  rig.queueAged({1000});
  rig.driveVoid(rig.tracker()->flush());
  ASSERT_EQ(rig.tracking().sent, 1);
  rig.signOut();
  EXPECT_EQ(rig.service->count("stop"), 1);
  EXPECT_EQ(rig.tracking(), app::DriverTrackingState{});
  EXPECT_EQ(rig.trackingReports(), std::vector<bool>{true}) << "the server is not told";
}

// The next run of the application signs the same driver in from the saved session and
// takes up the saved choice.
TEST(DriverTracker, TheSameDriversNextSignInResumes) {
  TrackerRig rig;
  // Both keys must be in the store before the sign-in, and the user must match: a choice saved
  // without its user starts nothing. The settle() inside signIn() lets the resume run to its end.
  rig.store.values[app::SessionStorage::kDriverTracking] = "1";
  rig.store.values[app::SessionStorage::kDriverTrackingUser] = "42";
  rig.signIn();
  EXPECT_EQ(rig.tracking().phase, TrackingPhase::sharing);
  EXPECT_EQ(rig.service->count("start"), 1);
  EXPECT_EQ(rig.trackingReports(), std::vector<bool>{true});
}

// Without a tracking service (this desktop), a switch-off still ends off, saved and
// reported, and a switch-on ends as a service that did not start.
TEST(DriverTracker, WithoutAServiceStopStillEndsAndStartGivesService) {
  TrackerRig rig(false);
  rig.signIn();
  // Written after the sign-in so that no resume acts on it. It makes the "0" expected below a real
  // change by stop().
  rig.store.values[app::SessionStorage::kDriverTracking] = "1";
  rig.driveVoid(rig.tracker()->stop());
  EXPECT_EQ(savedChoice(rig), "0");
  EXPECT_EQ(rig.trackingReports(), std::vector<bool>{false});
  EXPECT_EQ(rig.tracking().phase, TrackingPhase::off);

  EXPECT_FALSE(rig.drive(rig.tracker()->start()));
  const auto state = rig.tracking();
  EXPECT_EQ(state.phase, TrackingPhase::needsPermission);
  EXPECT_EQ(state.reason, std::optional<std::string>("service"));
  EXPECT_FALSE(state.wanted);
  // Still the one report from the stop: the failed start adds none.
  EXPECT_EQ(rig.trackingReports(), std::vector<bool>{false});
}

// The stop does its own part in full, saving "0", reporting false and going to off, and only then
// lets the error of the native side out. A throw before that would leave the choice at "1", and
// the next sign-in would resume.
TEST(DriverTracker, ANativeStopThatFailsStillEndsAndThenReachesTheCaller) {
  TrackerRig rig;
  rig.signIn();
  ASSERT_TRUE(rig.drive(rig.tracker()->start()));
  rig.service->refuseStop = true;
  EXPECT_THROW(rig.driveVoid(rig.tracker()->stop()), engine::ChannelError);
  EXPECT_EQ(savedChoice(rig), "0");
  EXPECT_EQ(rig.trackingReports(), (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.tracking().phase, TrackingPhase::off);
}

TEST(DriverTracker, ResumeStartsOnlyForTheUserWhoChoseAndWithNoNoticeWaiting) {
  struct Case {
    const char* name;
    std::optional<std::string> savedUser;
    std::string signedIn;
    bool noticeAllows;
    bool starts;
  };
  const std::vector<Case> cases = {
      {"the same user", "42", "42", true, true},
      {"another user", "42", "77", true, false},
      {"a choice saved without its user", std::nullopt, "42", true, false},
      {"a notice still to be agreed", "42", "42", false, false},
  };
  for (const auto& c : cases) {
    TrackerRig rig;
    rig.store.values[app::SessionStorage::kDriverTracking] = "1";
    if (c.savedUser) rig.store.values[app::SessionStorage::kDriverTrackingUser] = *c.savedUser;
    rig.noticeAllows = c.noticeAllows;
    // The tracker exists before there is a user, so the resume has to come from its reaction to
    // the sign-in and not from its creation. The steps after this repeat the rig's signIn(), which
    // would first read the tracker after the session is restored.
    rig.tracker();  // the card's first read, before the sign-in
    rig.meUser = c.signedIn;
    rig.storeTokens();
    rig.run(rig.controller()->restore());
    rig.settle();
    EXPECT_EQ(rig.tracking().phase == TrackingPhase::sharing, c.starts) << c.name;
    EXPECT_EQ(rig.service->count("start"), c.starts ? 1 : 0) << c.name;
    EXPECT_EQ(savedChoice(rig), "1") << c.name << ": the saved choice stays";
    // A choice that may not be resumed is not shown as wanted either, though it stays in the store
    // for the user it belongs to.
    EXPECT_EQ(rig.tracking().wanted, c.starts) << c.name;
  }
}

// Positions queued in memory under one user or organisation wait for that pair.
TEST(DriverTracker, MemoryFixesGoOnlyUnderTheirOwnUserAndOrganisation) {
  TrackerRig rig;
  rig.signIn("42");
  // Queued for user 42 in org-1, the rig's first organisation. The test then changes the user
  // alone, next the organisation alone, and finally brings both back; only then do the two fixes
  // go out.
  rig.queueAged({3000, 2000});
  rig.signOut();
  rig.signIn("77");
  rig.driveVoid(rig.tracker()->flush());
  EXPECT_EQ(rig.positionRequests(), 0u) << "another user";
  rig.signOut();
  rig.signIn("42");
  rig.setOrg(std::string("org-2"));
  rig.driveVoid(rig.tracker()->flush());
  EXPECT_EQ(rig.positionRequests(), 0u) << "another organisation";
  rig.setOrg(std::string("org-1"));
  rig.driveVoid(rig.tracker()->flush());
  EXPECT_EQ(rig.sentFixTimes().size(), 2u) << "the pair is back";
  for (const auto& r : rig.server.requests())
    if (r.path == tracker_testing::kPositions) EXPECT_EQ(nlohmann::json::parse(r.body)["orgId"], "org-1");
}

}  // namespace

namespace {

// Gives back neither a yes nor a no. It is a coroutine that takes the notice by value, so the
// notice lives in the coroutine's own frame and does not depend on the caller.
fw::Task<std::optional<bool>> noPage(app::TrackingNotice) { co_return std::nullopt; }

// The consent switch drives this tracker: on with nothing to agree starts it, off stops
// it for good.
TEST(DriverTracker, TheConsentSwitchStartsAndStopsThisTracker) {
  TrackerRig rig;
  // With a 404 there is no notice to agree to, so the switch goes straight to the start.
  rig.server.on("GET", "/api/v1/privacy/tracking-notice", LoopbackReply::json(404, R"({"error":"not_found"})"));
  rig.signIn();
  // The context takes its token from this object, which therefore has to outlive both switch
  // calls.
  fw::Lifetime screen;
  std::vector<std::string> messages;
  app::ConsentContext context;
  context.container = &rig.container();
  context.alive = screen.token();
  context.showPage = [](app::TrackingNotice notice) { return noPage(std::move(notice)); };
  context.showMessage = [&](std::string message) { messages.push_back(std::move(message)); };
  rig.driveVoid(app::toggleTrackingWithConsent(context, true));
  EXPECT_EQ(rig.tracking().phase, TrackingPhase::sharing);
  rig.driveVoid(app::toggleTrackingWithConsent(context, false));
  EXPECT_EQ(rig.tracking().phase, TrackingPhase::off);
  EXPECT_EQ(savedChoice(rig), "0");
  EXPECT_EQ(rig.trackingReports(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(messages.empty());
}

}  // namespace
