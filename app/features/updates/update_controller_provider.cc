/*
 * Gives the UpdateController its real dependencies, starts it and has it check again on sign-in.
 * The auth listener holds the controller only weakly, so it doesn't prolong its life, and its
 * subscription is cancelled when the provider is disposed.
 */
#include "features/updates/update_controller_provider.h"

#include <async/spawn.h>
#include <state/state.h>

#include "base/api/api_provider.h"
#include "data/auth/auth_provider.h"
#include "base/platform/messenger_provider.h"
#include "features/updates/desktop_update_installer.h"
#include "features/updates/update_build_settings.h"

namespace app {

namespace {

// The key is read once, when the factory is made. The returned function runs later, in the
// controller's start-up, when the build number is known.
UpdateController::ServiceFactory serviceFactory(std::shared_ptr<KavriApi> api, std::string apiOrigin) {
  return [api, apiOrigin = std::move(apiOrigin), key = updatePublicKey()](std::int64_t build) {
    UpdateService::Options options;
    options.versionCode = build;
    options.apiOrigin = apiOrigin;
    options.verifier = Ed25519UpdateVerifier::fromBase64(key);
    options.api = &api->client();  // the factory, and so the controller, keeps the client alive
    return std::make_shared<UpdateService>(std::move(options));
  };
}

}  // namespace

const fw::StateNotifierProvider<UpdateController> updateControllerProvider([](fw::Ref& ref) {
  auto api = ref.watch(apiProvider);
  UpdateController::Dependencies deps{
      .loadVersion = &loadAppVersion,
      .makeService = serviceFactory(api, ref.watch(apiAddressesProvider).origin()),
      .installer = platformUpdateInstaller(),
      .prefs = SecureUpdatePrefs(fw::SecretStorageClient(*ref.read(messengerProvider))),
      .now = [] { return std::chrono::system_clock::now(); },
  };
  auto controller = std::make_shared<UpdateController>(std::move(deps));
  std::weak_ptr<UpdateController> weak = controller;
  auto signIns = std::make_shared<fw::Subscription>(ref.listen(
      authProvider,
      [weak](const std::optional<AuthState>& previous, const AuthState& next) {
        // Only a change into authenticated counts; a further authenticated state, with the status
        // unchanged, starts no check. An authenticated state with no previous one counts as an
        // arrival.
        const bool arrived =
            next.status == AuthStatus::authenticated && (!previous || previous->status != AuthStatus::authenticated);
        // If the start-up is still running, onSignedIn() waits for it before it looks at the
        // interval.
        if (auto c = weak.lock(); c && arrived) fw::spawn(c->onSignedIn(), "updates: sign-in check: ");
      },
      true));
  ref.onDispose([signIns] { signIns->cancel(); });
  fw::spawn(controller->start(), "updates: start-up: ");
  return controller;
});

}  // namespace app
