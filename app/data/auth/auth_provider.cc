#include "data/auth/auth_provider.h"

#include <channels/secret_storage_client.h>
#include <state/provider_container.h>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/session/session_storage_provider.h"
#include "data/auth/signed_out_gate.h"
#include "data/online/online_provider.h"

namespace app {

namespace {

constexpr std::string_view kSnapshotKeyPrefix = "local_first.snapshot.";

// Deletes every stored permission snapshot of every organisation, and nothing else.
fw::Task<void> forgetPermissionSnapshots(fw::SecretStorageClient store) {
  auto entries = co_await store.readAll();
  for (const auto& [key, value] : entries)
    if (key.starts_with(kSnapshotKeyPrefix)) co_await store.remove(key);
}

fw::Task<void> endSessionIfAlive(std::weak_ptr<AuthController> controller) {
  if (auto alive = controller.lock()) co_await alive->endRefusedSession();
}

// The current interface language, read at the time of each call.
Translator currentLanguageTranslator(fw::ProviderContainer& container) {
  return Translator([container = &container, alive = container.lifetimeToken()] {
    if (!alive) return std::string("en");
    return container->read(localeProvider);
  });
}

GoogleIdTokenSource googleFlowOf(fw::ProviderContainer& container) {
  return [container = &container, alive = container.lifetimeToken()](GoogleDesktopSignIn::NonceSource nonceSource) {
    if (!alive) throw StateError("the provider container is gone");
    return container->read(googleDesktopIdTokenProvider)(std::move(nonceSource));
  };
}

}  // namespace

const fw::StateNotifierProvider<AuthController> authProvider([](fw::Ref& ref) {
  SessionStorage storage = *ref.watch(sessionStorageProvider);
  fw::SecretStorageClient store = storage.store();
  const std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
  auto controller = std::make_shared<AuthController>(
      std::move(storage), api, currentLanguageTranslator(ref.container()), googleFlowOf(ref.container()),
      [store] { return forgetPermissionSnapshots(store); });
  // The newest controller of this client's container signs out; one that is gone, nobody.
  api->onSessionRevoked([weak = std::weak_ptr<AuthController>(controller)] { return endSessionIfAlive(weak); });
  // Every exchange tells the online flag whether the server was reached, so that it never
  // stays down while requests are answered, nor up while none is.
  api->client().addReachObserver([container = &ref.container(), alive = ref.container().lifetimeToken()](bool reached) {
    if (alive) container->read(onlineProvider.notifier())->set(reached);
  });
  // Once signed out, nothing but a sign-in leaves.
  closeToRequestsWithoutToken(api->client());
  return controller;
});

}  // namespace app
