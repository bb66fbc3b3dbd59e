/*
 * Runs recordings through child programs and keeps one recorder per id. A start ends the take
 * before it, checks the sources, launches the pipeline, and then stores the settings, follows the
 * capture's route and reports the record state. Stopping, disposing and a failed pipeline all pass
 * through end(), which clears the take before it waits for the programs. settings_ marks a running
 * take, and its address tells one take from the next when a callback resumes late. The pipeline
 * and the route monitor call back through weak pointers, so neither keeps a recorder alive.
 */
#include "features/recorder/record_linux.h"

#include <glib/gstdio.h>

#include <array>
#include <cstdlib>

#include <async/spawn.h>
#include <log/debug_log.h>

namespace recorder {

namespace {
// Ascending order matters: adjustSampleRate keeps the earlier of two equally near rates. The size
// must match the list, because missing entries would be filled with zero and could then be chosen.
constexpr std::array<int, 12> kSupportedRates{8000,  11025, 12000, 16000, 22050, 24000,
                                              32000, 44100, 48000, 64000, 88200, 96000};

[[noreturn]] void failRecord(const std::string& message) { throw fw::RecorderPlatformError("record", message); }

void deleteFile(const std::string& path) {
  if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) g_unlink(path.c_str());
}

// A program of the take that could not start becomes the caller's "Cannot run" error.
template <class T>
fw::Task<T> launching(fw::Task<T> run) {
  // Filled in the handler and thrown after it. Other exceptions are not caught here and reach the
  // caller unchanged.
  std::optional<fw::RecorderPlatformError> translated;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await run;
      co_return;
    } else {
      co_return co_await run;
    }
  } catch (const ProcessStartError& e) {
    translated.emplace("record", "Cannot run " + e.program() + ": " + e.what());
  }
  throw *translated;
}
}  // namespace

// Scans the table for the smallest distance. 46000 is 1900 from 44100 and 2000 from 48000, so it
// becomes 44100; 14000 is 2000 from both 12000 and 16000, and the strict comparison keeps 12000.
// Rates below the table become 8000, rates above it 96000.
int adjustSampleRate(int rate) {
  int best = kSupportedRates[0];
  for (const int candidate : kSupportedRates)
    if (std::abs(candidate - rate) < std::abs(best - rate)) best = candidate;
  return best;
}

fw::RecordConfig adjustConfig(const fw::RecordConfig& settings) {
  const int rate = adjustSampleRate(settings.sampleRate);
  // A supported rate keeps its channel count: 44100 mono passes unchanged, while 46000 mono
  // becomes 44100 stereo.
  if (rate == settings.sampleRate) return settings;
  auto adjusted = settings;
  adjusted.sampleRate = rate;
  adjusted.numChannels = 2;
  return adjusted;
}

// ---------------------------------------------------------------- LinuxRecorder

std::shared_ptr<LinuxRecorder> LinuxRecorder::create(std::shared_ptr<CapturePipeline> pipeline,
                                                     SourceLister listSources, std::string routeProgram) {
  auto recorder = std::make_shared<LinuxRecorder>(std::move(pipeline), std::move(listSources), std::move(routeProgram));
  // The recorder owns the pipeline, so a strong pointer in the pipeline's callback would form a
  // cycle and neither would be freed. The callback is set here because a weak pointer to the
  // recorder does not exist yet inside its constructor.
  std::weak_ptr<LinuxRecorder> weak = recorder;
  recorder->pipeline_->setExitCallback([weak](const std::string& message, bool capture) {
    if (auto self = weak.lock()) fw::spawn(self->onPipelineExited(message, capture), "recorder exit: ");
  });
  return recorder;
}

LinuxRecorder::LinuxRecorder(std::shared_ptr<CapturePipeline> pipeline, SourceLister listSources,
                             std::string routeProgram)
    : pipeline_(pipeline ? std::move(pipeline) : CapturePipeline::create()),
      listSources_(std::move(listSources)),
      routes_(RouteMonitor::create(routeProgram)) {
  // The route monitor got a copy of routeProgram, so the name is still intact here and both ask
  // the same program.
  if (!listSources_) listSources_ = [routeProgram] { return listPactlSourceNames(routeProgram); };
}

// Created at the first request; until then emitState has no stream to send to and does nothing.
fw::Broadcast<fw::RecordState>& LinuxRecorder::onStateChanged() {
  if (!stateStream_) stateStream_ = std::make_unique<fw::Broadcast<fw::RecordState>>();
  return *stateStream_;
}

fw::Broadcast<fw::StopNotice>& LinuxRecorder::onStopped() {
  if (!stopStream_) stopStream_ = std::make_unique<fw::Broadcast<fw::StopNotice>>();
  return *stopStream_;
}

fw::Task<void> LinuxRecorder::start(fw::RecordConfig settings, std::string path) {
  // Keeps the recorder alive across the waits below, even if its owner drops it meanwhile.
  auto self = shared_from_this();
  auto ending = end(fw::StopReason::stop);
  co_await ending;
  // Deleted after the earlier take has stopped, since that take may have been writing to the same
  // path.
  deleteFile(path);
  const auto adjusted = adjustConfig(settings);
  auto launchingTake = launch(adjusted, path);
  co_await launchingTake;
  // Set after a successful launch, so that end() does not return the path of a take that failed to
  // start.
  path_ = path;
  // The take keeps the caller's settings; the adjusted ones go to the pipeline alone.
  beginTake(settings);
  updateState(fw::RecordState::record);
}

fw::Task<void> LinuxRecorder::deviceOrThrow() {
  std::optional<std::set<std::string>> sources;
  try {
    auto listing = listSources_();
    sources = co_await listing;
  } catch (...) {
    // Sources that cannot be listed do not stop a take.
    fw::logFailure("recorder: ", "the sound sources could not be listed", std::current_exception());
    co_return;
  }
  // Checked outside the try, where the handler above would swallow this error as a failed listing.
  if (sources->empty()) failRecord("No input device.");
}

fw::Task<void> LinuxRecorder::launch(fw::RecordConfig adjusted, std::string path) {
  auto checking = deviceOrThrow();
  co_await checking;
  std::exception_ptr failure;
  try {
    // An exit reported while the pipeline starts finds no settings_, so onPipelineExited leaves
    // its message here. Clearing it first drops a message from an earlier take.
    pendingError_.reset();
    auto starting = pipeline_->startFile(adjusted, path);
    co_await starting;
    if (pendingError_) failRecord(*pendingError_);
  } catch (...) {
    // A coroutine cannot await inside a handler, so the error is carried out, the half-started
    // pipeline is stopped, and the error is thrown again.
    failure = std::current_exception();
  }
  if (failure) {
    auto stopping = pipeline_->stop();
    co_await stopping;
    std::rethrow_exception(failure);
  }
}

void LinuxRecorder::beginTake(const fw::RecordConfig& settings) {
  // A new object for each take, even with equal settings, because onPipelineExited compares the
  // pointers.
  settings_ = std::make_shared<const fw::RecordConfig>(settings);
  watchRoute();
}

void LinuxRecorder::watchRoute() {
  const auto pid = pipeline_->capturePid();
  if (!pid) return;
  std::weak_ptr<LinuxRecorder> weak = weak_from_this();
  // The lambda captures nothing and takes its values as parameters: those are copied into the
  // coroutine's frame, while captures would die with the closure when this method returns. A
  // monitor that cannot start is logged and the take goes on without it.
  auto starting = [](std::shared_ptr<RouteMonitor> routes, int pid,
                     std::weak_ptr<LinuxRecorder> weak) -> fw::Task<void> {
    try {
      auto monitoring = routes->start(pid, [weak] {
        if (auto self = weak.lock()) self->onRouteLost();
      });
      co_await monitoring;
    } catch (...) {
      fw::debugLog("recorder route monitor: ", fw::describeFailure(std::current_exception()));
    }
  };
  fw::spawn(starting(routes_, *pid, weak), "recorder route monitor: ");
}

// The take is paused, not ended: settings_ stays set and isRecording() still answers true. The
// state changes after the capture is suspended, so a failing suspend reports no pause.
void LinuxRecorder::onRouteLost() {
  if (!settings_) return;
  try {
    pipeline_->suspendCapture();
    updateState(fw::RecordState::pause);
  } catch (...) {
    fw::debugLog("recorder route lost: ", fw::describeFailure(std::current_exception()));
  }
}

fw::Task<bool> LinuxRecorder::sourceGone() {
  try {
    auto listing = listSources_();
    const auto sources = co_await listing;
    co_return sources.empty();
  } catch (...) {
    fw::logFailure("recorder: ", "the sound sources could not be listed", std::current_exception());
    // Unknown counts as still present, so the exit is then handled as an error.
    co_return false;
  }
}

fw::Task<void> LinuxRecorder::onPipelineExited(std::string message, bool capture) {
  auto self = shared_from_this();
  if (!settings_) {
    // The first message is kept; a later exit is often just a consequence of the first.
    if (!pendingError_) pendingError_ = message;
    co_return;
  }
  // Remembered across the wait below. If this take ends and another starts while the sources are
  // listed, the pointers differ and the old exit leaves the new take alone.
  const auto take = settings_;
  try {
    if (capture) {
      auto checking = sourceGone();
      const bool gone = co_await checking;
      // With no input source left, the capture's exit does not end the take here.
      if (gone) co_return;
    }
    if (settings_ == take) {
      auto ending = end(fw::StopReason::error, message);
      co_await ending;
    }
  } catch (...) {
    fw::debugLog("recorder exit: ", fw::describeFailure(std::current_exception()));
  }
}

// Returns the path of the take, or nothing when none was running. State and settings are cleared
// before the wait, so an exit caused by the stop itself finds no take to fail. An idle recorder
// still stops its pipeline but sends no events.
fw::Task<std::optional<std::string>> LinuxRecorder::end(fw::StopReason reason, std::optional<std::string> error) {
  auto self = shared_from_this();
  const auto path = path_;
  const bool wasRunning = state_ != fw::RecordState::stop;
  state_ = fw::RecordState::stop;
  settings_.reset();
  routes_->stop();
  auto stopping = pipeline_->stop();
  co_await stopping;
  path_.reset();
  if (wasRunning) {
    emitState(fw::RecordState::stop);
    if (stopStream_ && stopStream_->subscriberCount() > 0) stopStream_->emit(fw::StopNotice{reason, path, error});
  }
  co_return path;
}

fw::Task<void> LinuxRecorder::dispose() {
  auto self = shared_from_this();
  auto ending = end(fw::StopReason::stop);
  co_await ending;
  // Dropped after end(), so that subscribers still receive the final stop.
  stateStream_.reset();
  stopStream_.reset();
}

void LinuxRecorder::updateState(fw::RecordState state) {
  if (state == state_) return;
  state_ = state;
  emitState(state);
}

void LinuxRecorder::emitState(fw::RecordState state) {
  if (stateStream_ && stateStream_->subscriberCount() > 0) stateStream_->emit(state);
}

// ---------------------------------------------------------------- RecordLinux

void RecordLinux::registerWith() { fw::RecorderPlatform::setInstance(std::make_unique<RecordLinux>()); }

RecordLinux::RecordLinux(std::function<std::shared_ptr<LinuxRecorder>()> makeRecorder)
    : makeRecorder_(std::move(makeRecorder)) {
  if (!makeRecorder_) makeRecorder_ = [] { return LinuxRecorder::create(); };
}

// Hands out a shared pointer, so a recorder stays alive for a running call even when its id is
// erased meanwhile.
std::shared_ptr<LinuxRecorder> RecordLinux::getRecorder(const std::string& recorderId) {
  const auto found = recorders_.find(recorderId);
  if (found == recorders_.end()) failRecord("Record has not yet been created or has already been disposed.");
  return found->second;
}

fw::Task<void> RecordLinux::create(std::string recorderId) {
  recorders_[recorderId] = makeRecorder_();
  co_return;
}

fw::Task<void> RecordLinux::start(std::string recorderId, fw::RecordConfig config, std::string path) {
  auto recorder = getRecorder(recorderId);
  auto run = recorder->start(config, std::move(path));
  // The task is moved into the wrapper, whose frame then owns it until it finishes.
  auto starting = launching(std::move(run));
  co_await starting;
}

fw::Task<std::optional<std::string>> RecordLinux::stop(std::string recorderId) {
  auto recorder = getRecorder(recorderId);
  auto ending = recorder->end(fw::StopReason::stop);
  co_return co_await ending;
}

fw::Task<bool> RecordLinux::isRecording(std::string recorderId) {
  auto recorder = getRecorder(recorderId);
  // A paused take counts as recording.
  co_return recorder->state() != fw::RecordState::stop;
}

fw::Task<bool> RecordLinux::hasPermission(std::string, bool) { co_return true; }

fw::Task<void> RecordLinux::dispose(std::string recorderId) {
  auto recorder = getRecorder(recorderId);
  auto disposing = recorder->dispose();
  co_await disposing;
  // Erased last, so an id whose disposal throws stays registered.
  recorders_.erase(recorderId);
}

fw::Broadcast<fw::RecordState>& RecordLinux::onStateChanged(const std::string& recorderId) {
  return getRecorder(recorderId)->onStateChanged();
}

fw::Broadcast<fw::StopNotice>& RecordLinux::onStopped(const std::string& recorderId) {
  return getRecorder(recorderId)->onStopped();
}

}  // namespace recorder
