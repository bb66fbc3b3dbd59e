/*
 * Points the container's API client at a given base URL and signs a user in; the credentials are
 * taken by value so that the coroutine frame owns them.
 */
#include "root_test_backend.h"

#include <state/state.h>

#include "base/api/api_provider.h"
#include "data/auth/auth_provider.h"

namespace roottest {

fw::Override loopbackApi(const std::string& baseUrl) {
  return app::apiAddressesProvider.overrideWithValue(app::ApiAddresses(baseUrl));
}

fw::Task<bool> signIn(fw::ProviderContainer& container, std::string email, std::string password) {
  auto controller = container.read(app::authProvider.notifier());
  auto outcome = co_await controller->login(std::move(email), std::move(password));
  co_return outcome.isSuccess();
}

}  // namespace roottest
