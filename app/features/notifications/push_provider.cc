/*
 * Ties push registration to the sign-in state: a listener on authProvider turns a change into a
 * before and after status, and followAuthForPush() registers, unregisters or does nothing. The
 * reaction runs as a spawned task that shares the provider's cancellable.
 */
#include "features/notifications/push_provider.h"

#include <async/spawn.h>
#include <state/state.h>

#include "base/api/api_provider.h"
#include "data/auth/auth_provider.h"
#include "base/platform/messenger_provider.h"

namespace app {

fw::Task<void> followAuthForPush(std::shared_ptr<PushNotifications> push, std::optional<AuthStatus> previous,
                                 AuthStatus next, fw::Cancellable cancellable) {
  // A missing previous state counts as not signed in, so none to authenticated registers, while
  // authenticated to authenticated does nothing.
  if (next == AuthStatus::authenticated && previous != AuthStatus::authenticated) {
    auto registering = push->registerDevice();
    co_await std::move(registering);
  } else if (next == AuthStatus::unauthenticated && previous == AuthStatus::authenticated) {
    auto removing = push->unregister(std::move(cancellable));
    co_await std::move(removing);
  }
}

const fw::Provider<std::shared_ptr<PushNotifications>> pushProvider([](fw::Ref& ref) {
  auto api = ref.read(apiProvider);
  auto push = std::make_shared<PushNotifications>(*api, *ref.read(messengerProvider));
  // The listener holds a weak pointer so that it does not keep the object alive; a running
  // reaction holds a strong one.
  std::weak_ptr<PushNotifications> weak = push;
  auto listening = std::make_shared<fw::Subscription>(ref.listen(
      authProvider,
      [weak, cancellable = ref.cancellable()](const std::optional<AuthState>& previous, const AuthState& next) {
        auto alive = weak.lock();
        if (!alive) return;
        std::optional<AuthStatus> before;
        if (previous) before = previous->status;
        fw::spawn(followAuthForPush(alive, before, next.status, cancellable), "push: ");
      },
      true));
  // The API client must outlive the requests that the push side sends through it.
  ref.onDispose([listening, api] { listening->cancel(); });
  return push;
});

}  // namespace app
