/*
 * Each operation completes with false without reading the reason or prompting, and the provider
 * returns the implementation as its base interface, so an override can supply another.
 */
#include "base/platform/local_authentication.h"

#include <state/state.h>

namespace app {

fw::Task<bool> DesktopLocalAuthentication::canCheckBiometrics() { co_return false; }

fw::Task<bool> DesktopLocalAuthentication::isDeviceSupported() { co_return false; }

fw::Task<bool> DesktopLocalAuthentication::authenticate(std::string) { co_return false; }

const fw::Provider<std::shared_ptr<LocalAuthentication>> localAuthenticationProvider(
    [](fw::Ref&) -> std::shared_ptr<LocalAuthentication> { return std::make_shared<DesktopLocalAuthentication>(); });

}  // namespace app
