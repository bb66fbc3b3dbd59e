/*
 * Starts the application: appMain reads the start values, makes the provider container from them
 * and hands a root widget to the engine host. Values reach the rest of the program as provider
 * overrides, so they have to be settled before the container is made. The messenger is passed on
 * by address and must outlive both the container and the environment.
 */
#include "shell/startup/app_main.h"

#include <engine/app_host.h>
#include <gtkmm.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/bundled_fonts.h>
#include <ui/ui_error.h>

#include "base/i18n/initial_language_provider.h"
#include "base/platform/messenger_provider.h"
#include "base/time/org_time.h"
#include "data/local/local_store_root.h"
#include "data/sync/store_start_providers.h"
#include "features/privacy/tracking_consent_flow.h"
#include "navigation/router/launch_state.h"
#include "navigation/router/router_provider.h"
#include "shell/root/ruruz_idi_app.h"
#include "shell/shell/app_routes.h"
#include "shell/shell/desktop_app_lifecycle.h"

namespace app {

std::unique_ptr<fw::ProviderContainer> makeRootContainer(const StartValues& values, engine::Messenger& messenger,
                                                         std::string defaultRoute) {
  std::vector<fw::Override> overrides;
  overrides.push_back(initialLanguageProvider.overrideWithValue(values.language));
  overrides.push_back(localStoreRootProvider.overrideWithValue(values.storeRoot));
  overrides.push_back(localFirstInitialProvider.overrideWithValue(values.localFirst));
  overrides.push_back(messengerProvider.overrideWithValue(&messenger));
  // The launch state is derived from defaultRoute before the next override moves the string away.
  overrides.push_back(launchStateProvider.overrideWithValue(
      std::make_shared<LaunchState>(LaunchState::fromDefaultRoute(defaultRoute))));
  overrides.push_back(defaultRouteProvider.overrideWithValue(std::move(defaultRoute)));
  overrides.push_back(appRouteTableOverride());
  overrides.push_back(trackingResumeGateOverride());
  overrides.push_back(desktopAppLifecycleOverride());
  return std::make_unique<fw::ProviderContainer>(std::move(overrides));
}

StartupEnvironment desktopEnvironment(engine::AppHost& host) {
  engine::Messenger* messenger = &host.messenger();
  // Each call makes a new SessionStorage over the same messenger.
  return StartupEnvironment{[] { return localStoreRoot(); },
                            [messenger] { return SessionStorage(fw::SecretStorageClient(*messenger)); }};
}

void loadFontsOfTheBundle() {
  try {
    fw::ui::loadBundledFonts(fw::ui::bundleDataDir());
  } catch (const fw::ui::UiError& e) {
    fw::debugLog("bundled fonts unavailable: ", e.what());
  }
}

// A coroutine that keeps host and running as references, so both must live until the task
// completes.
fw::Task<void> appMain(engine::AppHost& host, RunningApp& running, StartupEnvironment environment) {
  // Sets up gtkmm's type wrapping, which the C++ widgets below need when no Gtk::Main or
  // Gtk::Application object has done so.
  Gtk::Main::init_gtkmm_internals();
  // The default route is read once, here; the container takes the launch state from it.
  std::string defaultRoute = host.defaultRouteName();
  ensureTimeZonesLoaded();
  StartValues values = co_await readStartValues(std::move(environment));
  // Stored in running before the root is built, because the root works on this container and it
  // has to survive the end of this coroutine.
  running.container = makeRootContainer(values, host.messenger(), std::move(defaultRoute));
  auto* root = Gtk::make_managed<RuruzIdiApp>(*running.container);
  root->show();
  host.setRootWidget(GTK_WIDGET(root->gobj()));
}

}  // namespace app
