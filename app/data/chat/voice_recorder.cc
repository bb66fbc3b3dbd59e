#include "data/chat/voice_recorder.h"

#include <async/callback_awaiter.h>
#include <log/debug_log.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "base/platform/child_process.h"

namespace app {

namespace {

// One "ffmpeg" child a take: it reads the default source of the sound server and writes
// AAC into the file. "q" on its input makes it finish the file and exit.
class DesktopVoiceRecorder final : public VoiceRecorder {
 public:
  ~DesktopVoiceRecorder() override { dispose(); }

  fw::Task<bool> hasPermission() override { co_return true; }

  fw::Task<void> start(std::string path) override {
    if (process_) throw std::runtime_error("a take is running");
    process_ = ChildProcess::start({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "pulse", "-i", "default", "-c:a",
                                    "aac", "-b:a", "128k", "-ar", "44100", "-ac", "2", "-y", path});
    path_ = std::move(path);
    co_return;
  }

  fw::Task<std::optional<std::string>> stop() override {
    auto process = std::exchange(process_, {});
    if (!process) co_return std::nullopt;
    // SIGINT makes ffmpeg write the file's trailer before it exits.
    if (process->running()) {
      co_await fw::awaitCallback<void>([process](fw::Resolver<void> done) {
        process->onExit([done] { done.resolve(); });
        process->interrupt();
      });
    }
    std::error_code error;
    if (!std::filesystem::exists(path_, error) || std::filesystem::file_size(path_, error) == 0) co_return std::nullopt;
    co_return path_;
  }

  void dispose() override {
    if (auto process = std::exchange(process_, {})) process->kill();
  }

 private:
  std::shared_ptr<ChildProcess> process_;
  std::string path_;
};

}  // namespace

std::shared_ptr<VoiceRecorder> makeDesktopVoiceRecorder() { return std::make_shared<DesktopVoiceRecorder>(); }

}  // namespace app
