/*
 * Runs the driver tracker step by step in a test, with the GLib main loop pumped by hand and a
 * clock that moves only when told to. The constructor scripts the server and the provider
 * overrides; signIn() then restores a session from stored tokens and brings the tracker into
 * being. drive() spawns one task of the tracker and uses settle() to pump until nothing is left
 * running. Results are read from the tracker's state and from the requests the server recorded.
 * settle() moves the clock for the service's polls alone, so a retry delay passes only when the
 * test advances the clock.
 */
#pragma once

#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <state/state.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "app/fixes/scripted_service.h"
#include "app/support/auth_harness.h"
#include "data/fixes/driver_tracker.h"
#include "data/fixes/fix_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "json/json.h"

namespace tracker_testing {

// Where the manual clock starts, in milliseconds since the Unix epoch. A fixed start makes the fix
// times the same in every run.
constexpr std::int64_t kStart = 1'740'816'930'000;
inline const std::string kPositions = "/api/v1/gps/driver/positions";
inline const std::string kTracking = "/api/v1/gps/driver/tracking";

// A value the test can change in a running container: the override in the rig watches it, so
// setOrg() reaches whatever depends on the organisation. The provider for the right below works
// the same way.
inline const fw::StateProvider<std::optional<std::string>> rigOrgProvider([](fw::Ref&) {
  return std::optional<std::string>("org-1");
});
inline const fw::StateProvider<bool> rigRightProvider([](fw::Ref&) { return true; });

// The permission check as the test sets it, counting its calls.
class FakePermissions : public app::TrackingPermissions {
 public:
  fw::Task<bool> ensure() override {
    ++calls;
    co_return granted;
  }
  bool granted = true;
  int calls = 0;
};

// Takes a pointer so that the flag is read when the gate is asked, not when the override is made;
// a test can still change it after building the rig. As a free function it keeps the pointer in
// its own frame, where a coroutine lambda would depend on its captures staying alive.
inline fw::Task<bool> answerGate(const bool* allows) { co_return *allows; }

// A container wired as the root wires it, with a scripted backend, a secret store from a
// map, a scripted tracking service (unless the test goes without one), a manual clock,
// the test's permission check, organisation, right and notice rule, and no offline store
// (the memory queues).
class TrackerRig : public apptest::AuthHarness {
 public:
  explicit TrackerRig(bool withService = true) {
    if (withService) service.emplace(messenger);
    // The user id is read at each request, so signing in as someone else needs no new route. The
    // memberships can be empty because the organisation and the right come from overrides.
    server.on("GET", "/api/v1/me", [this](const testsupport::RecordedRequest&) {
      return testsupport::LoopbackReply::json(
          200, R"({"user":{"id":")" + meUser + R"(","email":"d@tolbrenn.dz"},"memberships":[]})");
    });
    server.on("POST", kTracking, testsupport::LoopbackReply::json(200, "{}"));
    // Scripted replies go first, each used once. After them every fix is accepted: a body with two
    // fixes is answered with {"accepted":2}.
    server.on("POST", kPositions, [this](const testsupport::RecordedRequest& r) {
      if (!positionReplies.empty()) {
        auto reply = positionReplies.front();
        positionReplies.erase(positionReplies.begin());
        return reply;
      }
      const auto body = nlohmann::json::parse(r.body);
      return testsupport::LoopbackReply::json(200, nlohmann::json{{"accepted", body["fixes"].size()}}.dump());
    });
    extraOverrides.push_back(
        app::effectiveOrgIdProvider.overrideWith([](fw::Ref& ref) { return ref.watch(rigOrgProvider); }));
    // Only this one permission can be held; any other key gives false, whatever setRight() says.
    extraOverrides.push_back(app::hasOrgPermissionProvider.overrideWith([](fw::Ref& ref, const std::string& key) {
      return key == "gps.driver.report" && ref.watch(rigRightProvider);
    }));
    extraOverrides.push_back(app::trackingTimeProvider.overrideWith([this](fw::Ref&) {
      app::TrackingTime time;
      time.now = clock.clock();
      time.timers = clock.timers();
      // Returns the bound itself, so a delay with a random part comes out the same in each run.
      time.random = [](std::int64_t upper) { return upper; };
      return time;
    }));
    extraOverrides.push_back(app::trackingPermissionsProvider.overrideWithValue(permissions));
    extraOverrides.push_back(app::trackingResumeGateProvider.overrideWithValue(
        std::function<fw::Task<bool>()>([this] { return answerGate(&noticeAllows); })));
    extraOverrides.push_back(app::appDatabaseProvider.overrideWithValue(nullptr));
    storeTokens();
  }
  ~TrackerRig() {
    // The order matters: background tasks have to end while the container is there, and the
    // container has to go while the clock, the service and the flags still exist. Those are
    // members of this class and would otherwise be destroyed before the base class, although the
    // overrides point into this object.
    settle();
    dropContainer();
  }

  void signIn(std::string user = "42") {
    // Set before the restore, which asks the server who the user is. A failed assertion below
    // leaves only this function, not the calling test.
    meUser = std::move(user);
    storeTokens();
    run(controller()->restore());
    ASSERT_EQ(state().status, app::AuthStatus::authenticated);
    tracker();
    settle();
  }
  void signOut() {
    run(controller()->logout());
    settle();
  }
  std::shared_ptr<app::DriverTracker> tracker() { return container().read(app::driverTrackingProvider.notifier()); }
  app::DriverTrackingState tracking() { return container().read(app::driverTrackingProvider); }
  void setOrg(std::optional<std::string> org) { container().read(rigOrgProvider.notifier())->set(std::move(org)); }
  void setRight(bool held) { container().read(rigRightProvider.notifier())->set(held); }

  // Runs `task` to its end, moving the clock on to each timer it waits for.
  template <class T>
  T drive(fw::Task<T> task);
  void driveVoid(fw::Task<void> task);

  // Until every detached task (the server reports, flushes after a fix, a resume) has
  // ended, moving the clock on for the service's polls only: a retry timer waits for
  // the test.
  void settle() {
    // Each round pumps until a poll is waiting or nothing is left to do, then moves the clock by
    // one poll gap so that the poll fires. The limit of 100 rounds keeps a service that is polled
    // without end from hanging the test.
    for (int step = 0; step < 100; ++step) {
      fw::runLoopUntil(
          [this] { return polling() || (fw::detachedTasksRunning() == 0 && !g_main_context_pending(nullptr)); },
          std::chrono::seconds(5));
      if (!polling()) return;
      clock.advance(app::DriverTrackingPlatform::kPollGap);
    }
  }
  // Knows a poll only by its delay, so a test must not script a retry delay equal to kPollGap:
  // settle() would let it elapse.
  bool polling() const {
    for (auto delay : clock.pendingDelays())
      if (delay == app::DriverTrackingPlatform::kPollGap) return true;
    return false;
  }
  // Fixes queued without a flush, `ageMs` old each.
  void queueAged(std::vector<std::int64_t> ages) {
    std::vector<app::PendingFix> fixes;
    for (auto age : ages) {
      app::NativeFix fix;
      fix.latitude = 36.7;
      fix.longitude = 3.05;
      fix.fixAtMs = clock.nowMs() - age;
      fixes.push_back(app::PendingFix{fix.fixAtMs, fix.toJson()});
    }
    // Goes straight to the uploader and past the tracker's intake, so the 5 s gap does not apply:
    // ages of 3000 and 2000 ms queue two fixes.
    run(container().read(app::gpsUploaderProvider)->enqueue(std::move(fixes)));
  }
  std::vector<bool> trackingReports() const {
    std::vector<bool> reports;
    for (const auto& r : server.requests())
      if (r.path == kTracking) {
        // Parsed as fw::Json because the check below is on the order sent. A plain nlohmann::json
        // sorts its keys and would put enabled before orgId in any case.
        const auto body = fw::Json::parse(r.body);
        EXPECT_EQ(body.begin().key(), "orgId");
        reports.push_back(body["enabled"].get<bool>());
      }
    return reports;
  }
  // The fix times of every positions request, in order.
  std::vector<std::string> sentFixTimes() const {
    std::vector<std::string> times;
    for (const auto& r : server.requests())
      if (r.path == kPositions) {
        const auto body = nlohmann::json::parse(r.body);
        for (const auto& f : body["fixes"]) times.push_back(f["fixAt"].get<std::string>());
      }
    return times;
  }
  std::size_t positionRequests() const { return server.countOf("POST", kPositions); }

  sync_testing::ManualClock clock{kStart};
  std::optional<fixes_testing::ScriptedService> service;
  std::shared_ptr<FakePermissions> permissions = std::make_shared<FakePermissions>();
  bool noticeAllows = true;
  std::string meUser = "42";
  std::vector<testsupport::LoopbackReply> positionReplies;
};

// Catches the exception inside the detached task and hands it to drive(), which rethrows it to the
// test. The flag is set last on both ways out, so once it is true either the value or the failure
// is there.
template <class T>
fw::Task<void> settleOutcome(fw::Task<T> task, std::optional<T>* out, std::exception_ptr* failure, bool* done) {
  try {
    out->emplace(co_await std::move(task));
  } catch (...) {
    *failure = std::current_exception();
  }
  *done = true;
}

template <class T>
T TrackerRig::drive(fw::Task<T> task) {
  std::optional<T> result;
  std::exception_ptr failure;
  bool done = false;
  // Spawned and not simply run to its end, because a start waits on poll timers that only settle()
  // can fire.
  fw::spawn(settleOutcome(std::move(task), &result, &failure, &done), "rig drive: ");
  settle();
  if (!done) throw std::runtime_error("the tracker's task did not end");
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}

// Gives a task without a result a value, since drive() keeps the outcome in a std::optional, which
// cannot hold void. An exception passes through unchanged.
inline fw::Task<bool> asBool(fw::Task<void> task) {
  co_await std::move(task);
  co_return true;
}

inline void TrackerRig::driveVoid(fw::Task<void> task) { drive(asBool(std::move(task))); }

}  // namespace tracker_testing
