// The coordinator's triggers and side jobs, with a stand-in engine, a manual clock and
// scripted platform reports.
#include <async/run_sync.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "data/sync/broadcast_controller.h"
#include "features/sync/sync_coordinator.h"

using namespace std::chrono_literals;
using sync_testing::ManualClock;

namespace {

// Stands in for the engine and only keeps notes. Each run adds its resetBackoff flag to syncs, so
// the size gives the number of runs and the values tell which of them were to pass over the
// back-off. Notices are kept as "org@cursor".
class FakeEngine : public app::SyncTarget {
 public:
  fw::Task<void> sync(bool resetBackoff) override {
    syncs.push_back(resetBackoff);
    co_return;
  }
  void onChangeFrame(std::string orgId, std::string cursor) override { frames.push_back(orgId + "@" + cursor); }
  fw::Task<bool> forgetLocalOnly() override { co_return true; }

  std::vector<bool> syncs;
  std::vector<std::string> frames;
};

// A side job that notes its call and ends. The log is passed as a pointer and must outlive the
// task.
fw::Task<void> record(std::vector<std::string>* log, std::string entry) {
  log->push_back(std::move(entry));
  co_return;
}
// The co_return is never reached, but it makes the function a coroutine, so the exception arises
// inside the task and not in the call that creates it.
fw::Task<void> fail() {
  throw std::runtime_error("tracker unavailable");
  co_return;
}

// Timers run on the manual clock and not on this loop, so waiting here never makes one fire; a
// test has to advance the clock.
bool settleLoop() {
  return fw::runLoopUntil([] { return !g_main_context_pending(nullptr); }, std::chrono::seconds(2));
}

// Hands the coordinator sources that store its callbacks in members. A test plays the platform by
// calling them, and an empty member means that the coordinator is not subscribed.
class CoordinatorTest : public ::testing::Test {
 protected:
  CoordinatorTest() {
    app::SyncCoordinator::Sources sources;
    sources.timers = clock.timers();
    // Gives the prepared draws in order, then 0 once they run out, and notes the bound it was
    // asked for. Attaching draws at once, so draws must be filled before.
    sources.random = [this](std::int64_t upper) {
      drawUppers.push_back(upper);
      const std::int64_t next = draws.empty() ? 0 : draws.front();
      if (!draws.empty()) draws.erase(draws.begin());
      return next;
    };
    sources.resume = [this](std::function<void()> onResume) {
      resume = std::move(onResume);
      // Cancelling empties the member. When an engine is replaced, the old subscription therefore
      // has to end before the new one is made, or it would wipe out the new callback.
      return fw::Subscription([this] { resume = nullptr; });
    };
    sources.connectivity = [this](std::function<void(bool)> onReport) {
      // Throws before the callback is stored, so report stays empty as on a system without the
      // service.
      if (connectivityBroken) throw std::runtime_error("no network monitor");
      report = std::move(onReport);
      return fw::Subscription([this] { report = nullptr; });
    };
    sources.serverAnswers = [this](std::function<void(bool)> onReport) {
      answer = std::move(onReport);
      return fw::Subscription([this] { answer = nullptr; });
    };
    sources.changes = [this](std::function<void(const app::RealtimeChange&)> onChange) {
      return changes.listen(std::move(onChange));
    };
    sources.sideJobs = [this] {
      std::vector<app::SyncCoordinator::SideJob> jobs;
      // Put in front of the others, so that a failure which stopped the list would show as missing
      // entries in the log.
      if (trackerFails) jobs.push_back([](std::string) { return fail(); });
      jobs.push_back([this](std::string reason) { return record(&jobLog, "tracker " + reason); });
      jobs.push_back([this](std::string reason) { return record(&jobLog, "uploads " + reason); });
      return jobs;
    };
    coordinator = app::SyncCoordinator::create(std::move(sources));
  }

  ManualClock clock;
  std::vector<std::int64_t> draws;
  std::vector<std::int64_t> drawUppers;
  std::function<void()> resume;
  std::function<void(bool)> report;
  std::function<void(bool)> answer;
  bool connectivityBroken = false;
  bool trackerFails = false;
  app::BroadcastController<app::RealtimeChange> changes;
  std::vector<std::string> jobLog;
  // Declared after the members its sources refer to, so the fixture lets go of it before they are
  // destroyed.
  std::shared_ptr<app::SyncCoordinator> coordinator;
  std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
};

}  // namespace

TEST_F(CoordinatorTest, AttachingStartsALaunchRunAndTheSideJobsInOrder) {
  coordinator->attach(engine);
  settleLoop();
  EXPECT_EQ(engine->syncs, std::vector<bool>{false});
  EXPECT_EQ(jobLog, (std::vector<std::string>{"tracker launch", "uploads launch"}));
  EXPECT_TRUE(resume);
  EXPECT_TRUE(report);
  EXPECT_EQ(changes.listenerCount(), 1u);
}

TEST_F(CoordinatorTest, TheTimerFiresBetween300And359SecondsAndIsDrawnAgainEachTime) {
  // The delay is 300 s plus the draw: 17 gives 317 s, 59 gives 359 s and 0 gives 300 s.
  draws = {17, 59, 0};
  coordinator->attach(engine);
  settleLoop();
  EXPECT_EQ(drawUppers, std::vector<std::int64_t>{59});
  EXPECT_EQ(clock.pendingDelays(), std::vector<std::chrono::milliseconds>{317s});
  // One second short of the 317 s: only the launch run has happened. The next second brings the
  // timer's run and a new draw.
  clock.advance(316s);
  settleLoop();
  EXPECT_EQ(engine->syncs.size(), 1u);
  clock.advance(1s);
  settleLoop();
  EXPECT_EQ(engine->syncs, (std::vector<bool>{false, false}));
  EXPECT_EQ(jobLog.back(), "uploads timer");
  EXPECT_EQ(clock.pendingDelays(), std::vector<std::chrono::milliseconds>{359s});
  clock.advance(359s);
  settleLoop();
  EXPECT_EQ(engine->syncs.size(), 3u);
  EXPECT_EQ(clock.pendingDelays(), std::vector<std::chrono::milliseconds>{300s});
  resume();
  settleLoop();
  EXPECT_EQ(clock.pendingDelays(), std::vector<std::chrono::milliseconds>{300s}) << "other triggers keep the timer";
}

TEST_F(CoordinatorTest, ResumeTriggersARunAndTheSideJobs) {
  coordinator->attach(engine);
  settleLoop();
  resume();
  settleLoop();
  EXPECT_EQ(engine->syncs, (std::vector<bool>{false, false}));
  EXPECT_EQ(jobLog.back(), "uploads resume");
  EXPECT_EQ(jobLog[jobLog.size() - 2], "tracker resume");
}

TEST_F(CoordinatorTest, OnlyAReturnFromOfflineTriggersAndItResetsTheBackOff) {
  coordinator->attach(engine);
  // The counts in the steps are totals that include the launch run, so 1 means that no report has
  // triggered yet.
  settleLoop();
  struct Step {
    bool offline;
    std::size_t syncs;
  };
  // The first report never triggers, even when it says online.
  const Step steps[] = {{false, 1}, {false, 1}, {true, 1}, {true, 1}, {false, 2}, {false, 2}, {true, 2}, {false, 3}};
  for (const auto& step : steps) {
    report(step.offline);
    settleLoop();
    EXPECT_EQ(engine->syncs.size(), step.syncs);
  }
  // The launch run keeps the back-off; the two returns from offline reset it.
  EXPECT_EQ(engine->syncs, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(jobLog.back(), "uploads connectivity");
}

// The network stays up while the server is stopped and started again: the first answer
// after a request that got none sends every queue at once, whatever its back-off.
TEST_F(CoordinatorTest, TheServerAnsweringAgainTriggersLikeAReconnection) {
  coordinator->attach(engine);
  settleLoop();
  ASSERT_TRUE(answer);
  // The network is reported as up once and then stays so, which leaves the answers as the only
  // cause of the runs below.
  report(false);
  struct Step {
    bool answered;
    std::size_t syncs;
  };
  // The meaning is reversed against the network's reports: here true is the good state. Only a
  // step from false to true triggers, which happens twice and takes the total from 1 to 3.
  const Step steps[] = {{true, 1}, {true, 1}, {false, 1}, {false, 1}, {true, 2}, {true, 2}, {false, 2}, {true, 3}};
  for (const auto& step : steps) {
    answer(step.answered);
    settleLoop();
    EXPECT_EQ(engine->syncs.size(), step.syncs);
  }
  EXPECT_EQ(engine->syncs, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(jobLog.back(), "uploads connectivity");
  EXPECT_EQ(jobLog[jobLog.size() - 2], "tracker connectivity");
  coordinator->dispose();
  EXPECT_FALSE(answer);
}

TEST_F(CoordinatorTest, AnOfflineStartTriggersAtTheFirstReconnection) {
  // Here the very first report says offline, so the next one is a real return and triggers, unlike
  // a first report that says online.
  coordinator->attach(engine);
  report(true);
  report(false);
  settleLoop();
  EXPECT_EQ(engine->syncs, (std::vector<bool>{false, true}));
}

TEST_F(CoordinatorTest, WithoutANetworkServiceTheOtherTriggersStillWork) {
  // Set before attaching, because that is when the coordinator subscribes to its sources.
  connectivityBroken = true;
  coordinator->attach(engine);
  settleLoop();
  EXPECT_FALSE(report);
  EXPECT_TRUE(resume);
  EXPECT_EQ(clock.pendingCount(), 1u);
  // The notices are subscribed to as well, so the failure of one source did not cut short the
  // setup of the rest.
  changes.add(app::RealtimeChange{"o1", "5"});
  EXPECT_EQ(engine->frames, std::vector<std::string>{"o1@5"});
}

TEST_F(CoordinatorTest, ChangeNoticesGoToTheEngineWithoutATrigger) {
  coordinator->attach(engine);
  settleLoop();
  changes.add(app::RealtimeChange{"o1", "5"});
  changes.add(app::RealtimeChange{"o2", "6"});
  settleLoop();
  EXPECT_EQ(engine->frames, (std::vector<std::string>{"o1@5", "o2@6"}));
  // Still the launch run alone: the coordinator only passes a notice on and leaves it to the
  // engine to decide on a run.
  EXPECT_EQ(engine->syncs.size(), 1u);
}

TEST_F(CoordinatorTest, AFailingSideJobKeepsNoOtherBack) {
  trackerFails = true;
  coordinator->attach(engine);
  settleLoop();
  EXPECT_EQ(jobLog, (std::vector<std::string>{"tracker launch", "uploads launch"}));
}

TEST_F(CoordinatorTest, WithoutAnEngineNothingTriggers) {
  // Before the first attach a trigger is dropped and not kept for later, so the side jobs do not
  // run either.
  coordinator->trigger("timer");
  settleLoop();
  EXPECT_TRUE(jobLog.empty());
  coordinator->attach(engine);
  settleLoop();
  // Attaching null detaches: the timer and the subscriptions end with it, as the checks below
  // show.
  coordinator->attach(nullptr);
  EXPECT_FALSE(coordinator->attached());
  EXPECT_EQ(clock.pendingCount(), 0u);
  EXPECT_FALSE(resume);
  EXPECT_FALSE(report);
  EXPECT_EQ(changes.listenerCount(), 0u);
  coordinator->trigger("resume");
  // Longer than the largest delay of 359 s, so a timer that was left behind would have fired.
  clock.advance(400s);
  settleLoop();
  EXPECT_EQ(engine->syncs.size(), 1u);
  EXPECT_EQ(jobLog.size(), 2u);
}

TEST_F(CoordinatorTest, ANewEngineReplacesTheOldOnesTimerAndSubscriptions) {
  coordinator->attach(engine);
  settleLoop();
  auto next = std::make_shared<FakeEngine>();
  coordinator->attach(next);
  settleLoop();
  EXPECT_EQ(clock.pendingCount(), 1u);
  EXPECT_EQ(changes.listenerCount(), 1u);
  changes.add(app::RealtimeChange{"o1", "9"});
  resume();
  // No draws are prepared, so the delay is 300 s: within 360 s the timer fires once, and the next
  // one is not yet due.
  clock.advance(360s);
  settleLoop();
  // The replaced engine keeps only its own launch run; the notice, the resume and the timer all
  // went to the new one.
  EXPECT_EQ(engine->syncs.size(), 1u);
  EXPECT_TRUE(engine->frames.empty());
  EXPECT_EQ(next->syncs.size(), 3u) << "launch, resume and timer";
  EXPECT_EQ(next->frames, std::vector<std::string>{"o1@9"});
}

TEST_F(CoordinatorTest, DisposalEndsEverything) {
  coordinator->attach(engine);
  settleLoop();
  // Ends the timer and the subscriptions while an engine is still attached, so no attach of null
  // is needed first.
  coordinator->dispose();
  EXPECT_EQ(clock.pendingCount(), 0u);
  EXPECT_FALSE(resume);
  EXPECT_FALSE(report);
  EXPECT_EQ(changes.listenerCount(), 0u);
}
