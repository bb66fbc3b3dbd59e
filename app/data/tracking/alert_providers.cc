#include "data/tracking/alert_providers.h"

#include <async/completer.h>
#include <http/http_exception.h>
#include <state/ref.h>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/provider_future.h"
#include "data/tracking/tracking_remote.h"
#include "data/wire/api_fetch.h"
#include "data/wire/online_mark.h"

namespace app {

namespace {

using Alerts = std::vector<FleetAlert>;
using MaybeAlert = std::optional<FleetAlert>;

fw::Task<AlertsPage> emptyPage() { co_return AlertsPage(); }
fw::Task<Alerts> noAlerts() { co_return Alerts(); }
fw::Task<MaybeAlert> noAlert() { co_return std::nullopt; }

// The alerts of a page as it stands. While the page loads, this waits: the provider is
// computed again, and this task dropped, when the page settles.
fw::Task<Alerts> alertsOf(fw::AsyncValue<AlertsPage> page) {
  if (page.hasError()) std::rethrow_exception(page.exception());
  if (page.isLoading() && !page.hasValue()) co_await fw::Completer<void>().wait();
  co_return page.requireValue().alerts;
}

// The alert from the organisation's cached (or freshly read) first page, for a lost
// connection.
fw::Task<MaybeAlert> alertOfFirstPage(fw::ProviderContainer* container, std::string orgId, std::string alertId,
                                      fw::Cancellable cancellable) {
  // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
  const auto firstPage = alertsPageProvider(AlertsPageKey{orgId, std::nullopt});
  AlertsPage page;
  try {
    auto settled = awaitSettled(*container, firstPage, std::move(cancellable));
    page = co_await std::move(settled);
  } catch (...) {
    // The caller answers with its own failure; this one would otherwise go unseen.
    logUnlessCancelled("alerts: ", "the first page for a lost connection", std::current_exception());
    co_return std::nullopt;
  }
  for (auto& alert : page.alerts)
    if (alert.id == alertId) co_return std::move(alert);
  co_return std::nullopt;
}

fw::Task<MaybeAlert> loadAlert(wire::OnlineMark mark, fw::ProviderContainer* container, fw::LifetimeToken alive,
                               TrackingRemote remote, GpsAlertRef ref, fw::Cancellable cancellable) {
  std::exception_ptr failure;
  try {
    MaybeAlert alert = co_await remote.alert(ref.alertId, cancellable);
    mark.answered();
    co_return alert;
  } catch (...) {
    failure = std::current_exception();
  }
  mark.failed(failure);
  if (wire::isNotFound(failure)) co_return std::nullopt;
  if (!isConnectivityError(failure) || !alive) std::rethrow_exception(failure);
  MaybeAlert cached = co_await alertOfFirstPage(container, *ref.orgId, ref.alertId, std::move(cancellable));
  if (!cached) std::rethrow_exception(failure);
  co_return cached;
}

}  // namespace

const fw::FutureProviderFamily<AlertsPage, AlertsPageKey> alertsPageProvider(
    [](fw::Ref& ref, const AlertsPageKey& key) {
      if (!key.orgId || key.orgId->empty()) return emptyPage();
      return wire::markingOnline(
          wire::OnlineMark(ref),
          TrackingRemote(ref.watch(apiProvider)).alertsPage(*key.orgId, key.cursor, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<Alerts, std::optional<std::string>> alertsProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      if (!orgId || orgId->empty()) return noAlerts();
      return alertsOf(ref.watch(alertsPageProvider(AlertsPageKey{orgId, std::nullopt})));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<MaybeAlert, GpsAlertRef> alertByIdProvider(
    [](fw::Ref& ref, const GpsAlertRef& key) {
      if (!key.orgId || key.orgId->empty()) return noAlert();
      TrackingRemote remote(ref.watch(apiProvider));
      return loadAlert(wire::OnlineMark(ref), &ref.container(), ref.container().lifetimeToken(), std::move(remote), key,
                       ref.cancellable());
    },
    fw::Lifespan::keepAlive);

}  // namespace app
