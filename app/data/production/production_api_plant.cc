// The plant screen's writes of ProductionApi: a machine's state and place, an equipment
// check and a new silo.
#include <http/http_request.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <utility>

#include "base/api/record_route.h"
#include "data/production/production_api.h"
#include "data/sync/permission_snapshots.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// The path is made inside the task, so that a refused id fails the task.
fw::Task<EnginUpdate> patchEngin(std::shared_ptr<KavriApi> api, std::string vehicleId, fw::Json body,
                                 fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::patch(requestPath("/plant/engins/", vehicleId), fw::HttpBody::json(body));
  auto patching = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json answer = co_await patching;
  co_return EnginUpdate::fromJson(answer);
}

// The path is made inside the task, so that a refused id fails the task.
fw::Task<void> postPlant(std::shared_ptr<KavriApi> api, std::string path, fw::Json body) {
  auto posting = wire::fetchJson(std::move(api), fw::HttpRequest::make("POST", path, fw::HttpBody::json(body)));
  co_await posting;
}

// A check may be sent again after a failure, and is judged by the rights the device
// registered with: it carries its key and the permission snapshot.
fw::Task<void> postCheck(std::shared_ptr<KavriApi> api, std::string equipmentId, fw::Json body,
                         std::string idempotencyKey, std::shared_ptr<const PermissionSnapshots> snapshots,
                         std::optional<std::string> orgId) {
  fw::HttpRequest request =
      fw::HttpRequest::make("POST", requestPath("/plant/equipment/", equipmentId, "/check"), fw::HttpBody::json(body));
  request.headers.set("Idempotency-Key", std::move(idempotencyKey));
  fw::Task<fw::HttpRequest> stamping =
      withPermissionSnapshot(std::move(request), std::move(snapshots), std::move(orgId));
  auto posting = wire::fetchJson(std::move(api), co_await std::move(stamping));
  co_await posting;
}

}  // namespace

fw::Task<EnginUpdate> ProductionApi::updateEngin(std::string vehicleId, std::optional<fw::Json> location,
                                                 bool setLocation, std::int64_t expectedVersion,
                                                 std::optional<std::string> status, std::optional<std::string> reason,
                                                 fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["expectedVersion"] = expectedVersion;
  if (status) body["status"] = *status;
  if (setLocation) body["location"] = location ? *location : fw::Json(nullptr);
  if (reason) {
    if (const std::string said = fw::trimmedText(*reason); !said.empty()) body["reason"] = said;
  }
  return patchEngin(api_, std::move(vehicleId), std::move(body), std::move(cancellable));
}

fw::Task<void> ProductionApi::check(std::string equipmentId, std::string status, std::string note,
                                    std::string idempotencyKey) const {
  fw::Json body = fw::Json::object();
  body["status"] = std::move(status);
  if (const std::string said = fw::trimmedText(note); !said.empty()) body["note"] = said;
  return postCheck(api_, std::move(equipmentId), std::move(body), std::move(idempotencyKey), snapshots_, orgId_);
}

fw::Task<void> ProductionApi::createMaterial(std::string kind, std::optional<double> lowThreshold, std::string name,
                                             std::string unit, double capacity, double level) const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId_ ? fw::Json(*orgId_) : fw::Json(nullptr);
  body["name"] = fw::trimmedText(name);
  body["kind"] = std::move(kind);
  body["unit"] = std::move(unit);
  body["capacity"] = capacity;
  body["level"] = level;
  if (lowThreshold) body["lowThreshold"] = *lowThreshold;
  return postPlant(api_, "/plant/materials", std::move(body));
}

}  // namespace app
