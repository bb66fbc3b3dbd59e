#include <async/spawn.h>
#include <engine/app_host.h>
#include <glib.h>

#include <memory>

#include "features/notifications/app_function_handler.h"
#include "features/recorder/record_linux.h"
#include "shell/startup/app_main.h"

// Set by the first of the library's static initialisers (the lowest priority number runs
// first), so that a timed start can tell loading the library from initialising it.
extern "C" __attribute__((visibility("default"))) gint64 engine_app_loaded_at = -1;
__attribute__((constructor(101))) static void markLoaded() { engine_app_loaded_at = g_get_monotonic_time(); }

namespace {
// The application lives until the process ends.
app::RunningApp running;
// The tool handler of a run started without a window, for as long as the process lives.
std::unique_ptr<app::AppFunctionHandler> toolHandler;
}  // namespace

// The entry that the engine calls once.
extern "C" __attribute__((visibility("default"))) void engine_app_entry(engine::AppHost* host) {
  app::loadFontsOfTheBundle();
  // Voice notes record through the desktop's own recorder, installed before any screen.
  recorder::RecordLinux::registerWith();
  fw::spawn(app::appMain(*host, running, app::desktopEnvironment(*host)), "application start failed: ");
}

// The entry that a platform calls, instead of the one above, to answer tool calls alone.
extern "C" __attribute__((visibility("default"))) void engine_app_function_entry(engine::Messenger* messenger) {
  if (messenger) toolHandler = app::appFunctionMain(*messenger);
}
