#include "data/fleet/fleet_writes.h"

#include <http/http_exception.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/failure_kind.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/fleet/fleet_remote.h"
#include "data/local/app_database.h"
#include "data/local/local_rows.h"
#include "data/sync/local_store.h"
#include "data/sync/outbox_table.h"
#include "data/sync/queued_send.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"
#include "data/wire/api_fetch.h"
#include "json/json_members.h"

namespace app {

namespace {

constexpr const char* kVehiclesScope = "vehicles";

fw::Task<Driver> updateIdentity(FleetRemote remote, std::string driverId, std::string name,
                                std::optional<std::string> phone, fw::Cancellable cancellable) {
  Driver answered = co_await remote.updateDriverProfile(driverId, name, phone, cancellable);
  if (answered.name == name && answered.phone == phone) co_return answered;
  if (answered.name != name) co_await remote.renameDriver(driverId, name, cancellable);
  if (answered.phone != phone) co_await remote.setDriverPhone(driverId, phone, cancellable);
  answered.name = std::move(name);
  answered.phone = std::move(phone);
  co_return answered;
}

// The queued path of a vehicle update: none when the vehicle is not in the store, which
// leaves the direct request to the caller.
fw::Task<std::optional<VehicleDetail>> queueVehicleChange(std::shared_ptr<LocalStore> store, std::string vehicleId,
                                                          std::string path, fw::Json changes, std::string language) {
  const bool ready = co_await store->ready(kVehiclesScope);
  if (!ready) co_return std::nullopt;
  LocalRows rows(store->engine()->db());
  std::optional<LocalRow> row = co_await rows.localRow(kVehiclesScope, vehicleId);
  if (!row) co_return std::nullopt;
  // Queued behind its own delete, the change would be sent after the row is gone; sent
  // directly as well, it would reach the server twice. Neither is what the user meant.
  if (row->deletedAt) throw ApiFailure::withMessage(tr("fleetVehicleDeletedHere", language), "vehicle_deleted_locally");

  QueuedWrite written = co_await store->engine()->writer().update(changes, path, vehicleId, kVehiclesScope);
  store->wrote(kVehiclesScope);
  // The form says at once what the server made of the change, while the typed text is
  // still in it: a refusal is not reported as saved.
  const QueuedSend sent = co_await awaitQueuedSend(store->engine(), kVehiclesScope, vehicleId);
  if (sent.refusal) throw queuedRefusalFailure(*sent.refusal, language);
  std::optional<fw::Json> composed = co_await rows.composedRow(kVehiclesScope, vehicleId);
  // A pull may have removed the row meanwhile; the change is queued all the same, so
  // answer with what was written rather than sending it a second time.
  if (composed) co_return VehicleDetail::fromJson(*composed);
  co_return VehicleDetail::fromJson(written.row.value_or(fw::Json::object()));
}

fw::Task<VehicleDetail> updateVehicleOn(std::shared_ptr<LocalStore> store, std::shared_ptr<KavriApi> api,
                                        std::string vehicleId, std::string path, fw::Json changes, std::string language,
                                        fw::Cancellable cancellable) {
  if (store) {
    auto queued = co_await queueVehicleChange(std::move(store), vehicleId, path, changes, std::move(language));
    if (queued) co_return std::move(*queued);
  }
  co_return co_await FleetRemote(std::move(api)).patchVehicle(vehicleId, std::move(changes), std::move(cancellable));
}

FleetRemote remoteOf(fw::Ref& ref) { return FleetRemote(ref.read(apiProvider)); }

}  // namespace

fw::Task<Driver> createDriver(fw::Ref& ref, std::string name, std::string orgId, std::optional<std::string> phone,
                              fw::Cancellable cancellable) {
  return remoteOf(ref).createDriver(name, orgId, phone, ref.cancellable(std::move(cancellable)));
}

fw::Task<DriverInviteResult> inviteDriver(fw::Ref& ref, std::string driverId, std::string email,
                                          fw::Cancellable cancellable) {
  return remoteOf(ref).inviteDriver(driverId, email, ref.cancellable(std::move(cancellable)));
}

fw::Task<void> deleteDriver(fw::Ref& ref, std::string driverId, fw::Cancellable cancellable) {
  return remoteOf(ref).deleteDriver(driverId, ref.cancellable(std::move(cancellable)));
}

fw::Task<Driver> renameDriver(fw::Ref& ref, std::string driverId, std::string name, fw::Cancellable cancellable) {
  return remoteOf(ref).renameDriver(driverId, name, ref.cancellable(std::move(cancellable)));
}

fw::Task<void> setDriverPhone(fw::Ref& ref, std::string driverId, std::optional<std::string> phone,
                              fw::Cancellable cancellable) {
  return remoteOf(ref).setDriverPhone(driverId, phone, ref.cancellable(std::move(cancellable)));
}

fw::Task<Driver> updateDriverIdentity(fw::Ref& ref, std::string driverId, std::string name,
                                      std::optional<std::string> phone, fw::Cancellable cancellable) {
  requestPath("", driverId);  // a bad id is refused before any request
  return updateIdentity(remoteOf(ref), std::move(driverId), std::move(name), std::move(phone),
                        ref.cancellable(std::move(cancellable)));
}

fw::Task<void> setVehicleStatus(fw::Ref& ref, std::string vehicleId, std::optional<std::string> reason,
                                std::string status, fw::Cancellable cancellable) {
  return remoteOf(ref).setVehicleStatus(vehicleId, reason, status, ref.cancellable(std::move(cancellable)));
}

fw::Task<VehicleDetail> updateVehicle(fw::Ref& ref, std::string vehicleId, fw::Json changes,
                                      fw::Cancellable cancellable) {
  return updateVehicleWith(ref, std::move(vehicleId), std::move(changes), std::move(cancellable));
}

fw::Task<VehicleDetail> updateVehicleWith(fw::Ref& ref, std::string vehicleId, fw::Json changes,
                                          fw::Cancellable cancellable) {
  std::string path = requestPath("/vehicles/", vehicleId);
  return updateVehicleOn(ref.read(localStoreProvider), ref.read(apiProvider), std::move(vehicleId), std::move(path),
                         std::move(changes), ref.read(localeProvider), ref.cancellable(std::move(cancellable)));
}

fw::Task<bool> vehicleChangeWaiting(std::shared_ptr<LocalStore> store, std::string vehicleId) {
  if (!store) co_return false;
  auto read = [vehicleId = std::move(vehicleId)](fw::Connection& c) {
    return !OutboxTable::ofRow(c, kVehiclesScope, vehicleId).empty();
  };
  auto reading = store->engine()->db().run(std::move(read));
  co_return co_await reading;
}

namespace {

std::string messageOfBody(const fw::Json& body, const std::string& fallback) {
  if (!body.is_object()) return fallback;
  // An empty "message" is the server's answer too: only an absent one gives way to "error".
  const fw::Json* said = fw::json::firstMember(body, {"message", "error"});
  if (!said || !said->is_string() || said->get_ref<const std::string&>().empty()) return fallback;
  return said->get<std::string>();
}

}  // namespace

std::string apiErrorMessage(const std::exception& error, const std::string& fallback) {
  const auto* http = dynamic_cast<const fw::HttpException*>(&error);
  if (!http || !http->response()) return fallback;
  return messageOfBody(wire::bodyOf(http->response()->body), fallback);
}

std::string apiErrorMessage(const std::exception_ptr& error, const std::string& fallback) {
  const ClassifiedFailure read = classifyFailure(error);
  // A refusal raised in words here (a queued change the server refused, a vehicle deleted
  // on this desktop) says them.
  if (read.source == FailureSource::apiFailure && read.message) return *read.message;
  return read.source == FailureSource::httpClient ? messageOfBody(read.body, fallback) : fallback;
}

}  // namespace app
