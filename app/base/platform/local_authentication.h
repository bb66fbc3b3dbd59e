#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <memory>
#include <string>

namespace app {

// The platform's local authentication (biometrics or the device's own credentials),
// asked before a local unlock is switched on. Any operation may fail; callers treat a
// failure as "not available".
class LocalAuthentication {
 public:
  virtual ~LocalAuthentication() = default;

  // Whether biometrics can be checked on this device now.
  virtual fw::Task<bool> canCheckBiometrics() = 0;
  // Whether the device supports local authentication at all.
  virtual fw::Task<bool> isDeviceSupported() = 0;
  // Asks the user to authenticate, giving `reason`; device credentials are allowed as well
  // as biometrics, without the platform's own error dialogs, as a sensitive transaction
  // that does not survive a switch of application. True when the user passed.
  virtual fw::Task<bool> authenticate(std::string reason) = 0;
};

// The desktop has no local authentication service: it answers no to both questions and
// refuses every authentication.
class DesktopLocalAuthentication final : public LocalAuthentication {
 public:
  fw::Task<bool> canCheckBiometrics() override;
  fw::Task<bool> isDeviceSupported() override;
  fw::Task<bool> authenticate(std::string reason) override;
};

// The local authentication of this desktop; tests give a fake.
extern const fw::Provider<std::shared_ptr<LocalAuthentication>> localAuthenticationProvider;

}  // namespace app
