/*
 * Fetches a set of ids for one organisation and sets up the next fetch along with it. Each run of
 * the provider body arms one timer and then sends the request; when the timer fires it refreshes
 * the same family entry, which runs the body again and arms the next timer.
 */
#include "data/sites/active_today_provider.h"

#include <http/http_request.h>
#include <state/provider_container.h>
#include <state/ref.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "data/wire/api_fetch.h"
#include "json/json_members.h"
#include "json/json_text.h"

namespace app {

namespace {

using Ids = std::set<std::string>;

fw::Task<Ids> noIds() { co_return Ids(); }

fw::Task<Ids> fetchIds(std::shared_ptr<KavriApi> api, std::string orgId, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      wire::fetchJson(std::move(api), fw::HttpRequest::get("/construction-sites/active-today", {{"orgId", orgId}}),
                      std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  Ids ids;
  const fw::Json* list = fw::json::member(answer, "siteIds");
  if (list && list->is_array())
    for (const fw::Json& item : *list) ids.insert(fw::textOf(item));
  co_return ids;
}

}  // namespace

const fw::Provider<OneShotTimers> activeTodayTimersProvider([](fw::Ref&) { return mainLoopTimers(); });

const fw::FutureProviderFamily<Ids, std::optional<std::string>> activeTodaySiteIdsProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      // An empty id counts as none. This return comes before the timer is armed, so such an entry
      // does not poll.
      if (!orgId || orgId->empty()) return noIds();
      // A refresh, not an invalidation: the set being fetched again keeps the last one, so
      // that a failure leaves the watchers with it.
      fw::ProviderContainer* container = &ref.container();
      const std::optional<std::string> key = orgId;
      const OneShotTimers timers = ref.read(activeTodayTimersProvider);
      // Armed before the request goes out, whatever its outcome: a fetch that takes 4 s is
      // followed by the next one 296 s after its answer, and a failed one is still tried again.
      auto timer = std::make_shared<fw::Subscription>(
          timers(kActiveTodayRefresh, [container, key] { container->refresh(activeTodaySiteIdsProvider(key)); }));
      ref.onDispose([timer] { timer->cancel(); });
      return fetchIds(ref.read(apiProvider), *orgId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

}  // namespace app
