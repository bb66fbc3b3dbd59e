#pragma once

// A take of the desktop recorder: the sound server's capture program writes raw PCM
// (s16le) to its output; we read it, measure its level and relay it into the encoder's
// input, which writes an AAC file. No read from the capture output while a write into the
// encoder is pending, so a slow encoder holds the capture program back.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <async/completer.h>
#include <async/task.h>
#include <recorder/audio_recorder.h>

#include "features/recorder/child_programs.h"

namespace recorder {

std::vector<std::string> parecordArgs(const fw::RecordConfig& settings);
std::vector<std::string> ffmpegEncoderArgs(const std::string& path);

// The level of the relayed PCM in dBFS; -160 for silence and before any chunk.
class AmplitudeTracker {
 public:
  void update(const std::vector<guint8>& bytes);
  void reset();
  double current() const { return current_; }
  double peak() const { return peak_; }

 private:
  double current_ = -160;
  double peak_ = -160;
};

// The last 1024 bytes of a program's error output, collected from construction on.
class OutputTail {
 public:
  static constexpr std::size_t kLimit = 1024;
  static constexpr int kGraceMs = 500;

  // Collects from `stream` (an empty reference is a stream that has ended).
  explicit OutputTail(fw::GObjectRef<GInputStream> stream);
  ~OutputTail();
  OutputTail(const OutputTail&) = delete;
  OutputTail& operator=(const OutputTail&) = delete;

  // The last three non-empty lines, trimmed, joined by line feeds; ready at most 500 ms
  // after the call even when the stream stays open.
  fw::Task<std::string> text();

  // The stream handlers, public for the table tests.
  void add(const std::vector<guint8>& chunk);
  void complete();
  std::string textNow() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The owner's report of a program that ended by itself: its exit message, and whether it
// was the capture program (true) or the encoder (false).
using ExitCallback = std::function<void(const std::string& message, bool capture)>;

class CapturePipeline : public std::enable_shared_from_this<CapturePipeline> {
 public:
  static std::shared_ptr<CapturePipeline> create(std::string captureProgram = "parecord",
                                                 std::string encoderProgram = "ffmpeg");
  CapturePipeline(std::string captureProgram, std::string encoderProgram);
  ~CapturePipeline();

  void setExitCallback(ExitCallback callback) { exitCallback_ = std::move(callback); }
  const AmplitudeTracker& levels() const { return tracker_; }

  // Starts both programs of a take into the file at `path`. Throws ProcessStartError.
  fw::Task<void> startFile(fw::RecordConfig settings, std::string path);
  // Ends the capture program; the encoder and its input stay open.
  void suspendCapture();
  // Ends the take and returns once the encoder has exited.
  fw::Task<void> stop();
  std::optional<int> capturePid() const;
  bool isRecording() const { return static_cast<bool>(pcm_); }

  // Bytes taken from the capture output that the encoder has not yet accepted.
  std::size_t bytesInFlight() const;
  std::size_t maxBytesInFlight() const { return maxInFlight_; }
  // Bytes the encoder has accepted since the pipeline was made.
  std::size_t bytesRelayed() const { return relayed_; }

  // The PCM between the programs: a single-listener stream of chunks. It is paused while
  // a chunk waits or a write into the encoder is pending.
  struct Pcm {
    std::deque<std::vector<guint8>> chunks;
    std::size_t queuedBytes = 0;
    std::size_t writingBytes = 0;
    bool closed = false;
    bool listenerGone = false;  // the feeding failed: chunks are dropped from here on
    std::shared_ptr<fw::Completer<void>> dataReady;  // wakes the feeding
    std::shared_ptr<fw::Completer<void>> resumed;    // wakes the capture reader
    bool paused() const { return !listenerGone && (!chunks.empty() || writingBytes > 0); }
    void push(std::vector<guint8> chunk);
    void close();
    void wakeReader();
  };

  static std::string exitError(const std::string& program, int code, const std::string& text);

 private:
  struct Capture {
    Process process;
    fw::GObjectRef<GCancellable> cancellable;
  };
  std::shared_ptr<Pcm> openPcm();
  fw::Task<void> startParecord(fw::RecordConfig settings);
  fw::Task<void> readCapture(std::shared_ptr<Capture> capture, std::shared_ptr<Pcm> pcm);
  fw::Task<void> reportCaptureExit(std::shared_ptr<Capture> capture, std::shared_ptr<OutputTail> tail);
  fw::Task<void> reportEncoderExit(Process encoder, std::shared_ptr<OutputTail> tail);
  fw::Task<void> feed(std::shared_ptr<Pcm> pcm, fw::GObjectRef<GOutputStream> input);
  void noteInFlight();

  std::string captureProgram_;
  std::string encoderProgram_;
  AmplitudeTracker tracker_;
  ExitCallback exitCallback_;
  std::shared_ptr<Capture> capture_;
  Process encoder_;
  std::shared_ptr<fw::Completer<void>> feeding_;
  std::shared_ptr<Pcm> pcm_;
  std::size_t maxInFlight_ = 0;
  std::size_t relayed_ = 0;
};

}  // namespace recorder
