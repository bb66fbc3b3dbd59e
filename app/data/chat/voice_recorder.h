#pragma once

#include <async/task.h>

#include <memory>
#include <optional>
#include <string>

namespace app {

// What a thread records voice notes with: a permission check, a take into a file with
// the default settings (AAC-LC, 128,000 bit/s, 44,100 Hz, 2 channels), its stop giving
// the finished file (none when there is none) and the release of everything it holds,
// which ends a running take without a file.
class VoiceRecorder {
 public:
  virtual ~VoiceRecorder() = default;
  virtual fw::Task<bool> hasPermission() = 0;
  virtual fw::Task<void> start(std::string path) = 0;
  virtual fw::Task<std::optional<std::string>> stop() = 0;
  virtual void dispose() = 0;
};

// The desktop's recorder: "ffmpeg" reading the sound server's default source into the
// file; stopping asks it to finish the file and waits for it. Fails to start when
// "ffmpeg" cannot be run.
std::shared_ptr<VoiceRecorder> makeDesktopVoiceRecorder();

}  // namespace app
