#pragma once

#include <async/task.h>
#include <state/provider_container.h>

#include <memory>
#include <string>

#include "shell/startup/start_values.h"

namespace engine {
class AppHost;
class Messenger;
}  // namespace engine

namespace app {

// What the entry leaves running: the provider container and the root widget inside it.
struct RunningApp {
  std::unique_ptr<fw::ProviderContainer> container;
};

// The provider container of this run, with the start values given as overrides in their
// fixed order: language, store root, local-first flag; then the engine's messenger, and
// the platform's default route with the launch state that it gives (a bubble start and
// its pending route); the router starts at that route.
std::unique_ptr<fw::ProviderContainer> makeRootContainer(const StartValues& values, engine::Messenger& messenger,
                                                         std::string defaultRoute = "/");

// The application's start, in its fixed order: the UI bindings, the default route, the
// time zones, the start values, then the root component handed to the engine.
fw::Task<void> appMain(engine::AppHost& host, RunningApp& running, StartupEnvironment environment);

// Makes the bundle's fonts (interface texts and icons) visible to GTK. Without them the
// screens still work in the system's fonts, so a missing set is logged, not fatal.
void loadFontsOfTheBundle();

// The start environment of the real application over the engine's channels.
StartupEnvironment desktopEnvironment(engine::AppHost& host);

}  // namespace app
