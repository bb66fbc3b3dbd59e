/*
 * Loads one production day or one month's calendar per key. Each provider builds its query and
 * starts a detached GET at once, then hands the completer to a coroutine that awaits the JSON body
 * and parses it, so a parsing failure surfaces through the same task as a failed request.
 */
#include "data/production/production_providers.h"

#include <async/completer.h>
#include <http/http_request.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <utility>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"
#include "data/production/detached_fetch.h"

namespace app {

namespace {

// Everything needed from `ref` is read here, before any coroutine waits, so no reference to it has
// to outlive the provider's callback.
fw::Completer<fw::Json> fetchUncancelled(fw::Ref& ref, std::string path, std::string keyName, std::string keyValue) {
  fw::QueryParameters query{{std::move(keyName), std::move(keyValue)}};
  if (const std::optional<std::string> orgId = ref.read(effectiveOrgIdProvider)) query.emplace_back("orgId", *orgId);
  return fetchDetached(ref.read(apiProvider), fw::HttpRequest::get(std::move(path), std::move(query)));
}

// The completer is taken by value so that the coroutine's frame owns it while the answer is
// pending.
fw::Task<ProductionDay> loadDay(fw::Completer<fw::Json> answer) {
  const fw::Json body = co_await answer.wait();
  co_return ProductionDay::fromJson(body);
}

fw::Task<std::map<std::string, CalendarDay>> loadCalendar(fw::Completer<fw::Json> answer) {
  const fw::Json body = co_await answer.wait();
  co_return calendarFromJson(body);
}

}  // namespace

const fw::FutureProviderFamily<ProductionDay, std::string> productionDayProvider([](fw::Ref& ref,
                                                                                    const std::string& day) {
  return loadDay(fetchUncancelled(ref, "/production/day", "date", day));
});

const fw::FutureProviderFamily<std::map<std::string, CalendarDay>, std::string> productionCalendarProvider(
    [](fw::Ref& ref, const std::string& month) {
      return loadCalendar(fetchUncancelled(ref, "/production/calendar", "month", month));
    });

}  // namespace app
