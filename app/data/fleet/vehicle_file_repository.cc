/*
 * Turns calls about one vehicle's file into HTTP requests and their answers into records. The
 * public methods are not coroutines: they build the body or query at once and return the task of a
 * helper, with one helper for list reads, one for writes without an answer and one for creating a
 * vehicle. The helpers take the client and their data by value, so a running task does not refer
 * back to the repository object. Each helper awaits its request through guardApi.
 */
#include "data/fleet/vehicle_file_repository.h"

#include <http/http_request.h>
#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "base/api/guard_api.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/fleet/driver_file_repository.h"
#include "data/sync/permission_snapshots.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// The path of one vehicle's resource; a refused id throws here, inside the task.
std::string vehiclePath(const std::string& vehicleId, const char* tail) {
  return requestPath("/vehicles/", vehicleId, tail);
}

// The page number is sent as it stands, so callers must count from 1: page 3 gives page=3 and
// limit=50.
fw::QueryParameters pageQuery(int page) {
  return {{"page", std::to_string(page)}, {"limit", std::to_string(VehicleFileRepository::kPageSize)}};
}

// The list under `member` of a GET answer, each object read with T::fromJson; an answer
// of any other shape is an empty list.
template <class T>
fw::Task<std::vector<T>> listOf(std::shared_ptr<KavriApi> api, std::string vehicleId, const char* tail,
                                std::string member, fw::QueryParameters query, fw::Cancellable cancellable) {
  // The coroutine keeps only the pointer in tail, so callers must pass a string literal or other
  // storage that outlives the task. The path is built before guardApi is involved, so an id such
  // as ".." ends the task with the plain std::invalid_argument, not with a guarded error.
  fw::HttpRequest request = fw::HttpRequest::make("GET", vehiclePath(vehicleId, tail));
  request.query = std::move(query);
  fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  // The fetch is handed over unawaited, so that its failure surfaces inside guardApi. Awaiting it
  // first would let the error bypass the guard.
  fw::Task<fw::Json> guarded = guardApi(std::move(fetching));
  const fw::Json answer = co_await std::move(guarded);
  std::vector<T> rows;
  for (const fw::Json& entry : driver_file_wire::listEntries(answer, member)) rows.push_back(T::fromJson(entry));
  co_return rows;
}

// A write that carries a key is one that may be sent again later: it also carries the
// permission snapshot, so that the server judges it by the rights the device registered with.
fw::Task<void> sendJson(std::shared_ptr<KavriApi> api, std::string method, std::string vehicleId, const char* tail,
                        fw::Json body, std::string idempotencyKey = {},
                        std::shared_ptr<const PermissionSnapshots> snapshots = nullptr,
                        std::optional<std::string> orgId = std::nullopt) {
  fw::HttpRequest request =
      fw::HttpRequest::make(std::move(method), vehiclePath(vehicleId, tail), fw::HttpBody::json(body));
  // An empty key means the write has none and the header is left out; among the callers here, only
  // addOdometer passes one.
  if (!idempotencyKey.empty()) request.headers.set("Idempotency-Key", std::move(idempotencyKey));
  fw::Task<fw::HttpRequest> stamping =
      withPermissionSnapshot(std::move(request), std::move(snapshots), std::move(orgId));
  // The stamped request is awaited in full before the send is created, and only the send goes
  // through guardApi. Writes without a key take the same path, with null snapshots and no
  // organisation.
  fw::Task<void> sending = wire::fetchNothing(std::move(api), co_await std::move(stamping));
  fw::Task<void> guarded = guardApi(std::move(sending));
  co_await std::move(guarded);
}

// Kept apart from sendJson because the path holds no vehicle id and the answer has to be read.
fw::Task<std::string> postVehicle(std::shared_ptr<KavriApi> api, fw::Json body) {
  fw::Task<fw::Json> fetching =
      wire::fetchJson(std::move(api), fw::HttpRequest::post("/vehicles", fw::HttpBody::json(body)));
  fw::Task<fw::Json> guarded = guardApi(std::move(fetching));
  const fw::Json answer = co_await std::move(guarded);
  // A numeric id comes back as its decimal text: {"vehicle": {"id": 42}} gives "42". An answer
  // without a vehicle object gives an empty string, not an error, so callers must check for it.
  co_return fw::json::text(fw::json::objectOrEmpty(answer, "vehicle"), "id");
}

}  // namespace

DioVehicleFileRepository::DioVehicleFileRepository(std::shared_ptr<KavriApi> api,
                                                   std::shared_ptr<const PermissionSnapshots> snapshots,
                                                   std::optional<std::string> orgId)
    : api_(std::move(api)), snapshots_(std::move(snapshots)), orgId_(std::move(orgId)) {}

fw::Task<std::vector<VehicleSpec>> DioVehicleFileRepository::specifications(std::string vehicleId,
                                                                            fw::Cancellable cancellable) const {
  return listOf<VehicleSpec>(api_, std::move(vehicleId), "/specifications", "specifications", {},
                             std::move(cancellable));
}

// The request carries the complete list, so adding or removing one entry means passing all the
// others too, as specsWith and specsWithout prepare them. An empty vector is sent as an empty
// "items" array.
fw::Task<void> DioVehicleFileRepository::replaceSpecifications(std::string vehicleId,
                                                               std::vector<VehicleSpec> specs) const {
  fw::Json items = fw::Json::array();
  for (const VehicleSpec& entry : specs) items.push_back(entry.toJson());
  fw::Json body = fw::Json::object();
  body["items"] = std::move(items);
  return sendJson(api_, "PUT", std::move(vehicleId), "/specifications", std::move(body));
}

fw::Task<std::vector<VehicleInspection>> DioVehicleFileRepository::inspections(std::string vehicleId, int page,
                                                                               fw::Cancellable cancellable) const {
  return listOf<VehicleInspection>(api_, std::move(vehicleId), "/inspections", "inspections", pageQuery(page),
                                   std::move(cancellable));
}

fw::Task<std::vector<OdometerReading>> DioVehicleFileRepository::odometer(std::string vehicleId, int page,
                                                                          fw::Cancellable cancellable) const {
  // The list's member is named differently from the path here, and in statusHistory as well; a
  // mismatch would show up as an empty list, not as a failure.
  return listOf<OdometerReading>(api_, std::move(vehicleId), "/odometer", "readings", pageQuery(page),
                                 std::move(cancellable));
}

fw::Task<std::vector<VehicleStatusChange>> DioVehicleFileRepository::statusHistory(std::string vehicleId, int page,
                                                                                   fw::Cancellable cancellable) const {
  return listOf<VehicleStatusChange>(api_, std::move(vehicleId), "/status-history", "history", pageQuery(page),
                                     std::move(cancellable));
}

fw::Task<void> DioVehicleFileRepository::createInspection(std::string vehicleId, InspectionDraft draft) const {
  return sendJson(api_, "POST", std::move(vehicleId), "/inspections", draft.toJson());
}

fw::Task<void> DioVehicleFileRepository::addOdometer(std::string vehicleId, double readingValue,
                                                     std::string idempotencyKey) const {
  fw::Json body = fw::Json::object();
  body["readingValue"] = readingValue;
  body["source"] = "manual";
  // The snapshots and the organisation are copied, not moved, because the repository needs them
  // again for the next reading.
  return sendJson(api_, "POST", std::move(vehicleId), "/odometer", std::move(body), std::move(idempotencyKey),
                  snapshots_, orgId_);
}

fw::Task<void> DioVehicleFileRepository::changeStatus(std::string vehicleId, std::string status,
                                                      std::optional<std::string> reason) const {
  fw::Json body = fw::Json::object();
  body["status"] = std::move(status);
  if (reason) {
    // A reason made only of spaces trims to nothing and is left out, just like an absent one.
    std::string trimmed = fw::trimmedText(*reason);
    if (!trimmed.empty()) body["reason"] = std::move(trimmed);
  }
  return sendJson(api_, "PATCH", std::move(vehicleId), "/status", std::move(body));
}

fw::Task<std::string> DioVehicleFileRepository::createVehicle(VehicleDraft draft) const {
  return postVehicle(api_, draft.toJson());
}

}  // namespace app
