/*
 * Wires the consent API, the current notice and the prompted mark into the provider container. The
 * notice depends on the organisation, the sign-in state and the API, so a change in one of them
 * leads to a new read.
 */
#include "features/privacy/tracking_consent_providers.h"

#include <http/http_client.h>

#include "base/api/api_provider.h"
#include "data/auth/auth_provider.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

// Takes the API by value, so the coroutine itself keeps it alive until the request has ended.
fw::Task<std::optional<TrackingNotice>> noticeFor(std::shared_ptr<TrackingConsentApi> api, std::string orgId,
                                                  fw::Cancellable cancellable) {
  auto fetching = api->fetch(std::move(orgId), std::move(cancellable));
  co_return co_await std::move(fetching);
}

fw::Task<std::optional<TrackingNotice>> noNotice() { co_return std::nullopt; }

}  // namespace

const fw::Provider<std::shared_ptr<TrackingConsentApi>> trackingConsentApiProvider([](fw::Ref& ref) {
  std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
  // Shares ownership of the whole KavriApi while pointing at the client inside it, so the client
  // cannot go before its last user.
  return std::make_shared<TrackingConsentApi>(std::shared_ptr<fw::HttpClient>(api, &api->client()));
});

const fw::FutureProvider<std::optional<TrackingNotice>> trackingNoticeProvider(
    [](fw::Ref& ref) {
      const auto orgId = ref.watch(effectiveOrgIdProvider);
      const bool signedIn =
          ref.watch(authProvider, [](const AuthState& state) { return state.status == AuthStatus::authenticated; });
      // Settles as none without a request; a failed request instead stays an error.
      if (!orgId || orgId->empty() || !signedIn) return noNotice();
      return noticeFor(ref.watch(trackingConsentApiProvider), *orgId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

const fw::StateProvider<bool> trackingNoticePromptedProvider([](fw::Ref&) { return false; });

}  // namespace app
