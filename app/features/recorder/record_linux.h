#pragma once

// The desktop's recorder: each take runs the sound server's capture program into the
// encoder (CapturePipeline) and follows the routing (RouteMonitor). No native plugin.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <recorder/audio_recorder.h>

#include "features/recorder/capture_pipeline.h"
#include "features/recorder/route_monitor.h"

namespace recorder {

// The supported rate nearest to `rate`; of two equally near rates the lower.
int adjustSampleRate(int rate);
// The settings as the programs get them: an unsupported rate becomes the nearest, in stereo.
fw::RecordConfig adjustConfig(const fw::RecordConfig& settings);

using SourceLister = std::function<fw::Task<std::set<std::string>>()>;

class LinuxRecorder : public std::enable_shared_from_this<LinuxRecorder> {
 public:
  // Without a pipeline, one that runs "parecord" into "ffmpeg"; without a lister, pactl's.
  static std::shared_ptr<LinuxRecorder> create(std::shared_ptr<CapturePipeline> pipeline = nullptr,
                                               SourceLister listSources = {}, std::string routeProgram = "pactl");
  LinuxRecorder(std::shared_ptr<CapturePipeline> pipeline, SourceLister listSources, std::string routeProgram);

  fw::Task<void> start(fw::RecordConfig settings, std::string path);
  fw::Task<std::optional<std::string>> end(fw::StopReason reason = fw::StopReason::stop,
                                           std::optional<std::string> error = std::nullopt);
  fw::Task<void> dispose();
  fw::RecordState state() const { return state_; }
  fw::Broadcast<fw::RecordState>& onStateChanged();
  fw::Broadcast<fw::StopNotice>& onStopped();

 private:
  fw::Task<void> launch(fw::RecordConfig adjusted, std::string path);
  fw::Task<void> deviceOrThrow();
  void beginTake(const fw::RecordConfig& settings);
  void watchRoute();
  void onRouteLost();
  fw::Task<bool> sourceGone();
  fw::Task<void> onPipelineExited(std::string message, bool capture);
  void updateState(fw::RecordState state);
  void emitState(fw::RecordState state);

  std::shared_ptr<CapturePipeline> pipeline_;
  SourceLister listSources_;
  std::shared_ptr<RouteMonitor> routes_;
  fw::RecordState state_ = fw::RecordState::stop;
  std::optional<std::string> path_;
  std::shared_ptr<const fw::RecordConfig> settings_;  // set exactly while a take runs
  std::optional<std::string> pendingError_;
  std::unique_ptr<fw::Broadcast<fw::RecordState>> stateStream_;
  std::unique_ptr<fw::Broadcast<fw::StopNotice>> stopStream_;
};

class RecordLinux : public fw::RecorderPlatform {
 public:
  // Installs a RecordLinux as the recorder of the application.
  static void registerWith();

  // `makeRecorder` builds the recorder of each created id (tests hand in stub programs).
  explicit RecordLinux(std::function<std::shared_ptr<LinuxRecorder>()> makeRecorder = {});

  fw::Task<void> create(std::string recorderId) override;
  fw::Task<void> start(std::string recorderId, fw::RecordConfig config, std::string path) override;
  fw::Task<std::optional<std::string>> stop(std::string recorderId) override;
  fw::Task<bool> isRecording(std::string recorderId) override;
  fw::Task<bool> hasPermission(std::string recorderId, bool request) override;
  fw::Task<void> dispose(std::string recorderId) override;
  fw::Broadcast<fw::RecordState>& onStateChanged(const std::string& recorderId) override;
  fw::Broadcast<fw::StopNotice>& onStopped(const std::string& recorderId) override;

 private:
  std::shared_ptr<LinuxRecorder> getRecorder(const std::string& recorderId);
  std::function<std::shared_ptr<LinuxRecorder>()> makeRecorder_;
  std::map<std::string, std::shared_ptr<LinuxRecorder>> recorders_;
};

}  // namespace recorder
