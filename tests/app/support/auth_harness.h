#pragma once

#include <async/run_sync.h>
#include <engine/messenger.h>
#include <state/state.h>
#include <support/fake_secret_store.h>
#include <support/loopback_server.h>
#include <support/stalling_listener.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "data/auth/auth_provider.h"
#include "data/auth/google/google_sign_in_provider.h"
#include "base/platform/messenger_provider.h"
#include "base/session/session_storage.h"
#include "base/session/session_storage_provider.h"

namespace apptest {

// A provider container wired as the composition root wires it, over a scripted loopback
// backend and a secret store served from a map. The container is made on first use, so
// that a test can first point the API elsewhere (offline) or add overrides.
class AuthHarness {
 public:
  AuthHarness() = default;
  AuthHarness(const AuthHarness&) = delete;
  AuthHarness& operator=(const AuthHarness&) = delete;
  ~AuthHarness() { container_.reset(); }

  fw::ProviderContainer& container() {
    if (!container_) {
      std::vector<fw::Override> overrides = {
          app::messengerProvider.overrideWithValue(&messenger),
          app::apiAddressesProvider.overrideWithValue(app::ApiAddresses(apiBase)),
      };
      if (google) overrides.push_back(app::googleDesktopIdTokenProvider.overrideWithValue(google));
      for (auto& o : extraOverrides) overrides.push_back(o);
      container_ = std::make_unique<fw::ProviderContainer>(std::move(overrides));
    }
    return *container_;
  }
  void dropContainer() { container_.reset(); }

  std::shared_ptr<app::AuthController> controller() { return container().read(app::authProvider.notifier()); }
  app::AuthState state() { return container().read(app::authProvider); }

  // The API on a port where nothing listens: every request fails to connect.
  void goOffline() {
    if (container_) throw std::logic_error("go offline before the container is made");
    apiBase = "http://127.0.0.1:" + std::to_string(testsupport::StallingListener::closedPort());
  }

  void storeTokens(std::string access = "access-1", std::string refresh = "refresh-1") {
    store.values[app::SessionStorage::kAccessToken] = std::move(access);
    store.values[app::SessionStorage::kRefreshToken] = std::move(refresh);
  }
  bool has(const std::string& key) const { return store.values.count(key) > 0; }
  std::string value(const std::string& key) const {
    auto it = store.values.find(key);
    return it == store.values.end() ? std::string("<absent>") : it->second;
  }

  template <class T>
  static T run(fw::Task<T> task) {
    return fw::runSync(std::move(task));
  }

  testsupport::LoopbackServer server;
  engine::Messenger messenger;
  testsupport::FakeSecretStore store{messenger};
  std::string apiBase = server.baseUrl();
  app::GoogleIdTokenSource google;
  std::vector<fw::Override> extraOverrides;

 private:
  std::unique_ptr<fw::ProviderContainer> container_;
};

}  // namespace apptest
