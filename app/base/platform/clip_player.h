#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

class ChildProcess;

// Plays audio files with the desktop's "ffplay" (no window, to the end of the clip, no
// console output), one at a time: a new clip kills the one that plays. When a player
// exits, for any reason, its own `exited` runs, and the player is forgotten only when it
// is still the current one, so that the exit of a replaced player never touches the clip
// that plays after it. Going, it kills the clip that plays.
class ClipPlayer {
 public:
  explicit ClipPlayer(std::string program = "ffplay");
  ~ClipPlayer();
  ClipPlayer(const ClipPlayer&) = delete;
  ClipPlayer& operator=(const ClipPlayer&) = delete;

  // Throws std::runtime_error when the player cannot be started.
  void play(const std::string& path, std::function<void()> exited);
  // Kills the current player with the default termination signal.
  void stop();
  bool playing() const { return static_cast<bool>(current_); }

 private:
  std::string program_;
  std::shared_ptr<ChildProcess> current_;
  std::vector<std::shared_ptr<ChildProcess>> stopped_;  // killed, until their exit is told
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace app
