#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _GSubprocess GSubprocess;
typedef struct _GCancellable GCancellable;

namespace app {

// A program run as a child through the search path, without a shell, its output
// silenced. Its exit is told once, on the main loop, unless the handle goes first (which
// leaves the program running; kill it first when it must stop).
class ChildProcess : public std::enable_shared_from_this<ChildProcess> {
 public:
  // Throws std::runtime_error with GLib's message when the program cannot be started.
  static std::shared_ptr<ChildProcess> start(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // `exited` runs once when the program has ended, for any exit code.
  void onExit(std::function<void()> exited);
  bool running() const { return running_; }
  // The default termination signal (SIGTERM), the interrupt (SIGINT) and SIGKILL.
  void terminate();
  void interrupt();
  void kill();

 private:
  explicit ChildProcess(GSubprocess* process);
  static void waited(GObject* source, void* result, void* data);

  GSubprocess* process_;
  GCancellable* cancellable_;
  bool running_ = true;
  std::function<void()> exited_;
};

}  // namespace app
