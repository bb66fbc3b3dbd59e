#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "async/broadcast.h"
#include "async/task.h"

namespace fw {

enum class AudioEncoder { aacLc };

// What a take asks of the recorder; the defaults are what voice notes use.
struct RecordConfig {
  AudioEncoder encoder = AudioEncoder::aacLc;
  int bitRate = 128000;
  int sampleRate = 44100;
  int numChannels = 2;
  bool autoGain = false;
  bool echoCancel = false;
  bool noiseSuppress = false;
  std::optional<std::string> device;  // none: the sound server's default source
};

enum class RecordState { pause, record, stop };

enum class StopReason { stop, routeChange, interruption, error };

// Why a take ended, with its file (when one was written) and the failure text.
struct StopNotice {
  StopReason reason = StopReason::stop;
  std::optional<std::string> path;
  std::optional<std::string> error;
};

// The failure a recorder hands to its caller: a code and a message. what() is the message.
class RecorderPlatformError : public std::runtime_error {
 public:
  RecorderPlatformError(std::string code, const std::string& message)
      : std::runtime_error(message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }
  std::string message() const { return what(); }

 private:
  std::string code_;
};

// The desktop's way of recording audio, one recorder object per id. The application
// installs its instance at start-up, before the first screen.
class RecorderPlatform {
 public:
  virtual ~RecorderPlatform() = default;
  virtual Task<void> create(std::string recorderId) = 0;
  virtual Task<void> start(std::string recorderId, RecordConfig config, std::string path) = 0;
  // The finished file's path, or none when no take was running.
  virtual Task<std::optional<std::string>> stop(std::string recorderId) = 0;
  virtual Task<bool> isRecording(std::string recorderId) = 0;
  virtual Task<bool> hasPermission(std::string recorderId, bool request) = 0;
  virtual Task<void> dispose(std::string recorderId) = 0;
  // Valid until the recorder is disposed; throws RecorderPlatformError for an unknown id.
  virtual Broadcast<RecordState>& onStateChanged(const std::string& recorderId) = 0;
  virtual Broadcast<StopNotice>& onStopped(const std::string& recorderId) = 0;

  // The installed instance, or nullptr before one is installed.
  static RecorderPlatform* instance();
  static void setInstance(std::unique_ptr<RecorderPlatform> platform);
};

// One recorder: a random id, created on the platform at its first use; operations are
// handed to the platform one at a time by the caller (a screen awaits each one).
class AudioRecorder {
 public:
  AudioRecorder();
  explicit AudioRecorder(RecorderPlatform& platform);
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  const std::string& id() const { return id_; }
  Task<void> start(RecordConfig config, std::string path);
  Task<std::optional<std::string>> stop();
  Task<bool> isRecording();
  Task<bool> hasPermission(bool request = true);
  Task<void> dispose();
  [[nodiscard]] Subscription onStateChanged(std::function<void(const RecordState&)> listener);
  [[nodiscard]] Subscription onStopped(std::function<void(const StopNotice&)> listener);

 private:
  Task<void> ensureCreated();
  RecorderPlatform& platform_;
  std::string id_;
  bool created_ = false;
};

}  // namespace fw
