/*
 * Runs whole takes against shell scripts that stand in for parecord, ffmpeg and pactl. The capture
 * script's bytes pass through the pipeline into the encoder script, which writes the take's file,
 * while pactl's events tell the route monitor what became of the source. The scripts leave their
 * pids, arguments and marker files in the stub directory, written as @ in their text, and the
 * tests read them back from there. Work is driven from the test body: fw::runSync finishes one
 * task, and fw::runLoopUntil turns the loop until a condition holds. The last two tests drive a
 * route monitor alone with listings made up in the test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <async/callback_awaiter.h>
#include <async/run_sync.h>
#include <async/spawn.h>

#include "app/recorder/stub_programs.h"
#include "features/recorder/record_linux.h"

namespace {

using recordertest::StubPath;

// A capture program that writes two seconds of 44,100 Hz stereo PCM, then waits to be ended.
constexpr const char* kCapture = R"sh(echo $$ > @/parecord.pid
echo "$@" > @/parecord.args
head -c 352800 /dev/urandom
exec sleep 60)sh";

// An encoder that copies its input to the file and exits a while after its input closes.
constexpr const char* kLateEncoder = R"sh(for a; do out=$a; done
echo "$@" > @/ffmpeg.args
cat > "$out"
sleep 0.3
: > "$out.closed")sh";

// pactl: the short source list from @/sources, the capture stream on source @/stream-source,
// and the events of @/events (read from its start, then followed).
constexpr const char* kPactl = R"sh(echo "$LC_ALL" > @/pactl.lc
case "$1" in
  list)
    if [ "$2" = short ]; then echo x >> @/short.count; cat @/sources; exit 0; fi
    printf 'Source Output #7\n\tSource: %s\n\tProperties:\n\t\tapplication.process.id = "%s"\n' "$(cat @/stream-source)" "$(cat @/parecord.pid)"
    ;;
  subscribe)
    echo $$ > @/subscribe.pid
    touch @/events
    exec tail -n +1 -f @/events
    ;;
esac)sh";

// Index 1 matches the "stream-source" that the fixture writes, so the listed device is also the
// one the capture stream hangs on.
constexpr const char* kMicrophone = "1\talsa_input.pci.analog-stereo\tmodule-alsa-card.c\ts16le 2ch 44100Hz\tRUNNING\n";

// Signal 0 delivers nothing and just asks whether the process exists. Empty or unreadable text
// gives pid 0, which has to be refused first: kill(0, 0) addresses the test's own process group
// and would succeed.
bool processAlive(const std::string& pidText) {
  const int pid = std::atoi(pidText.c_str());
  return pid > 0 && kill(pid, 0) == 0;
}

// Runs the task to its end and returns the message of its platform error. Other exception types
// pass through and fail the test, and a task that succeeds yields a text that matches no expected
// message.
std::string failureOf(fw::Task<void> task) {
  try {
    fw::runSync(std::move(task));
  } catch (const fw::RecorderPlatformError& e) {
    EXPECT_EQ(e.code(), "record");
    return e.message();
  }
  return "<no failure>";
}

class RecorderTakeTest : public ::testing::Test {
 protected:
  // The stubs have to be in place before a test calls start. The last line also creates the
  // recorder for id, so tests can start a take at once.
  RecorderTakeTest() {
    stubs.program("parecord", kCapture);
    stubs.program("ffmpeg", kLateEncoder);
    stubs.program("pactl", kPactl);
    stubs.write("sources", kMicrophone);
    stubs.write("stream-source", "1");
    states = platform.onStateChangedFor(id);
  }
  // A test may have disposed id already, and disposing it again throws. The error has to be caught
  // here, because an exception leaving a destructor ends the whole test program.
  ~RecorderTakeTest() override {
    try {
      fw::runSync(platform.dispose(id));
    } catch (const fw::RecorderPlatformError&) {
    }
  }

  // Records the states and stop notices in the order they arrive, for the tests to compare.
  struct Platform : recorder::RecordLinux {
    using RecordLinux::RecordLinux;
    std::vector<fw::RecordState> seenStates;
    std::vector<fw::StopNotice> notices;
    // Declared after the two vectors, so the subscriptions are destroyed before the vectors their
    // callbacks write to.
    fw::Subscription stateSub, stopSub;
    // create() has to come first: asking for the streams of an unknown id throws.
    fw::Subscription* onStateChangedFor(const std::string& recorderId) {
      fw::runSync(create(recorderId));
      stateSub = onStateChanged(recorderId).subscribe([this](const fw::RecordState& s) { seenStates.push_back(s); });
      stopSub = onStopped(recorderId).subscribe([this](const fw::StopNotice& n) { notices.push_back(n); });
      return &stateSub;
    }
  };

  std::string take(const std::string& name) const { return stubs.file(name); }

  // The order of these members matters. They are destroyed in reverse, so the platform goes before
  // the pipeline its factory hands out, and both go before the stub programs.
  StubPath stubs;
  // Kept by the fixture as well as by the recorder, so that tests can read its byte counts and
  // capture pid during a take.
  std::shared_ptr<recorder::CapturePipeline> pipeline = recorder::CapturePipeline::create();
  Platform platform{[this] { return recorder::LinuxRecorder::create(pipeline); }};
  std::string id = "rec-1";
  fw::Subscription* states = nullptr;
};

TEST_F(RecorderTakeTest, ATakeWritesItsFileAndStopWaitsForTheEncoder) {
  const auto path = take("note.m4a");
  // The path is already taken; the exact size checked below shows that nothing of the older text
  // remains.
  stubs.write("note.m4a", "an older file");
  fw::runSync(platform.start(id, fw::RecordConfig{}, path));
  EXPECT_TRUE(fw::runSync(platform.isRecording(id)));
  // Two seconds of stereo at 2 bytes a sample: 44100 * 2 * 2 * 2 = 352800. Stopping earlier could
  // cut the capture short and make the size check below depend on timing.
  ASSERT_TRUE(fw::runLoopUntil([&] { return pipeline->bytesRelayed() == 352800; }));

  const auto stopped = fw::runSync(platform.stop(id));
  EXPECT_EQ(stopped, path);
  // The encoder script makes this file 0.3 seconds after its input closed, so it exists only if
  // stop waited for the exit and not merely for the pipe to close.
  EXPECT_TRUE(stubs.exists("note.m4a.closed")) << "stop returned before the encoder exited";
  EXPECT_EQ(stubs.read("note.m4a").size(), 352800u);
  EXPECT_EQ(stubs.read("parecord.args"), "--raw --format=s16le --rate=44100 --channels=2 --latency-msec=100\n");
  EXPECT_EQ(stubs.read("ffmpeg.args"),
            "-loglevel error -nostats -f s16le -ar 44100 -ac 2 -i - -c:a aac -b:a 128k " + path + "\n");
  // pactl has to run in the C locale, because its output is parsed by English words such as
  // "Source Output".
  EXPECT_EQ(stubs.read("pactl.lc"), "C\n");
  EXPECT_FALSE(fw::runSync(platform.isRecording(id)));
  EXPECT_EQ(platform.seenStates, (std::vector<fw::RecordState>{fw::RecordState::record, fw::RecordState::stop}));
  ASSERT_EQ(platform.notices.size(), 1u);
  EXPECT_EQ(platform.notices[0].reason, fw::StopReason::stop);
  EXPECT_EQ(platform.notices[0].path, path);
  EXPECT_EQ(platform.notices[0].error, std::nullopt);

  // Nothing runs any more: a second stop yields none and emits nothing.
  EXPECT_EQ(fw::runSync(platform.stop(id)), std::nullopt);
  EXPECT_EQ(platform.seenStates.size(), 2u);
}

TEST_F(RecorderTakeTest, StartFailuresGiveTheExactMessages) {
  struct Case {
    const char* name;
    std::function<void(const StubPath&)> arrange;
    std::string messageStart;
  };
  const std::vector<Case> cases{
      {"only monitors", [](const StubPath& s) { s.write("sources", "0\talsa_output.analog-stereo.monitor\tm\ts16le\tIDLE\n"); },
       "No input device."},
      {"no capture program", [](const StubPath& s) { std::remove(s.file("parecord").c_str()); },
       "Cannot run parecord: "},
      {"no encoder", [](const StubPath& s) { std::remove(s.file("ffmpeg").c_str()); }, "Cannot run ffmpeg: "},
  };
  // A new stub directory for each case, so what one case removes is there again for the next, and
  // the pid and argument files found below belong to this case.
  for (const auto& c : cases) {
    StubPath own;
    own.program("parecord", kCapture);
    own.program("ffmpeg", kLateEncoder);
    own.program("pactl", kPactl);
    own.write("sources", kMicrophone);
    own.write("stream-source", "1");
    c.arrange(own);
    const auto message = failureOf(platform.start(id, fw::RecordConfig{}, own.file("x.m4a")));
    // A final period marks a complete message. The other entries are beginnings, to which the
    // system adds its own words.
    if (c.messageStart.back() == '.') {
      EXPECT_EQ(message, c.messageStart) << c.name;
    } else {  // the system's own message follows
      EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << c.name << ": " << message;
      EXPECT_GT(message.size(), c.messageStart.size()) << c.name;
    }
    EXPECT_FALSE(fw::runSync(platform.isRecording(id))) << c.name;
    // With the encoder missing, the capture program may already be running when start fails. Its
    // end is waited for, since the process can outlast the failed start for a moment.
    if (own.exists("parecord.pid")) {  // a started capture program is ended again
      EXPECT_TRUE(fw::runLoopUntil([&] { return !processAlive(own.read("parecord.pid")); })) << c.name;
    }
    EXPECT_FALSE(own.exists("ffmpeg.args")) << c.name;
  }
  // Checked after the loop, so it covers all the cases: a start that fails reports neither a state
  // nor a stop.
  EXPECT_TRUE(platform.seenStates.empty());
  EXPECT_TRUE(platform.notices.empty());
}

// When the sources cannot be listed, the take starts anyway. That differs from a listing that
// holds nothing but monitors, which makes start fail.
TEST_F(RecorderTakeTest, WithoutPactlTheTakeRunsUnmonitored) {
  std::remove(stubs.file("pactl").c_str());
  const auto path = take("plain.m4a");
  fw::runSync(platform.start(id, fw::RecordConfig{}, path));
  EXPECT_TRUE(fw::runSync(platform.isRecording(id)));
  EXPECT_EQ(fw::runSync(platform.stop(id)), path);
  EXPECT_TRUE(stubs.exists("plain.m4a.closed"));
}

TEST_F(RecorderTakeTest, AnEncoderThatEndsByItselfEndsTheTakeWithItsTail) {
  // Reads 1000 bytes and quits while the capture still runs. Of its error output, the blank line
  // does not count and the remaining four lines are one too many, so "first" drops out of the
  // expected message.
  stubs.program("ffmpeg", R"sh(for a; do out=$a; done
head -c 1000 > "$out"
echo "  first" >&2
echo "[aac] Invalid argument" >&2
echo "" >&2
echo "Error while encoding" >&2
echo "Conversion failed!" >&2
exit 187)sh");
  const auto path = take("broken.m4a");
  fw::runSync(platform.start(id, fw::RecordConfig{}, path));
  ASSERT_TRUE(fw::runLoopUntil([&] { return !platform.notices.empty(); }));
  EXPECT_EQ(platform.notices[0].reason, fw::StopReason::error);
  EXPECT_EQ(platform.notices[0].path, path);
  EXPECT_EQ(platform.notices[0].error, "ffmpeg exited (187): [aac] Invalid argument\nError while encoding\nConversion failed!");
  EXPECT_FALSE(fw::runSync(platform.isRecording(id)));
  EXPECT_TRUE(stubs.exists("broken.m4a"));  // the file stays
  // The take is already over, so there is no path left to return.
  EXPECT_EQ(fw::runSync(platform.stop(id)), std::nullopt);
}

TEST_F(RecorderTakeTest, TheCaptureEndingByItselfEndsTheTakeOnlyWhileASourceIsListed) {
  stubs.program("parecord", R"sh(echo $$ > @/parecord.pid
head -c 4000 /dev/zero
exec sleep 60)sh");
  // Keep the capture's stream unlisted, so that the route monitor stays out of this.
  stubs.write("stream-source", "none");
  fw::runSync(platform.start(id, fw::RecordConfig{}, take("a.m4a")));
  // Emptied after the start, because start itself needs a listed input. The start made the first
  // entry in short.count, and the look at the sources after the kill makes the second.
  stubs.write("sources", "");
  kill(std::atoi(stubs.read("parecord.pid").c_str()), SIGKILL);
  // The exit is handled once the sources were listed a second time and that handling ended.
  ASSERT_TRUE(fw::runLoopUntil([&] { return stubs.read("short.count") == "x\nx\n"; }));
  ASSERT_TRUE(fw::runLoopUntil([] { return fw::detachedTaskNames().find("recorder exit") == std::string::npos; }));
  // A source that is gone leaves the take recording, as before.
  EXPECT_TRUE(fw::runSync(platform.isRecording(id)));
  EXPECT_TRUE(platform.notices.empty());
  EXPECT_EQ(fw::runSync(platform.stop(id)), take("a.m4a"));

  // With the source still listed, the same end stops the take with its message.
  stubs.write("sources", kMicrophone);
  fw::runSync(platform.start(id, fw::RecordConfig{}, take("b.m4a")));
  kill(std::atoi(stubs.read("parecord.pid").c_str()), SIGKILL);
  // The first notice came from the stop of a.m4a above, so the second is the one for this take.
  ASSERT_TRUE(fw::runLoopUntil([&] { return platform.notices.size() == 2; }));
  EXPECT_EQ(platform.notices[1].reason, fw::StopReason::error);
  // An end by signal shows as the negative signal number, here -9 for SIGKILL. The capture wrote
  // no error text, so the message ends with a period.
  EXPECT_EQ(platform.notices[1].error, "parecord exited (-9).");
  EXPECT_EQ(platform.notices[1].path, take("b.m4a"));
}

TEST_F(RecorderTakeTest, ARemovedSourcePausesTheTakeWithoutRestart) {
  // Other removals and other facilities change nothing; the removal of the tracked source does.
  stubs.write("events", "Event 'remove' on source #5\nEvent 'change' on sink #1\nnot an event\n"
                        "Event 'remove' on source-output #1\nEvent 'remove' on source #1\n");
  // The events are in the file before the start, and the pactl script reads it from its first
  // line, so the subscription sees them all. The tracked source is 1: the removal of source 5 has
  // another index, and that of source-output 1 has the right index but another facility.
  const auto path = take("paused.m4a");
  fw::runSync(platform.start(id, fw::RecordConfig{}, path));
  ASSERT_TRUE(fw::runLoopUntil([&] { return platform.seenStates.size() == 2; }));
  EXPECT_EQ(platform.seenStates[1], fw::RecordState::pause);
  // A paused take still counts as recording, although its capture process is gone.
  EXPECT_TRUE(fw::runSync(platform.isRecording(id)));
  EXPECT_FALSE(pipeline->capturePid().has_value());
  EXPECT_TRUE(fw::runLoopUntil([&] { return !processAlive(stubs.read("subscribe.pid")); }));
  // The encoder stayed open during the pause, so stop can still finish the file and return its
  // path.
  EXPECT_EQ(fw::runSync(platform.stop(id)), path);
  EXPECT_EQ(platform.seenStates.back(), fw::RecordState::stop);
  ASSERT_EQ(platform.notices.size(), 1u);
  EXPECT_EQ(platform.notices[0].reason, fw::StopReason::stop);
}

TEST_F(RecorderTakeTest, AStartDuringATakeEndsItFirst) {
  fw::runSync(platform.start(id, fw::RecordConfig{}, take("one.m4a")));
  stubs.write("two.m4a", "left from before");
  // Starting again on the same id runs a full stop of the first take, including the wait for its
  // encoder, before the second one begins.
  fw::runSync(platform.start(id, fw::RecordConfig{}, take("two.m4a")));
  ASSERT_EQ(platform.notices.size(), 1u);
  EXPECT_EQ(platform.notices[0].reason, fw::StopReason::stop);
  EXPECT_EQ(platform.notices[0].path, take("one.m4a"));
  EXPECT_TRUE(stubs.exists("one.m4a.closed"));
  EXPECT_EQ(platform.seenStates, (std::vector<fw::RecordState>{fw::RecordState::record, fw::RecordState::stop,
                                                               fw::RecordState::record}));
  EXPECT_EQ(fw::runSync(platform.stop(id)), take("two.m4a"));
  // rfind with position 0 looks at the very beginning alone, so this says that the file does not
  // start with the old text.
  EXPECT_NE(stubs.read("two.m4a").rfind("left from before", 0), 0u);
}

TEST_F(RecorderTakeTest, ARecorderObjectCreatesItsRandomIdOnFirstUse) {
  fw::AudioRecorder first(platform);
  fw::AudioRecorder second(platform);
  EXPECT_NE(first.id(), second.id());
  // The length of a UUID written with its hyphens.
  EXPECT_EQ(first.id().size(), 36u);
  // Asking before any start has to work too, although nothing has created this recorder
  // explicitly.
  EXPECT_FALSE(fw::runSync(first.isRecording()));
  fw::runSync(first.start(fw::RecordConfig{}, take("object.m4a")));
  EXPECT_TRUE(fw::runSync(first.isRecording()));
  EXPECT_FALSE(fw::runSync(second.isRecording()));
  EXPECT_EQ(fw::runSync(first.stop()), take("object.m4a"));
  fw::runSync(first.dispose());
  fw::runSync(second.dispose());
  EXPECT_EQ(failureOf(platform.dispose(first.id())),
            "Record has not yet been created or has already been disposed.");
}

// Raw PCM has no header, so both programs must be told the same adjusted rate and channel count.
// If one of them got the requested 23025 or mono, the file would play at the wrong speed.
TEST_F(RecorderTakeTest, AnUnsupportedRateRecordsAtTheNearestInStereo) {
  fw::RecordConfig mono;
  mono.sampleRate = 23025;
  mono.numChannels = 1;
  fw::runSync(platform.start(id, mono, take("odd.m4a")));
  EXPECT_EQ(fw::runSync(platform.stop(id)), take("odd.m4a"));
  EXPECT_EQ(stubs.read("parecord.args"), "--raw --format=s16le --rate=22050 --channels=2 --latency-msec=100\n");
  EXPECT_EQ(stubs.read("ffmpeg.args").rfind("-loglevel error -nostats -f s16le -ar 22050 -ac 2 -i - ", 0), 0u);
}

TEST_F(RecorderTakeTest, UnknownAndDisposedIdsGiveTheExactMessage) {
  const std::string message = "Record has not yet been created or has already been disposed.";
  EXPECT_EQ(failureOf(platform.start("nobody", fw::RecordConfig{}, take("n.m4a"))), message);
  // The destructor will dispose this id a second time and swallow the error.
  fw::runSync(platform.dispose(id));
  EXPECT_EQ(failureOf(platform.dispose(id)), message);
  // failureOf takes a task without a result, so this wraps the one that returns a path. The lambda
  // needs a name: its captures live in the lambda object, which the coroutine still reads when it
  // runs later.
  auto stopping = [&]() -> fw::Task<void> {
    auto s = platform.stop(id);
    co_await s;
  };
  EXPECT_EQ(failureOf(stopping()), message);
  auto asking = [&]() -> fw::Task<void> {
    auto s = platform.isRecording(id);
    co_await s;
  };
  EXPECT_EQ(failureOf(asking()), message);
  // This one throws from the call itself and not through a task.
  EXPECT_THROW(platform.onStopped(id), fw::RecorderPlatformError);
  // The permission answer does not depend on the id, so one that was never created is accepted.
  EXPECT_TRUE(fw::runSync(platform.hasPermission("nobody", true)));
}

// The encoder reads nothing for its first second while 5,000,000 bytes are on offer. A relay that
// kept reading would pile them up in memory.
TEST_F(RecorderTakeTest, ASlowEncoderHoldsTheCaptureBack) {
  stubs.program("parecord", R"sh(echo $$ > @/parecord.pid
head -c 5000000 /dev/zero
exec sleep 60)sh");
  stubs.program("ffmpeg", R"sh(for a; do out=$a; done
sleep 1
exec cat > "$out")sh");
  const auto path = take("slow.m4a");
  fw::runSync(platform.start(id, fw::RecordConfig{}, path));
  ASSERT_TRUE(fw::runLoopUntil([&] { return pipeline->bytesRelayed() == 5000000; }, std::chrono::seconds(20)));
  // The upper limit is 65536 bytes. The check for more than 0 shows that the counter was in use at
  // all.
  EXPECT_LE(pipeline->maxBytesInFlight(), 64u * 1024u);
  EXPECT_GT(pipeline->maxBytesInFlight(), 0u);
  EXPECT_EQ(fw::runSync(platform.stop(id)), path);
  EXPECT_EQ(stubs.read("slow.m4a").size(), 5000000u);
}

TEST_F(RecorderTakeTest, TheRealEncoderWritesAacOfTheTakesLength) {
  if (!g_file_test("/usr/bin/ffmpeg", G_FILE_TEST_IS_EXECUTABLE) ||
      !g_file_test("/usr/bin/ffprobe", G_FILE_TEST_IS_EXECUTABLE))
    GTEST_SKIP() << "ffmpeg is not installed";
  stubs.link("ffmpeg", "/usr/bin/ffmpeg");
  const auto path = take("real.m4a");
  fw::runSync(platform.start(id, fw::RecordConfig{}, path));
  // The whole two seconds must have gone through before the stop, since the duration is measured
  // below.
  ASSERT_TRUE(fw::runLoopUntil([&] { return pipeline->bytesRelayed() == 352800; }));
  EXPECT_EQ(fw::runSync(platform.stop(id), std::chrono::seconds(30)), path);

  // Without wrappers, the output is plain lines of key=value, which the searches below rely on.
  // The absolute path keeps the lookup of ffprobe away from the stub directory.
  const gchar* argv[] = {"/usr/bin/ffprobe", "-v", "error", "-show_entries", "stream=codec_name:format=duration",
                         "-of", "default=noprint_wrappers=1", path.c_str(), nullptr};
  gchar* out = nullptr;
  gint status = 0;
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out,
                           nullptr, &status, nullptr));
  const std::string probed = out ? out : "";
  g_free(out);
  EXPECT_NE(probed.find("codec_name=aac"), std::string::npos) << probed;
  const auto at = probed.find("duration=");
  ASSERT_NE(at, std::string::npos) << probed;
  // The 9 skips "duration=", and atof stops at the line's end. The tolerance leaves room for AAC's
  // whole frames of 1024 samples, about 23 ms each at this rate.
  EXPECT_NEAR(std::atof(probed.c_str() + at + 9), 2.0, 0.1) << probed;
}

TEST(RouteMonitorTest, AfterStopNothingQueuedRunsAndAStartingSubscriptionIsKilled) {
  StubPath stubs;
  stubs.program("pactl", kPactl);
  int listings = 0;
  // Counts the listings asked for, and waits on a callback before it answers, so the answer
  // arrives after the monitor was stopped.
  auto monitor = recorder::RouteMonitor::create("pactl", [&](std::vector<std::string>) -> fw::Task<std::vector<std::string>> {
    ++listings;
    auto turn = fw::awaitCallback<void>([](fw::Resolver<void> r) { r.resolve(); });
    co_await turn;
    co_return std::vector<std::string>{"Source Output #1", "\tSource: 3", "\t\tapplication.process.id = \"4242\""};
  });
  bool lost = false;
  monitor->watch(4242, [&] { lost = true; });
  monitor->enqueue("Event 'new' on source-output #3");  // handled at once: its listing is under way
  monitor->enqueue("Event 'new' on source-output #3");
  monitor->enqueue("Event 'remove' on source #3");
  monitor->stop();
  ASSERT_TRUE(fw::runLoopUntil([&] { return fw::detachedTasksRunning() == 0; }));
  // The second 'new' and the 'remove' were still queued at the stop. Had the second 'new' been
  // handled, it would have asked for another listing.
  EXPECT_EQ(listings, 1);
  EXPECT_EQ(monitor->trackedSource(), std::nullopt);  // the late listing was dropped
  EXPECT_FALSE(lost);

  // stop() follows straight after, while the subscription may still be starting up.
  fw::spawn(monitor->start(4242, [&] { lost = true; }), "test monitor: ");
  monitor->stop();
  // Its outputs are drained to their end, so the process is gone once nothing runs.
  ASSERT_TRUE(fw::runLoopUntil([&] { return fw::detachedTasksRunning() == 0; }));
  // The process may be killed before its script writes the pid, so a missing file is fine.
  if (stubs.exists("subscribe.pid")) EXPECT_FALSE(processAlive(stubs.read("subscribe.pid")));
  EXPECT_FALSE(monitor->isActive());
  EXPECT_EQ(listings, 1);
}

TEST(RouteMonitorTest, FollowsAMovedStreamAndReportsTheLossOfItsSource) {
  StubPath stubs;
  // Given out in this order. 'new' finds the stream on source 4. The first 'change' finds it on 6
  // and asks for the sources; 4 is still listed, so 6 is tracked from then on. The second 'change'
  // finds it on 8, and 6 is no longer listed, which is the loss.
  std::vector<std::vector<std::string>> answers{
      {"Source Output #2", "\tSource: 4", "\t\tapplication.process.id = \"31\""},
      {"Source Output #2", "\tSource: 6", "\t\tapplication.process.id = \"31\""},
      {"4\told\tm", "6\tnew\tm"},  // the old source still exists: the stream just moved
      {"Source Output #2", "\tSource: 8", "\t\tapplication.process.id = \"31\""},
      {"8\tother\tm"},  // the tracked source 6 is gone
  };
  std::size_t asked = 0;
  auto monitor = recorder::RouteMonitor::create("pactl", [&](std::vector<std::string>) -> fw::Task<std::vector<std::string>> {
    // at() throws on a sixth request, so one listing too many cannot pass unnoticed.
    co_return answers.at(asked++);
  });
  int lost = 0;
  monitor->watch(31, [&] { ++lost; });
  for (const char* line : {"Event 'new' on source-output #0", "Event 'change' on source-output #2",
                           "Event 'change' on source-output #2", "Event 'remove' on source #6"})
    monitor->enqueue(line);
  ASSERT_TRUE(fw::runLoopUntil([&] { return fw::detachedTasksRunning() == 0; }));
  // The five answers are used up by the first three events, so the final 'remove' asked for
  // nothing.
  EXPECT_EQ(asked, answers.size());
  // The removal of source 6 comes after the loss was reported and must not report it again.
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(monitor->isActive());
}

}  // namespace
