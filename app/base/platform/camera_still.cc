#include "base/platform/camera_still.h"

#include <async/callback_awaiter.h>
#include <log/debug_log.h>

#include <filesystem>
#include <system_error>

#include "base/platform/child_process.h"

namespace app {

fw::Task<std::optional<std::string>> takeCameraStill(std::string folder, std::int64_t nowMs,
                                                     CameraStillOptions options) {
  std::error_code error;
  if (options.source == "v4l2src" && !std::filesystem::exists(options.device, error)) co_return std::nullopt;
  std::filesystem::create_directories(folder, error);
  const std::string path = folder + "/camera_" + std::to_string(nowMs) + ".jpg";
  std::vector<std::string> argv = {options.program, "-q", options.source};
  if (options.source == "v4l2src") argv.push_back("device=" + options.device);
  for (const char* part : {"num-buffers=1", "!", "videoconvert", "!", "jpegenc", "!", "filesink"})
    argv.emplace_back(part);
  argv.push_back("location=" + path);
  std::shared_ptr<ChildProcess> process;
  try {
    process = ChildProcess::start(argv);
  } catch (const std::exception& e) {
    fw::debugLog("camera: ", e.what());
    co_return std::nullopt;
  }
  if (process->running())
    co_await fw::awaitCallback<void>(
        [process](fw::Resolver<void> done) { process->onExit([done] { done.resolve(); }); });
  if (!std::filesystem::exists(path, error) || std::filesystem::file_size(path, error) == 0) {
    std::filesystem::remove(path, error);
    co_return std::nullopt;
  }
  co_return path;
}

}  // namespace app
