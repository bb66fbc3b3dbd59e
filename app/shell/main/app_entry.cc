#include <async/spawn.h>
#include <engine/app_host.h>

#include "features/recorder/record_linux.h"
#include "shell/startup/app_main.h"

namespace {
// The application lives until the process ends.
app::RunningApp running;
}  // namespace

// The entry that the engine calls once.
extern "C" __attribute__((visibility("default"))) void engine_app_entry(engine::AppHost* host) {
  app::loadFontsOfTheBundle();
  // Voice notes record through the desktop's own recorder, installed before any screen.
  recorder::RecordLinux::registerWith();
  fw::spawn(app::appMain(*host, running, app::desktopEnvironment(*host)), "application start failed: ");
}
