/*
 * Checks the recorder's pieces that work on plain values: the kept tail of a program's output,
 * exit messages, loudness, the choice of sample rate, command lines and the parsing of pactl text.
 * No program is started and no event loop runs; the tests pass bytes, strings or a config straight
 * in and compare what comes out. Several tests loop over a table of cases and print the case's
 * name or input when one fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <async/run_sync.h>

#include "features/recorder/capture_pipeline.h"
#include "features/recorder/record_linux.h"
#include "features/recorder/route_monitor.h"

namespace {

using recorder::OutputTail;

// The length comes from the string, so no terminating zero is added and bytes such as 0xff pass
// through unchanged.
std::vector<guint8> bytesOf(const std::string& s) { return std::vector<guint8>(s.begin(), s.end()); }

TEST(OutputTailTest, KeepsTheLastThreeTrimmedLines) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::string expected;
  };
  // Longer than the 1024 bytes the tail keeps, so a chunk holding it must be cut.
  const std::string longLine(1100, 'x');
  // The two cuts differ in where byte 1024 from the end falls. "start", 1100 x, "\nreal error\n"
  // make 1117 bytes, so the kept part begins among the x and that broken line goes. "kept", 1019 z
  // and a line feed make exactly 1024, so the kept part begins on a whole line, which has to stay.
  const std::vector<Case> cases{
      {"four lines give the last three", {"one\n  two \n\nthree\n", "four\n"}, "two\nthree\nfour"},
      {"a line split across chunks", {"first half ", "second half\n"}, "first half second half"},
      {"cut mid-line drops the partial first line", {"start" + longLine + "\nreal error\n"}, "real error"},
      {"cut with no other text keeps the partial line", {"start" + longLine}, std::string(1024, 'x')},
      {"cut exactly after a line feed keeps the first line",
       {std::string(100, 'y') + "\n" + "kept" + std::string(1019, 'z') + "\n"},
       "kept" + std::string(1019, 'z')},
      {"malformed UTF-8 is replaced", {"bad \xff byte\n"}, "bad \xef\xbf\xbd byte"},
      {"nothing written", {}, ""},
  };
  for (const auto& c : cases) {
    // The stream is null because the test hands over the chunks itself through add().
    OutputTail tail{fw::GObjectRef<GInputStream>()};
    for (const auto& chunk : c.chunks) tail.add(bytesOf(chunk));
    tail.complete();
    EXPECT_EQ(tail.textNow(), c.expected) << c.name;
  }
}

// An empty tail ends the message with a period; otherwise a colon and the tail follow.
TEST(OutputTailTest, ExitMessagesNameTheProgramAndCode) {
  EXPECT_EQ(recorder::CapturePipeline::exitError("parecord", 1, ""), "parecord exited (1).");
  EXPECT_EQ(recorder::CapturePipeline::exitError("ffmpeg", 187, "Invalid data\nConversion failed!"),
            "ffmpeg exited (187): Invalid data\nConversion failed!");
}

// Samples are signed 16-bit, low byte first: 0xff 0x7f is 32767, the reference for 0 dB. -160 is
// the value for silence and also the one before any data.
TEST(AmplitudeTrackerTest, MeasuresTheLargestSampleInDbfs) {
  recorder::AmplitudeTracker tracker;
  EXPECT_EQ(tracker.current(), -160);
  tracker.update({0xff, 0x7f, 0x00, 0x00});  // 32767
  EXPECT_DOUBLE_EQ(tracker.current(), 0.0);
  tracker.update({0x00, 0x00, 0x00, 0x00});  // silence: the peak stays
  EXPECT_EQ(tracker.current(), -160);
  EXPECT_DOUBLE_EQ(tracker.peak(), 0.0);
  tracker.update({0x00, 0x80});  // -32768 counts as 32768
  EXPECT_DOUBLE_EQ(tracker.current(), 20 * std::log10(32768.0 / 32767.0));
  EXPECT_GT(tracker.current(), 0.0);
  // 16384 is half of full scale, about -6.02 dB.
  tracker.update({0x00, 0x40, 0xff});  // 16384 and an odd last byte that is ignored
  EXPECT_NEAR(tracker.current(), 20 * std::log10(16384.0 / 32767.0), 1e-9);
  // An empty chunk holds no sample, so the last value stays; a chunk of zeros would have set it to
  // -160.
  tracker.update({});
  EXPECT_NEAR(tracker.current(), 20 * std::log10(16384.0 / 32767.0), 1e-9);
  tracker.reset();
  EXPECT_EQ(tracker.current(), -160);
  EXPECT_EQ(tracker.peak(), -160);
}

TEST(CodecCapsTest, AdjustsToTheNearestSupportedRate) {
  struct Case {
    int requested, expected;
  };
  // Requests beyond the ends land on 8000 and 96000. 47000 is 1000 away from 48000 but 2900 from
  // 44100.
  for (const auto& c : std::vector<Case>{{23025, 22050}, {44100, 44100}, {1, 8000}, {200000, 96000}, {47000, 48000}})
    EXPECT_EQ(recorder::adjustSampleRate(c.requested), c.expected) << c.requested;

  fw::RecordConfig mono;
  mono.numChannels = 1;
  EXPECT_EQ(recorder::adjustConfig(mono).numChannels, 1);
  // Mono survives at the default rate. Once the rate has to change, the channel count becomes 2 as
  // well.
  mono.sampleRate = 23025;
  const auto adjusted = recorder::adjustConfig(mono);
  EXPECT_EQ(adjusted.sampleRate, 22050);
  EXPECT_EQ(adjusted.numChannels, 2);
}

TEST(ProgramArgumentsTest, BuildTheTakesCommandLines) {
  fw::RecordConfig settings;
  EXPECT_EQ(recorder::parecordArgs(settings), (std::vector<std::string>{"--raw", "--format=s16le", "--rate=44100",
                                                                         "--channels=2", "--latency-msec=100"}));
  // The path stays one argument with its space, without quoting.
  EXPECT_EQ(recorder::ffmpegEncoderArgs("/tmp/a b.m4a"),
            (std::vector<std::string>{"-c:a", "aac", "-b:a", "128k", "/tmp/a b.m4a"}));
}

TEST(PactlParsersTest, ReadsEventLines) {
  struct Case {
    std::string line;
    bool isEvent;
    std::string kind, facility;
    int index;
  };
  // A line has to match as a whole: trailing text, a leading space or an index that is no number
  // gives no event. The facility "source-output" must not be shortened to "source", since the two
  // are handled differently.
  const std::vector<Case> cases{
      {"Event 'remove' on source #3", true, "remove", "source", 3},
      {"Event 'change' on sink #12", true, "change", "sink", 12},
      {"Event 'new' on source-output #0", true, "new", "source-output", 0},
      {"Event 'new' on source-output #0 trailing", false, "", "", 0},
      {" Event 'new' on source #1", false, "", "", 0},
      {"Event 'new' on source #x", false, "", "", 0},
      {"", false, "", "", 0},
  };
  for (const auto& c : cases) {
    const auto event = recorder::parsePactlEvent(c.line);
    ASSERT_EQ(event.has_value(), c.isEvent) << c.line;
    if (!event) continue;
    EXPECT_EQ(event->kind, c.kind);
    EXPECT_EQ(event->facility, c.facility);
    EXPECT_EQ(event->index, c.index);
  }
}

TEST(PactlParsersTest, FindsTheSourceOfAProcesssStream) {
  // Pid 77 has a block, but its source is no number, so the result is empty just as for pid 5,
  // which no block names.
  const std::vector<std::string> lines{
      "Source Output #4",  "\tSource: 1",       "\tProperties:", "\t\tapplication.process.id = \"900\"",
      "Source Output #5",  "\tSource: 2",       "\tProperties:", "\t\tapplication.process.id = \"1234\"",
      "Source Output #6",  "\tSource: 9",       "\tProperties:", "\t\tapplication.process.id = \"1234\"",
      "Source Output #7",  "\tSource: nothing", "\t\tapplication.process.id = \"77\"",
  };
  EXPECT_EQ(recorder::parseStreamSource(lines, 1234), 2);  // the first block of the pid wins
  EXPECT_EQ(recorder::parseStreamSource(lines, 900), 1);
  EXPECT_EQ(recorder::parseStreamSource(lines, 77), std::nullopt);
  EXPECT_EQ(recorder::parseStreamSource(lines, 5), std::nullopt);
  EXPECT_EQ(recorder::parseStreamSource({}, 5), std::nullopt);
}

TEST(PactlParsersTest, ReadsShortSourceListings) {
  // The two parsers filter differently. Indexes include the monitor source 0 but drop the line
  // starting with "x"; names drop the monitor but take the second field of that same line without
  // looking at its index. A line without a tab adds to neither.
  const std::vector<std::string> lines{
      "0\talsa_output.pci.analog-stereo.monitor\tmodule-alsa-card.c\ts16le 2ch 44100Hz\tSUSPENDED",
      "1\talsa_input.pci.analog-stereo\tmodule-alsa-card.c\ts16le 2ch 44100Hz\tRUNNING",
      "7\tbluez_input.headset\tmodule-bluez5-device.c\ts16le 1ch 16000Hz\tSUSPENDED",
      "single-field",
      "x\tnot-an-index",
  };
  EXPECT_EQ(recorder::parseShortIndexes(lines), (std::set<int>{0, 1, 7}));
  EXPECT_EQ(recorder::parseShortSourceNames(lines),
            (std::set<std::string>{"alsa_input.pci.analog-stereo", "bluez_input.headset", "not-an-index"}));
  EXPECT_TRUE(recorder::parseShortSourceNames({"0\ta.monitor", "1"}).empty());
}

}  // namespace
