#include "features/calls/voip_incoming_provider.h"

#include <async/spawn.h>
#include <glib.h>
#include <http/http_client.h>
#include <state/state.h>

#include <utility>

#include "base/api/api_provider.h"
#include "base/session/session_storage_provider.h"
#include "data/auth/auth_provider.h"
#include "data/sync/sync_providers.h"
#include "data/calls/voip_call_notifier.h"
#include "navigation/router/router_provider.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "voip listener: ";

// Each holds the listener until its work ends.
fw::Task<void> startListener(std::shared_ptr<VoipIncomingListener> listener) {
  auto starting = listener->start();
  co_await std::move(starting);
}

fw::Task<void> ringCall(std::shared_ptr<VoipCallNotifier> notifier, CallRing ring) {
  auto ringing = notifier->ring(std::move(ring));
  co_await std::move(ringing);
}

fw::Task<void> stopListener(std::shared_ptr<VoipIncomingListener> listener) {
  auto stopping = listener->stop();
  co_await std::move(stopping);
}

// A ringing call: unless the line is busy it rings (not awaited) and "/call" opens.
void openIncoming(fw::ProviderContainer& container, const IncomingCallSignal& incoming) {
  auto notifier = container.read(voipCallProvider.notifier());
  if (notifier->state() && notifier->state()->phase != CallPhase::ended) return;
  CallRing ring;
  ring.record = incoming.record;
  ring.callId = incoming.callId;
  ring.callerId = incoming.callerId;
  ring.callerName = incoming.callerName;
  ring.consentPending = incoming.consentPending;
  ring.customerName = incoming.customerName;
  ring.invite = incoming.invite;
  ring.kind = incoming.kind;
  ring.orderId = incoming.orderId;
  ring.transfer = incoming.transfer;
  fw::spawn(ringCall(notifier, std::move(ring)), kLogPrefix);
  try {
    auto router = container.read(routerProvider);
    if (router->location().path() != "/call") router->push("/call");
  } catch (const std::exception& e) {
    g_warning("voip listener: the call screen could not open: %s", e.what());
  }
}

std::shared_ptr<VoipIncomingListener> buildListener(fw::Ref& ref) {
  VoipIncomingListener::Services services;
  services.readAccess = storedAccessReader(ref.read(sessionStorageProvider));
  services.baseUrl = ref.read(apiProvider)->client().options().baseUrl;
  services.makeSocket = ref.read(callSocketFactoryProvider);
  services.changes = ref.read(realtimeChangesProvider);
  services.comms = ref.read(realtimeCommsProvider);
  fw::ProviderContainer* container = &ref.container();
  services.onIncoming = [container](const IncomingCallSignal& incoming) { openIncoming(*container, incoming); };
  auto listener = std::make_shared<VoipIncomingListener>(std::move(services));
  std::weak_ptr<VoipIncomingListener> weak = listener;
  auto following = std::make_shared<fw::Subscription>(ref.listen(
      authProvider,
      [weak](const std::optional<AuthState>& previous, const AuthState& next) {
        auto alive = weak.lock();
        if (!alive) return;
        if (next.status == AuthStatus::authenticated) {
          fw::spawn(startListener(alive), kLogPrefix);
        } else if (next.status == AuthStatus::unauthenticated && previous &&
                   previous->status == AuthStatus::authenticated) {
          fw::spawn(stopListener(alive), kLogPrefix);
        }
      },
      true));
  ref.onDispose([following, listener] {
    following->cancel();
    fw::spawn(stopListener(listener), kLogPrefix);
  });
  return listener;
}

}  // namespace

const fw::Provider<std::shared_ptr<VoipIncomingListener>> voipIncomingProvider(buildListener);

}  // namespace app
