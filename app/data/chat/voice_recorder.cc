#include "data/chat/voice_recorder.h"

#include <async/spawn.h>
#include <recorder/audio_recorder.h>

#include <memory>
#include <utility>

#include <stdexcept>

namespace app {

namespace {

fw::Task<void> disposed(std::shared_ptr<fw::AudioRecorder> recorder) {
  fw::AudioRecorder& held = *recorder;
  co_await held.dispose();
}

// The desktop's recorder facility ("parecord" into "ffmpeg", with the sound routing
// followed), one recorder object a thread, with the voice notes' default settings.
class DesktopVoiceRecorder final : public VoiceRecorder {
 public:
  fw::Task<bool> hasPermission() override {
    fw::AudioRecorder& recorder = this->recorder();
    co_return co_await recorder.hasPermission();
  }

  fw::Task<void> start(std::string path) override {
    fw::AudioRecorder& recorder = this->recorder();
    co_await recorder.start(fw::RecordConfig{}, std::move(path));
  }

  fw::Task<std::optional<std::string>> stop() override {
    if (!recorder_) co_return std::nullopt;
    fw::AudioRecorder& recorder = *recorder_;
    co_return co_await recorder.stop();
  }

  void dispose() override {
    // The platform ends a running take without a file; nothing waits for it here.
    if (auto recorder = std::exchange(recorder_, {})) fw::spawn(disposed(std::move(recorder)), "voice recorder: ");
  }

 private:
  fw::AudioRecorder& recorder() {
    if (!fw::RecorderPlatform::instance()) throw std::runtime_error("no recorder is installed on this desktop");
    if (!recorder_) recorder_ = std::make_shared<fw::AudioRecorder>();
    return *recorder_;
  }

  std::shared_ptr<fw::AudioRecorder> recorder_;
};

}  // namespace

std::shared_ptr<VoiceRecorder> makeDesktopVoiceRecorder() { return std::make_shared<DesktopVoiceRecorder>(); }

}  // namespace app
