#include "data/geofences/geofence_repository.h"

#include <http/http_request.h>
#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/guard_api.h"
#include "base/api/record_route.h"
#include "data/local/local_rows.h"
#include "data/sync/ids.h"
#include "data/sync/local_store.h"
#include "data/sync/sync_engine.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

constexpr const char* kScope = "geofences";
constexpr const char* kPath = "/geofences";

using Rows = std::vector<fw::Json>;

// Thrown from a plain function, never from inside a coroutine's condition.
[[noreturn]] void refuse(const char* message) { throw ApiFailure(400, std::string(message)); }

fw::Task<Geofence> refused(const char* message) {
  refuse(message);
  co_return Geofence{};
}

std::string zonePath(const std::string& id) { return std::string(kPath) + requestPath("/", id); }

fw::Task<Rows> fetchRows(std::shared_ptr<KavriApi> api, std::string orgId, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      wire::fetchJson(std::move(api), fw::HttpRequest::get(kPath, {{"orgId", orgId}}), std::move(cancellable));
  const fw::Json reply = co_await std::move(asking);
  co_return LocalStore::rowsIn(reply, "geofences");
}

fw::Task<std::vector<Geofence>> listed(std::shared_ptr<KavriApi> api, std::shared_ptr<LocalStore> store,
                                       std::string orgId, fw::Cancellable cancellable) {
  if (!store) {
    fw::Task<Rows> fetching = fetchRows(std::move(api), std::move(orgId), std::move(cancellable));
    const Rows rows = co_await std::move(fetching);
    co_return Geofence::listOf(rows);
  }
  LocalStore::Fetch fetch = [api, orgId, cancellable] { return fetchRows(api, orgId, cancellable); };
  fw::Task<std::vector<Geofence>> listing =
      LocalStore::localFirstList<std::vector<Geofence>>(store, kScope, std::move(fetch), &Geofence::listOf);
  co_return co_await std::move(listing);
}

// The store holds a local row of the zone in a ready scope: its writes go through the outbox.
fw::Task<bool> queueable(std::shared_ptr<LocalStore> store, std::string id) {
  if (!store || id.empty()) co_return false;
  const bool ready = co_await store->ready(kScope);
  if (!ready) co_return false;
  fw::Task<std::optional<LocalRow>> finding = LocalRows(store->engine()->db()).localRow(kScope, id);
  const std::optional<LocalRow> row = co_await std::move(finding);
  co_return row.has_value();
}

fw::Task<Geofence> saved(std::shared_ptr<KavriApi> api, std::shared_ptr<LocalStore> store, Geofence zone, bool existing,
                         std::int64_t version, std::string orgId, fw::Cancellable cancellable) {
  const fw::Json geojson = zone.toGeojson();
  fw::Task<bool> asking = queueable(store, zone.id);
  const bool queued = co_await asking;
  if (queued) {
    fw::Json change = fw::Json::object();
    change["name"] = zone.name;
    change["geojson"] = geojson;
    fw::Task<QueuedWrite> writing = store->engine()->writer().update(change, zonePath(zone.id), zone.id, kScope);
    const QueuedWrite written = co_await std::move(writing);
    store->wrote(kScope);
    fw::Json fallback = fw::Json::object();
    fallback["id"] = zone.id;
    co_return Geofence::fromRow(written.row.value_or(fallback));
  }
  fw::Json body = fw::Json::object();
  fw::HttpRequest request;
  if (!existing) {
    body["id"] = zone.id;
    body["orgId"] = orgId;
    body["name"] = zone.name;
    body["geojson"] = geojson;
    request = fw::HttpRequest::post(kPath, fw::HttpBody::json(body));
  } else {
    body["name"] = zone.name;
    body["geojson"] = geojson;
    request = fw::HttpRequest::patch(zonePath(zone.id), fw::HttpBody::json(body));
    if (version >= 1) request.headers.set("If-Match", std::to_string(version));
  }
  fw::Task<fw::Json> sending = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json reply = co_await std::move(sending);
  if (const fw::Json* geofence = fw::json::objectMember(reply, "geofence")) co_return Geofence::fromRow(*geofence);
  fw::Json sent = fw::Json::object();
  sent["id"] = zone.id;
  sent["organizationId"] = orgId;
  sent["name"] = zone.name;
  sent["geojson"] = geojson;
  co_return Geofence::fromRow(sent);
}

fw::Task<void> removed(std::shared_ptr<KavriApi> api, std::shared_ptr<LocalStore> store, std::string id,
                       fw::Cancellable cancellable) {
  fw::Task<bool> asking = queueable(store, id);
  const bool queued = co_await asking;
  if (queued) {
    fw::Task<QueuedWrite> writing = store->engine()->writer().remove(zonePath(id), id, kScope);
    co_await std::move(writing);
    store->wrote(kScope);
    co_return;
  }
  // A delete carries no version: the zone goes whatever was changed meanwhile.
  fw::Task<void> sending =
      wire::fetchNothing(std::move(api), fw::HttpRequest::del(zonePath(id)), std::move(cancellable));
  co_await std::move(sending);
}

}  // namespace

GeofenceRepository::GeofenceRepository(std::shared_ptr<KavriApi> api, std::shared_ptr<LocalStore> store)
    : api_(std::move(api)), store_(std::move(store)) {}

fw::Task<std::vector<Geofence>> GeofenceRepository::list(std::string orgId, fw::Cancellable cancellable) {
  return guardApi(listed(api_, store_, std::move(orgId), std::move(cancellable)));
}

fw::Task<Geofence> GeofenceRepository::saveCircle(fw::map::LatLng center, std::optional<Geofence> existing,
                                                  std::string name, std::string orgId, double radiusM,
                                                  fw::Cancellable cancellable) {
  const std::string trimmed = fw::trimmedText(name);
  if (trimmed.empty()) return refused("A zone needs a name");
  if (!(radiusM >= kMinRadiusM && radiusM <= kMaxRadiusM)) return refused("Zone size out of range");
  const bool keepsId = existing && !existing->id.empty();
  Geofence zone = Geofence::circle(keepsId ? existing->id : newUuidV4(), trimmed, center, radiusM);
  const std::int64_t version = existing ? existing->version : 0;
  return guardApi(saved(api_, store_, std::move(zone), keepsId, version, std::move(orgId), std::move(cancellable)));
}

fw::Task<void> GeofenceRepository::remove(std::string id, fw::Cancellable cancellable) {
  return guardApi(removed(api_, store_, std::move(id), std::move(cancellable)));
}

}  // namespace app
