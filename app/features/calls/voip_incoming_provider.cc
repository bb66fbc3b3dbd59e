/*
 * Builds the incoming-call listener out of the container's providers and ties its running to the
 * authentication state. The builder gathers the services, creates the listener and only then
 * subscribes, since the subscription may want to start it at once. Starting and stopping run as
 * spawned coroutines that share ownership of the listener, so neither blocks the notification that
 * caused it. Some services are read here once; the others are callbacks that go back to the
 * container each time they are used.
 */
#include "features/calls/voip_incoming_provider.h"

#include <async/spawn.h>
#include <http/http_client.h>
#include <state/state.h>

#include <utility>

#include "base/api/api_provider.h"
#include "base/session/session_storage_provider.h"
#include "data/auth/auth_provider.h"
#include "data/sync/sync_providers.h"
#include "data/calls/voip_call_notifier.h"
#include "base/i18n/locale_provider.h"
#include "base/platform/app_lifecycle.h"
#include "data/calls/held_call_file.h"
#include "data/notifications/call_push_source.h"
#include "features/calls/full_screen_prompt.h"
#include "navigation/router/router_provider.h"
#include "navigation/window/window_host_slot.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "voip listener: ";

// Each holds the listener until its work ends.
fw::Task<void> startListener(std::shared_ptr<VoipIncomingListener> listener) {
  auto starting = listener->start();
  co_await std::move(starting);
}

fw::Task<void> stopListener(std::shared_ptr<VoipIncomingListener> listener) {
  auto stopping = listener->stop();
  co_await std::move(stopping);
}

std::shared_ptr<VoipIncomingListener> buildListener(fw::Ref& ref) {
  VoipIncomingListener::Services services;
  services.readAccess = storedAccessReader(ref.read(sessionStorageProvider));
  services.baseUrl = ref.read(apiProvider)->client().options().baseUrl;
  services.makeSocket = ref.read(callSocketFactoryProvider);
  services.changes = ref.read(realtimeChangesProvider);
  services.comms = ref.read(realtimeCommsProvider);
  // The callbacks below run long after this function has returned. They keep only the container's
  // address, so the container must outlive their use.
  fw::ProviderContainer* container = &ref.container();
  services.notifier = ref.read(voipCallProvider.notifier());
  services.peerName = [container](const std::string& userId) { return callPeerName(*container, userId); };
  services.pushes = ref.read(callPushSourceProvider);
  services.lifecycle = ref.read(appLifecycleProvider);
  services.platform = ref.read(callPlatformProvider);
  services.api = [container] { return container->read(callApiProvider); };
  services.router = [container] { return container->read(routerProvider).get(); };
  services.askFullScreen = [container]() -> fw::Task<bool> {
    fw::ui::WindowHost* host = container->read(windowHostSlotProvider)->host;
    // Without a window host there is nowhere to ask, and the answer is false.
    if (!host) co_return false;
    co_return co_await askFullScreenSetting(*host, container->read(localeProvider));
  };
  services.heldCall = ref.read(heldCallFileProvider);
  services.swept = ref.read(leftBehindSweepProvider);
  auto listener = std::make_shared<VoipIncomingListener>(std::move(services));
  // The authentication callback holds the listener weakly, so the subscription alone does not keep
  // it alive.
  std::weak_ptr<VoipIncomingListener> weak = listener;
  auto following = std::make_shared<fw::Subscription>(ref.listen(
      authProvider,
      [weak](const std::optional<AuthState>& previous, const AuthState& next) {
        auto alive = weak.lock();
        if (!alive) return;
        // A signed-out state counts only after a signed-in one: a launch without a session has no
        // authenticated `previous`, matches neither branch and spawns nothing.
        if (next.status == AuthStatus::authenticated) {
          fw::spawn(startListener(alive), kLogPrefix);
        } else if (next.status == AuthStatus::unauthenticated && previous &&
                   previous->status == AuthStatus::authenticated) {
          fw::spawn(stopListener(alive), kLogPrefix);
        }
      },
      true));
  // Cancelling comes first, so that no later sign-in can start the listener again behind the stop.
  // The spawned task takes its own share of the listener and can finish after this closure is
  // gone.
  ref.onDispose([following, listener] {
    following->cancel();
    fw::spawn(stopListener(listener), kLogPrefix);
  });
  return listener;
}

}  // namespace

const fw::Provider<std::shared_ptr<VoipIncomingListener>> voipIncomingProvider(buildListener);

const fw::Provider<std::shared_ptr<std::atomic<bool>>> leftBehindSweepProvider(
    [](fw::Ref&) { return VoipIncomingListener::processSweepFlag(); });

}  // namespace app
