#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace app {

// The settings of one desktop Google sign-in. The client id and Google's accounts host
// are build settings; the rest is fixed, and only tests change it.
struct GoogleSignInOptions {
  static constexpr std::uint16_t kCallbackPort = 42813;

  // The desktop OAuth client id; empty when this build has none, and then Google
  // sign-in is not available.
  std::string clientId;
  std::string accountsHost = "accounts.google.com";
  // 0 lets the kernel choose, for tests that may run side by side.
  std::uint16_t port = kCallbackPort;
  // How long the user has to finish in the browser.
  std::chrono::milliseconds timeout = std::chrono::seconds(300);
  // How long the answer to the request that settled the attempt may take to reach the
  // browser before the listener closes; without it the page would report a failure.
  std::chrono::milliseconds answerGrace = std::chrono::seconds(2);

  // The client id and accounts host that this build was configured with.
  static GoogleSignInOptions ofThisBuild();
};

}  // namespace app
