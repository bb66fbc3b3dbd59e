/*
 * Turns the GPS reads into cached asynchronous providers keyed by an id or a search text. Each
 * family builds a remote from the watched API provider and starts a request that carries the
 * cancellation of its ref. The outcome is reported to an OnlineMark, through markingOnline for the
 * single requests and by hand in the paged profile load. Device profiles are decided on the
 * memberships first, so a load waits, is refused or goes out. The command cache makes no request
 * and depends only on who is signed in.
 */
#include "data/gps/gps_providers.h"

#include <async/completer.h>
#include <http/http_exception.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/failure_kind.h"
#include "data/auth/auth_provider.h"
#include "data/gps/gps_installations_remote.h"
#include "data/gps/gps_lists.h"
#include "data/orgs/org_providers.h"
#include "data/wire/online_mark.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

namespace {

using Installations = std::vector<GpsInstallation>;
using Profiles = std::vector<GpsDeviceProfile>;

constexpr int kProfilePageLimit = 100;
// Ends a load after 10 requests even if the server reports more pages; the profiles beyond them
// are left out without an error.
constexpr int kMaxProfilePages = 10;

fw::Task<Installations> noInstallations() { co_return Installations(); }

// The co_return makes this a coroutine, so the exception is handed to the task and the load fails,
// instead of the provider's callback throwing.
fw::Task<Profiles> refused() {
  throw ApiFailure(403);
  co_return Profiles();
}

// While the memberships load, this waits: the provider is computed again, and this task
// dropped, when they settle.
fw::Task<Profiles> waitForMemberships() {
  // Nothing else holds this completer, so it is never completed and the co_return below is not
  // reached.
  co_await fw::Completer<void>().wait();
  co_return Profiles();
}

// Whether the answer of page `page` says there are more after it.
bool morePagesAfter(const fw::Json& body, int page) {
  // A missing or non-numeric total counts as no more pages, so an answer without "meta" is read as
  // a single page. With totalPages 3, pages 1 and 2 continue and page 3 ends.
  const fw::Json* meta = fw::json::member(body, "meta");
  if (!meta || !meta->is_object()) return false;
  const fw::Json* total = fw::json::member(*meta, "totalPages");
  if (!total || !total->is_number()) return false;
  auto pages = fw::json::truncatedIntegerOf(total);
  return pages && page < *pages;
}

// A refused request becomes the ApiFailure that screens show as a missing permission.
[[noreturn]] void rethrowProfilesFailure(const std::exception_ptr& failure) {
  // Only status 403 is converted; every other failure goes on unchanged.
  if (const auto refused = failureAs<fw::HttpException>(failure); refused && refused->statusCode() == 403)
    throw ApiFailure::fromHttpError(*refused);
  std::rethrow_exception(failure);
}

// The parameters are taken by value because the coroutine goes on after the callback that started
// it has returned.
fw::Task<Profiles> loadProfiles(wire::OnlineMark mark, GpsInstallationsRemote remote, std::string search,
                                fw::Cancellable cancellable) {
  Profiles profiles;
  std::exception_ptr failure;
  try {
    for (int page = 1; page <= kMaxProfilePages; ++page) {
      const fw::Json body = co_await remote.deviceProfilesPage(search, page, kProfilePageLimit, cancellable);
      Profiles more = parseDeviceProfiles(body);
      const bool emptyPage = more.empty();
      profiles.insert(profiles.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
      // An empty page ends the loop whatever totalPages says.
      if (emptyPage || !morePagesAfter(body, page)) break;
    }
  } catch (...) {
    // A failure on any page drops the profiles gathered so far: the caller gets the joined pages
    // or an exception, never a partial list.
    failure = std::current_exception();
  }
  if (!failure) {
    mark.answered();
    co_return profiles;
  }
  // The mark is given the original exception, before a 403 is turned into an ApiFailure.
  mark.failed(failure);
  rethrowProfilesFailure(failure);
}

// Who is signed in, as far as the cache is concerned: any change, a sign-out above all,
// starts an empty cache.
std::string signedInIdentity(const AuthState& state) {
  return toString(state.status) + "|" + state.userId.value_or("") + "|" + state.email.value_or("");
}

GpsInstallationsRemote remoteOf(fw::Ref& ref) { return GpsInstallationsRemote(ref.watch(apiProvider)); }

}  // namespace

bool mayReadDeviceProfiles(const std::vector<OrgMembership>& memberships) {
  for (const auto& m : memberships)
    if (m.hasPermission("gps.devices.read") || m.hasPermission("gps.devices.manage") || m.role == "platform_admin" ||
        m.hasRole("platform_admin"))
      return true;
  return false;
}

const fw::FutureProviderFamily<Installations, std::optional<std::string>> installationsProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      // Checked before the mark and the remote are built, so without an id neither is touched.
      if (!orgId || orgId->empty()) return noInstallations();
      return wire::markingOnline(wire::OnlineMark(ref), remoteOf(ref).installations(*orgId, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<InstallationDetail, std::string> installationDetailProvider(
    [](fw::Ref& ref, const std::string& id) {
      return wire::markingOnline(wire::OnlineMark(ref), remoteOf(ref).detail(id, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<InstallationStatusSnapshot, std::string> installationStatusProvider(
    [](fw::Ref& ref, const std::string& id) {
      return wire::markingOnline(wire::OnlineMark(ref), remoteOf(ref).status(id, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<InstallationReadiness, std::string> installationReadinessProvider(
    [](fw::Ref& ref, const std::string& id) {
      return wire::markingOnline(wire::OnlineMark(ref), remoteOf(ref).readiness(id, ref.cancellable()));
    },
    fw::Lifespan::keepAlive);

const fw::FutureProviderFamily<Profiles, std::string> deviceProfilesProvider(
    [](fw::Ref& ref, const std::string& search) {
      const auto orgs = ref.watch(orgsProvider);
      // Only a first load waits. While memberships are reloaded with a value still held, the held
      // ones decide.
      if (orgs.isLoading() && !orgs.hasValue()) return waitForMemberships();
      // Failed memberships count as none, even if an earlier value is held, so the user is then
      // refused below.
      const auto memberships =
          orgs.hasError() ? std::vector<OrgMembership>() : orgs.valueOrNull().value_or(std::vector<OrgMembership>());
      if (!mayReadDeviceProfiles(memberships)) return refused();
      return loadProfiles(wire::OnlineMark(ref), remoteOf(ref), search, ref.cancellable());
    },
    fw::Lifespan::keepAlive);

const fw::Provider<std::shared_ptr<RenderedCommandCache>> renderedCommandCacheProvider([](fw::Ref& ref) {
  // The returned identity is not needed; the watch is there so that a change of it builds a new
  // cache.
  ref.watch(authProvider, signedInIdentity);
  return std::make_shared<RenderedCommandCache>();
});

}  // namespace app
