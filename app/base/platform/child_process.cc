#include "base/platform/child_process.h"

#include <gio/gio.h>
#include <signal.h>

#include <stdexcept>

namespace app {

namespace {

// What the exit callback reaches: the handle while it lives.
struct Watch {
  std::weak_ptr<ChildProcess> process;
};

}  // namespace

std::shared_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv) {
  std::vector<const char*> args;
  for (const std::string& a : argv) args.push_back(a.c_str());
  args.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_newv(
      args.data(), static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
      &error);
  if (!process) {
    const std::string message = error ? error->message : "the program could not be started";
    if (error) g_error_free(error);
    throw std::runtime_error(message);
  }
  std::shared_ptr<ChildProcess> child(new ChildProcess(process));
  g_subprocess_wait_async(process, child->cancellable_, reinterpret_cast<GAsyncReadyCallback>(&ChildProcess::waited),
                          new Watch{child});
  return child;
}

ChildProcess::ChildProcess(GSubprocess* process) : process_(process), cancellable_(g_cancellable_new()) {}

ChildProcess::~ChildProcess() {
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  g_object_unref(process_);
}

void ChildProcess::waited(GObject* source, void* result, void* data) {
  auto* watch = static_cast<Watch*>(data);
  GError* error = nullptr;
  const bool done = g_subprocess_wait_finish(G_SUBPROCESS(source), static_cast<GAsyncResult*>(result), &error);
  if (error) g_error_free(error);
  std::shared_ptr<ChildProcess> self = watch->process.lock();
  delete watch;
  if (!self || !done) return;  // the handle went first: nobody is told
  self->running_ = false;
  if (auto exited = std::exchange(self->exited_, nullptr)) exited();
}

void ChildProcess::onExit(std::function<void()> exited) { exited_ = std::move(exited); }

void ChildProcess::terminate() {
  if (running_) g_subprocess_send_signal(process_, SIGTERM);
}

void ChildProcess::interrupt() {
  if (running_) g_subprocess_send_signal(process_, SIGINT);
}

void ChildProcess::kill() {
  if (running_) g_subprocess_force_exit(process_);
}

}  // namespace app
