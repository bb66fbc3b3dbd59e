// The tracking service's channels, served by the test's own handlers: the start and its
// polls on a manual clock, refusals, a missing service, the drain and the fix stream.
#include <async/run_sync.h>
#include <engine/channel_error.h>
#include <engine/messenger.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/fixes/clock_drive.h"
#include "app/fixes/scripted_service.h"
#include "data/fixes/tracking_platform.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

using fixes_testing::ScriptedService;

json fixEvent(std::int64_t at) { return fixes_testing::fixEventAt(at); }

class TrackingPlatformTest : public ::testing::Test {
 protected:
  sync_testing::ManualClock clock;
  engine::Messenger messenger;
  app::DriverTrackingPlatform platform{messenger, clock.timers()};
};

TEST_F(TrackingPlatformTest, StartPollsUpToFiveTimes120MsApart) {
  struct Case {
    const char* name;
    int runningFromPoll;
    bool refuse;
    bool started;
    int polls;
    std::chrono::milliseconds waited;
  };
  for (const auto& c : std::vector<Case>{{"runs at the third poll", 3, false, true, 3, 360ms},
                                         {"never runs", 0, false, false, 5, 600ms},
                                         {"refused", 3, true, false, 0, 0ms}}) {
    engine::Messenger own;
    sync_testing::ManualClock time;
    app::DriverTrackingPlatform service(own, time.timers());
    ScriptedService script(own);
    script.runningFromPoll = c.runningFromPoll;
    script.refuseStart = c.refuse;
    const std::int64_t before = time.nowMs();
    EXPECT_EQ(fixes_testing::driveOnClock(service.start(20), time), c.started) << c.name;
    EXPECT_EQ(script.polls, c.polls) << c.name;
    EXPECT_EQ(time.nowMs() - before, c.waited.count()) << c.name;
    EXPECT_EQ(script.startArguments, (json{{"intervalSec", 20}})) << c.name;
  }
}

TEST_F(TrackingPlatformTest, WithoutAServiceTheControlCallsFailAsAMissingPlugin) {
  auto missing = [](const engine::ChannelError& e) { return e.isMissingPlugin(); };
  try {
    fixes_testing::driveOnClock(platform.start(20), clock);
    ADD_FAILURE() << "start without a service";
  } catch (const engine::ChannelError& e) {
    EXPECT_TRUE(missing(e)) << e.code();
  }
  try {
    fw::runSync(platform.stop());
    ADD_FAILURE() << "stop without a service";
  } catch (const engine::ChannelError& e) {
    EXPECT_TRUE(missing(e)) << e.code();
  }
  EXPECT_TRUE(fw::runSync(platform.drainQueued()).empty()) << "the drain is empty";
}

TEST_F(TrackingPlatformTest, TheDrainSkipsWhatIsNoFixAndFailsOnAValueOfTheWrongKind) {
  ScriptedService script(messenger);
  EXPECT_TRUE(fw::runSync(platform.drainQueued()).empty()) << "an answer of nothing";
  script.refuseDrain = true;
  EXPECT_TRUE(fw::runSync(platform.drainQueued()).empty()) << "a refusal";
  script.refuseDrain = false;
  script.drained = json::array({fixEvent(5), fixEvent(0), "x", fixEvent(7)});
  const auto fixes = fw::runSync(platform.drainQueued());
  ASSERT_EQ(fixes.size(), 2u);
  EXPECT_EQ(fixes[0].fixAtMs, 5);
  EXPECT_EQ(fixes[1].fixAtMs, 7);
  json typed = fixEvent(9);
  typed["speedKmh"] = "12";
  script.drained = json::array({fixEvent(5), typed});
  EXPECT_THROW(fw::runSync(platform.drainQueued()), app::FixTypeError);
}

TEST_F(TrackingPlatformTest, OneStreamForEveryListenerAndMalformedEventsAsErrors) {
  ScriptedService script(messenger);
  std::vector<std::int64_t> first, second;
  int errors = 0;
  auto a = platform.listenFixes([&](const app::NativeFix& f) { first.push_back(f.fixAtMs); },
                                [&](std::exception_ptr) { ++errors; });
  auto b = platform.listenFixes([&](const app::NativeFix& f) { second.push_back(f.fixAtMs); },
                                [&](std::exception_ptr) { ++errors; });
  ASSERT_TRUE(fw::runLoopUntil([&] { return script.listening(); }, 2s));
  json typed = fixEvent(3);
  typed["course"] = "north";
  script.send(fixEvent(1));
  script.send(fixEvent(0));
  script.send(typed);
  script.send(fixEvent(4));
  ASSERT_TRUE(fw::runLoopUntil([&] { return second.size() == 2; }, 2s));
  EXPECT_EQ(first, (std::vector<std::int64_t>{1, 4}));
  EXPECT_EQ(errors, 2) << "the text under \"course\", once per listener";
  b.cancel();
  auto c = platform.listenFixes([](const app::NativeFix&) {}, [](std::exception_ptr) {});
  fw::runLoopUntil([] { return !g_main_context_pending(nullptr); }, 1s);
  EXPECT_EQ(script.listens, 1) << "the stream is built once";
}

}  // namespace
