#include "base/platform/clip_player.h"

#include <utility>

#include "base/platform/child_process.h"

namespace app {

ClipPlayer::ClipPlayer(std::string program) : program_(std::move(program)) {}

ClipPlayer::~ClipPlayer() {
  *alive_ = false;
  stop();
}

void ClipPlayer::play(const std::string& path, std::function<void()> exited) {
  stop();
  auto process = ChildProcess::start({program_, "-nodisp", "-autoexit", "-loglevel", "quiet", path});
  current_ = process;
  std::weak_ptr<ChildProcess> weak = process;
  process->onExit([this, alive = alive_, weak, exited = std::move(exited)] {
    if (!*alive) return;
    if (current_ && current_ == weak.lock()) current_.reset();
    if (exited) exited();
  });
}

void ClipPlayer::stop() {
  // The killed player's handle stays with its exit watch until the exit has been told.
  if (auto process = std::exchange(current_, nullptr)) {
    process->terminate();
    stopped_.push_back(process);
    std::erase_if(stopped_, [](const std::shared_ptr<ChildProcess>& p) { return !p->running(); });
  }
}

}  // namespace app
