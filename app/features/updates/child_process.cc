/*
 * Runs child processes on GLib, either awaited with their error output collected or started and
 * left alone. runChild() bridges GLib's callback to a coroutine: onCommunicated() resolves the
 * awaiter once the child has closed its output and ended.
 */
#include "features/updates/child_process.h"

#include <async/callback_awaiter.h>
#include <gio/gio.h>
#include <glibmm/error.h>
#include <glibmm/spawn.h>

#include <memory>

namespace app {

namespace {

struct Finished {
  GSubprocess* process = nullptr;  // owned by the waiting coroutine
  std::string errorOutput;
  GError* error = nullptr;
};

// Takes back ownership of the resolver that runChild() allocated, so it is freed here on success
// and on failure. A failed finish leaves its GError in the result for the coroutine to throw.
void onCommunicated(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<fw::Resolver<std::shared_ptr<Finished>>> resolver(
      static_cast<fw::Resolver<std::shared_ptr<Finished>>*>(data));
  auto finished = std::make_shared<Finished>();
  finished->process = G_SUBPROCESS(source);
  gchar* err = nullptr;
  if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, nullptr, &err, &finished->error)) {
    finished->errorOutput = err ? err : "";
  }
  g_free(err);
  resolver->resolve(std::move(finished));
}

}  // namespace

fw::Task<ChildExit> runChild(std::vector<std::string> argv) {
  std::vector<const gchar*> args;
  for (const auto& a : argv) args.push_back(a.c_str());
  // g_subprocess_newv() finds the end of the arguments by this null. The pointers refer into argv,
  // which the coroutine holds by value.
  args.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process =
      g_subprocess_newv(args.data(), static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDERR_PIPE |
                                                                   G_SUBPROCESS_FLAGS_STDOUT_SILENCE),
                        &error);
  // Glib::Error takes ownership of the GError, so it is not freed here.
  if (!process) throw Glib::Error(error);
  std::unique_ptr<GSubprocess, decltype(&g_object_unref)> owned(process, &g_object_unref);
  auto waiting = fw::awaitCallback<std::shared_ptr<Finished>>([process](fw::Resolver<std::shared_ptr<Finished>> r) {
    g_subprocess_communicate_utf8_async(process, nullptr, nullptr, &onCommunicated,
                                        new fw::Resolver<std::shared_ptr<Finished>>(std::move(r)));
  });
  const auto finished = co_await waiting;
  if (finished->error) throw Glib::Error(finished->error);
  ChildExit exit;
  exit.errorOutput = finished->errorOutput;
  // The exit status may only be asked for after a normal exit; a child killed by a signal gives
  // -1.
  exit.status = g_subprocess_get_if_exited(process) ? g_subprocess_get_exit_status(process) : -1;
  co_return exit;
}

void startDetached(const std::vector<std::string>& argv) {
  Glib::spawn_async("", argv, Glib::SPAWN_SEARCH_PATH | Glib::SPAWN_STDOUT_TO_DEV_NULL | Glib::SPAWN_STDERR_TO_DEV_NULL);
}

}  // namespace app
