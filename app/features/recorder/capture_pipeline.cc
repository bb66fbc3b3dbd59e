/*
 * Runs a recording take as a chain of coroutines: one reads PCM from the capture program, measures
 * it and queues it in a Pcm, and another takes it from there into the encoder's input. The two
 * meet only through the Pcm and its two completers, so the reader sleeps while a chunk is queued
 * or being written. Separate coroutines wait for the exits and report those nobody asked for, with
 * the last lines of the error output. The members `pcm_`, `capture_` and `encoder_` name the
 * current take; a coroutine resuming after an await compares its own copy with them to see whether
 * it still counts.
 */
#include "features/recorder/capture_pipeline.h"

#include <glib.h>
#include <log/debug_log.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <async/callback_awaiter.h>
#include <async/cancelled_error.h>
#include <async/spawn.h>

namespace recorder {

// The sample format is fixed at 16-bit little-endian because AmplitudeTracker decodes it and the
// encoder is told to expect it; change the three together.
std::vector<std::string> parecordArgs(const fw::RecordConfig& settings) {
  return {"--raw", "--format=s16le", "--rate=" + std::to_string(settings.sampleRate),
          "--channels=" + std::to_string(settings.numChannels), "--latency-msec=100"};
}

std::vector<std::string> ffmpegEncoderArgs(const std::string& path) { return {"-c:a", "aac", "-b:a", "128k", path}; }

namespace {
// Raw PCM has no header, so format, rate and channels must be stated, and before "-i", since
// ffmpeg applies options to the next file named. The "-" makes it read standard input.
std::vector<std::string> encoderCommand(const fw::RecordConfig& settings, const std::string& path) {
  std::vector<std::string> args{"-loglevel",
                                "error",
                                "-nostats",
                                "-f",
                                "s16le",
                                "-ar",
                                std::to_string(settings.sampleRate),
                                "-ac",
                                std::to_string(settings.numChannels),
                                "-i",
                                "-"};
  for (auto& a : ffmpegEncoderArgs(path)) args.push_back(std::move(a));
  return args;
}

// Text of nothing but whitespace gives an empty string, which textNow() uses to skip blank lines.
// For "  ab \r", first is 2 and last is 3, so two characters are kept.
std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\v\f");
  return s.substr(first, last - first + 1);
}

// Returns at least one element: empty text gives one empty line, and "a\nb\n" gives "a", "b" and
// an empty last line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The tail is cut at a byte count, which can split a multi-byte character, so invalid bytes are
// replaced rather than passed on.
std::string decodeUtf8(const std::vector<guint8>& bytes) {
  if (bytes.empty()) return {};
  gchar* valid = g_utf8_make_valid(reinterpret_cast<const gchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}
}  // namespace

// ---------------------------------------------------------------- AmplitudeTracker

void AmplitudeTracker::update(const std::vector<guint8>& bytes) {
  // An empty chunk leaves the last level standing instead of reading as silence.
  if (bytes.empty()) return;
  int largest = 0;
  // Testing i + 1 keeps the pair inside the buffer; a last odd byte is left out.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Low byte first, then the sign is restored by hand: bytes 0x00 0xC0 make 49152, which becomes
    // -16384.
    int value = bytes[i] | (bytes[i + 1] << 8);
    if (value > 32767) value -= 65536;
    largest = std::max(largest, std::abs(value));
  }
  // A largest sample of 16384 gives about -6 dBFS. Zero is handled apart because its logarithm has
  // no finite value.
  current_ = largest > 0 ? 20 * std::log10(largest / 32767.0) : -160;
  if (current_ > peak_) peak_ = current_;
}

void AmplitudeTracker::reset() {
  current_ = -160;
  peak_ = -160;
}

// ---------------------------------------------------------------- OutputTail

struct OutputTail::State {
  // Shared between the OutputTail and its collecting coroutine, so a read that finishes after the
  // tail is destroyed still has somewhere to go.
  std::vector<guint8> bytes;
  bool cut = false;
  fw::Completer<void> done;
  fw::GObjectRef<GCancellable> cancellable = fw::GObjectRef<GCancellable>::adopt(g_cancellable_new());

  void add(const std::vector<guint8>& chunk) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    if (bytes.size() > kLimit) {
      const auto drop = bytes.size() - kLimit;
      // True when the last dropped byte was not a line feed, so the kept bytes begin inside a
      // line. With 1030 bytes, 6 are dropped and the byte at index 5 decides. A chunk that drops
      // nothing leaves the flag alone, as the front has not moved.
      cut = bytes[drop - 1] != '\n';
      bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(drop));
    }
  }
  void complete() {
    // Guarded because both the collector and the public complete() can get here.
    if (!done.isCompleted()) done.complete();
  }
};

namespace {
fw::Task<void> collectTail(std::shared_ptr<OutputTail::State> state, fw::GObjectRef<GInputStream> stream);
}

OutputTail::OutputTail(fw::GObjectRef<GInputStream> stream) : state_(std::make_shared<State>()) {
  if (!stream) {
    state_->complete();
    return;
  }
  fw::spawn(collectTail(state_, std::move(stream)), "recorder error output: ");
}

// Cancelling makes a pending read fail, which ends the collecting coroutine even if the program
// keeps its error output open.
OutputTail::~OutputTail() { g_cancellable_cancel(state_->cancellable.get()); }

namespace {
fw::Task<void> collectTail(std::shared_ptr<OutputTail::State> state, fw::GObjectRef<GInputStream> stream) {
  while (true) {
    std::vector<guint8> chunk;
    try {
      auto reading = readChunk(stream, state->cancellable.get());
      chunk = co_await reading;
    } catch (...) {
      fw::logFailure("recorder: ", "a program's messages could not be read", std::current_exception());
      break;
    }
    if (chunk.empty()) break;
    state->add(chunk);
  }
  // Reached after a failed read as well as at the end of the stream, so text() does not have to
  // sit out its grace period.
  state->complete();
}
}  // namespace

void OutputTail::add(const std::vector<guint8>& chunk) { state_->add(chunk); }

void OutputTail::complete() { state_->complete(); }

// Waits for the end of the stream, but a child of the program may hold the pipe open after the
// exit, so a timer cancels the wait. The text is then whatever has arrived. The OutputTail must
// live until this returns, since textNow() reads through it; the exit reporters hold it by shared
// pointer.
fw::Task<std::string> OutputTail::text() {
  auto state = state_;
  if (!state->done.isCompleted()) {
    auto grace = Gio::Cancellable::create();
    auto timer = Glib::signal_timeout().connect(
        [grace] {
          grace->cancel();
          return false;
        },
        kGraceMs);
    try {
      auto waiting = state->done.wait(grace);
      co_await waiting;
    } catch (const fw::CancelledError&) {
    }
    // Needed when the stream ended first, so that the timer does not fire later; after it has
    // fired this changes nothing.
    timer.disconnect();
  }
  co_return textNow();
}

std::string OutputTail::textNow() const {
  auto lines = splitLines(decodeUtf8(state_->bytes));
  // The broken first line is dropped only if a later line has text. When one long line fills the
  // whole tail, its remainder is still better than an empty message.
  if (state_->cut && lines.size() > 1 &&
      std::any_of(lines.begin() + 1, lines.end(), [](const std::string& l) { return !trim(l).empty(); }))
    lines.erase(lines.begin());
  std::vector<std::string> kept;
  for (const auto& l : lines) {
    auto t = trim(l);
    if (!t.empty()) kept.push_back(std::move(t));
  }
  if (kept.size() > 3) kept.erase(kept.begin(), kept.end() - 3);
  std::string joined;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) joined += '\n';
    joined += kept[i];
  }
  return joined;
}

// ---------------------------------------------------------------- the PCM stream

void CapturePipeline::Pcm::push(std::vector<guint8> chunk) {
  // After a close or a failed feeding nobody would take the chunk, and queuing it would only hold
  // memory.
  if (closed || listenerGone) return;
  queuedBytes += chunk.size();
  chunks.push_back(std::move(chunk));
  if (dataReady && !dataReady->isCompleted()) dataReady->complete();
}

void CapturePipeline::Pcm::close() {
  // Queued chunks stay: feed() writes them out before it ends. Both sides are woken because either
  // may be asleep, and both check `closed` on waking.
  closed = true;
  if (dataReady && !dataReady->isCompleted()) dataReady->complete();
  wakeReader();
}

void CapturePipeline::Pcm::wakeReader() {
  if (resumed && !resumed->isCompleted()) resumed->complete();
}

// ---------------------------------------------------------------- CapturePipeline

std::shared_ptr<CapturePipeline> CapturePipeline::create(std::string captureProgram, std::string encoderProgram) {
  // The coroutines call shared_from_this(), which needs a shared pointer to own the object
  // already, so pipelines are made here.
  return std::make_shared<CapturePipeline>(std::move(captureProgram), std::move(encoderProgram));
}

CapturePipeline::CapturePipeline(std::string captureProgram, std::string encoderProgram)
    : captureProgram_(std::move(captureProgram)), encoderProgram_(std::move(encoderProgram)) {}

CapturePipeline::~CapturePipeline() {
  // Owners stop a take before they go; this only keeps no program running behind them.
  if (capture_) {
    g_cancellable_cancel(capture_->cancellable.get());
    killProcess(capture_->process);
  }
  if (pcm_) pcm_->close();
  if (encoder_) killProcess(encoder_);
}

std::string CapturePipeline::exitError(const std::string& program, int code, const std::string& text) {
  // For example "ffmpeg exited (1): No space left", or "parecord exited (0)." when there is no
  // text.
  return program + " exited (" + std::to_string(code) + (text.empty() ? ")." : "): " + text);
}

std::optional<int> CapturePipeline::capturePid() const {
  if (!capture_) return std::nullopt;
  const gchar* id = g_subprocess_get_identifier(capture_->process.get());
  // GLib gives no identifier once the process has ended, so a capture that is still set can have
  // no pid.
  if (!id) return std::nullopt;
  return std::atoi(id);
}

// A chunk moves from queuedBytes to writingBytes in feed(), so it counts until its write has
// finished.
std::size_t CapturePipeline::bytesInFlight() const { return pcm_ ? pcm_->queuedBytes + pcm_->writingBytes : 0; }

void CapturePipeline::noteInFlight() { maxInFlight_ = std::max(maxInFlight_, bytesInFlight()); }

std::shared_ptr<CapturePipeline::Pcm> CapturePipeline::openPcm() {
  pcm_ = std::make_shared<Pcm>();
  return pcm_;
}

fw::Task<void> CapturePipeline::startFile(fw::RecordConfig settings, std::string path) {
  // Holds the pipeline alive across the awaits, during which the caller may let go of it.
  auto self = shared_from_this();
  // An encoder that ends early must fail a write, not end the application.
  static const bool pipesIgnored = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)pipesIgnored;
  // Must come before startParecord(), which remembers `pcm_` to notice a stop or restart.
  auto pcm = openPcm();
  auto startingCapture = startParecord(settings);
  co_await startingCapture;

  Process encoder =
      startProgram(encoderProgram_, encoderCommand(settings, path),
                   static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                                 G_SUBPROCESS_FLAGS_STDERR_PIPE));
  auto input = stdinOf(encoder);
  auto output = stdoutOf(encoder);
  auto errors = stderrOf(encoder);
  if (!input || !output || !errors) {
    // requireStreams(false) throws, so the program is ended first; otherwise it would run on with
    // nobody holding it.
    killProcess(encoder);
    requireStreams(false);
  }
  // Set before the exit reporter starts, since that reports only for the encoder stored here.
  encoder_ = encoder;
  // The output is read and thrown away so that a full pipe cannot block the encoder.
  fw::spawn(drainStream(output), "recorder encoder output: ");
  auto tail = std::make_shared<OutputTail>(errors);
  fw::spawn(reportEncoderExit(encoder, tail), "recorder encoder: ");
  // Made before feed() is spawned, because feed() copies it at its start and completes that copy
  // at its end.
  feeding_ = std::make_shared<fw::Completer<void>>();
  fw::spawn(feed(pcm, input), "recorder feeding: ");
}

fw::Task<void> CapturePipeline::startParecord(fw::RecordConfig settings) {
  auto self = shared_from_this();
  auto noted = pcm_;
  Process process =
      startProgram(captureProgram_, parecordArgs(settings),
                   static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
  auto output = stdoutOf(process);
  auto errors = stderrOf(process);
  if (!output || !errors) {
    killProcess(process);
    requireStreams(false);
  }
  // The start is reported on the next turn of the loop; the pipeline may have been
  // stopped or restarted meanwhile.
  auto turn = fw::awaitCallback<void>([](fw::Resolver<void> r) { r.resolve(); });
  co_await turn;
  if (!noted || noted != pcm_) {
    // The outdated program's pipes are drained so that it cannot block on a full one while it
    // ends.
    fw::spawn(drainStream(output), "recorder capture output: ");
    fw::spawn(drainStream(errors), "recorder capture errors: ");
    killProcess(process);
    co_return;
  }
  suspendCapture();
  auto capture = std::make_shared<Capture>(Capture{process, fw::GObjectRef<GCancellable>::adopt(g_cancellable_new())});
  capture_ = capture;
  auto tail = std::make_shared<OutputTail>(errors);
  fw::spawn(readCapture(capture, noted), "recorder capture: ");
  fw::spawn(reportCaptureExit(capture, tail), "recorder capture exit: ");
}

fw::Task<void> CapturePipeline::readCapture(std::shared_ptr<Capture> capture, std::shared_ptr<Pcm> pcm) {
  auto self = shared_from_this();
  auto output = stdoutOf(capture->process);
  while (!g_cancellable_is_cancelled(capture->cancellable.get())) {
    // Back-pressure: nothing is read while the encoder has not taken the last chunk.
    while (pcm->paused() && !pcm->closed) {
      // A fresh completer for each wait, as a completed one cannot put the reader to sleep again.
      // The loop then tests the pause anew, because waking does not prove that there is room.
      pcm->resumed = std::make_shared<fw::Completer<void>>();
      auto waiting = pcm->resumed->wait();
      co_await waiting;
      if (g_cancellable_is_cancelled(capture->cancellable.get())) co_return;
    }
    std::vector<guint8> chunk;
    try {
      auto reading = readChunk(output, capture->cancellable.get());
      chunk = co_await reading;
    } catch (...) {
      // The take goes on with what was read; the encoder ends it.
      fw::logFailure("recorder: ", "the capture output could not be read", std::current_exception());
      co_return;
    }
    // An empty chunk is the end of the capture output.
    if (chunk.empty()) co_return;
    tracker_.update(chunk);
    // The take may have ended during the read. The one reader of a Pcm sleeps until the last chunk
    // is written, so at most one chunk, up to 65536 bytes, is in flight.
    if (pcm_ == pcm && !pcm->closed) {
      pcm->push(std::move(chunk));
      noteInFlight();
    }
  }
}

fw::Task<void> CapturePipeline::reportCaptureExit(std::shared_ptr<Capture> capture, std::shared_ptr<OutputTail> tail) {
  auto self = shared_from_this();
  auto waiting = waitForExit(capture->process);
  const int code = co_await waiting;
  auto reading = tail->text();
  const std::string text = co_await reading;
  // suspendCapture() clears `capture_` before it kills, so an exit that was asked for does not
  // match and is not reported.
  if (capture_ == capture && exitCallback_) exitCallback_(exitError(captureProgram_, code, text), true);
}

fw::Task<void> CapturePipeline::reportEncoderExit(Process encoder, std::shared_ptr<OutputTail> tail) {
  auto self = shared_from_this();
  auto waiting = waitForExit(encoder);
  const int code = co_await waiting;
  auto reading = tail->text();
  const std::string text = co_await reading;
  // stop() detaches and closes the Pcm before the encoder can finish, which keeps a normal end
  // silent.
  if (encoder_.get() == encoder.get() && pcm_ && !pcm_->closed && exitCallback_)
    exitCallback_(exitError(encoderProgram_, code, text), false);
}

fw::Task<void> CapturePipeline::feed(std::shared_ptr<Pcm> pcm, fw::GObjectRef<GOutputStream> input) {
  auto self = shared_from_this();
  auto done = feeding_;
  try {
    while (true) {
      // Sleeps only when the queue is empty and still open; after a close the remaining chunks are
      // written before the loop breaks.
      if (pcm->chunks.empty() && !pcm->closed) {
        pcm->dataReady = std::make_shared<fw::Completer<void>>();
        auto waiting = pcm->dataReady->wait();
        co_await waiting;
        continue;
      }
      if (pcm->chunks.empty()) break;
      auto chunk = std::move(pcm->chunks.front());
      pcm->chunks.pop_front();
      pcm->queuedBytes -= chunk.size();
      // The size is stored before the chunk is moved into the write. It keeps paused() true while
      // the queue is empty and is what `relayed_` grows by afterwards.
      pcm->writingBytes = chunk.size();
      auto writing = writeAll(input, std::move(chunk));
      co_await writing;
      relayed_ += pcm->writingBytes;
      pcm->writingBytes = 0;
      pcm->wakeReader();
    }
  } catch (...) {
    // The encoder no longer takes input: drop what the capture sends from here on.
    fw::logFailure("recorder: ", "the encoder stopped taking the capture", std::current_exception());
    // This also makes paused() false, so the reader keeps emptying the capture output and push()
    // discards it.
    pcm->listenerGone = true;
    pcm->writingBytes = 0;
    pcm->chunks.clear();
    pcm->queuedBytes = 0;
    pcm->wakeReader();
  }
  // Closing the input is the encoder's end of file, on which it finishes its output and exits.
  // stop() relies on this, as it does not kill the encoder.
  g_output_stream_close(input.get(), nullptr, nullptr);
  if (!done->isCompleted()) done->complete();
}

void CapturePipeline::suspendCapture() {
  // Cleared first, so the exit reporter sees an intended end and a second call does nothing.
  auto capture = std::exchange(capture_, nullptr);
  if (!capture) return;
  // Cancelled before the wake-up, because a reader roused from its pause checks this flag to
  // decide whether to leave.
  g_cancellable_cancel(capture->cancellable.get());
  if (pcm_) pcm_->wakeReader();
  killProcess(capture->process);
}

// The order matters: end the capture, close the Pcm, let feed() write the rest and close the
// input, then wait for the exit. Waiting for the exit earlier would wait on an encoder still
// expecting input.
fw::Task<void> CapturePipeline::stop() {
  auto self = shared_from_this();
  suspendCapture();
  if (auto pcm = std::exchange(pcm_, nullptr)) pcm->close();
  if (encoder_) {
    Process encoder = encoder_;
    if (auto feeding = std::exchange(feeding_, nullptr)) {
      try {
        auto waiting = feeding->wait();
        co_await waiting;
      } catch (...) {
        fw::logFailure("recorder: ", "the encoder could not be fed to the end", std::current_exception());
      }
    }
    auto exiting = waitForExit(encoder);
    co_await exiting;
    // Another take may have stored its own encoder during the wait; that one must stay.
    if (encoder_.get() == encoder.get()) encoder_ = Process();
  }
  tracker_.reset();
}

}  // namespace recorder
