/*
 * Sends the requests for one vehicle's import batches and gives back the batch in each answer. The
 * public methods only choose verb, path ending and body; sendForBatch, or sendPrepare where a
 * token comes along, builds the path, sends the request and passes the answer to batchOf. There
 * the batch is parsed and checked against the vehicle before a caller sees it. The tasks hold
 * their own copies of the client pointer and the ids, so they do not depend on the object that
 * started them.
 */
#include "data/documents/vehicle_paper_import_api.h"

#include <http/http_body.h>
#include <http/http_request.h>

#include <nlohmann/json.hpp>

#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/documents/paper_import_failure.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// The answer's batch, once it is known to be this vehicle's.
PaperImportBatch batchOf(const fw::Json& answer, const std::string& vehicleId) {
  // An answer without a "batch" is read as an empty object, so it fails in fromJson as a missing
  // "id" and needs no error of its own. The object is named because `json` may refer to it.
  const fw::Json empty = fw::Json::object();
  const fw::Json& json = answer.is_object() && answer.contains("batch") ? answer["batch"] : empty;
  PaperImportBatch batch = PaperImportBatch::fromJson(json);
  // Both ids are compared: the batch names its vehicle twice, and either one pointing elsewhere
  // refuses the answer.
  if (batch.vehicleId != vehicleId || batch.vehicle.id != vehicleId) throw PaperImportFailure("piScopeChanged");
  return batch;
}

std::string basePath(const std::string& vehicleId) { return requestPath("/vehicles/", vehicleId, "/document-imports"); }

std::string batchPath(const std::string& vehicleId, const std::string& batchId) {
  return basePath(vehicleId) + requestPath("/", batchId);
}

fw::Task<fw::Json> send(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), std::move(request));
  fw::Json answer = co_await std::move(fetching);
  co_return answer;
}

// The path is made inside the task, so that a refused id fails the task.
fw::Task<PaperImportBatch> sendForBatch(std::shared_ptr<KavriApi> api, std::string vehicleId, std::string method,
                                        std::optional<std::string> batchId, std::string tail, fw::HttpBody body,
                                        std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt) {
  // Without a batch id the request goes to the collection, which is how a batch is created. With
  // vehicle "v1", batch "b7" and the tail "/analyze" the path is
  // "/vehicles/v1/document-imports/b7/analyze".
  std::string path = (batchId ? batchPath(vehicleId, *batchId) : basePath(vehicleId)) + tail;
  fw::HttpRequest request = fw::HttpRequest::make(std::move(method), std::move(path), std::move(body));
  request.receiveTimeout = receiveTimeout;
  fw::Task<fw::Json> sending = send(std::move(api), std::move(request));
  const fw::Json answer = co_await std::move(sending);
  // The vehicle id is needed again here, after the answer has come, so it must not be moved into
  // the path above.
  co_return batchOf(answer, vehicleId);
}

// Tells the server which version of the batch the caller last saw. The error table shows its
// "version_conflict" as "piStale".
fw::Json versionBody(std::int64_t expectedVersion) {
  fw::Json body = fw::Json::object();
  body["expectedVersion"] = expectedVersion;
  return body;
}

fw::Task<PreparedImport> sendPrepare(std::shared_ptr<KavriApi> api, std::string vehicleId, std::string batchId,
                                     fw::Json body) {
  fw::HttpRequest request = fw::HttpRequest::patch(batchPath(vehicleId, batchId), fw::HttpBody::json(body));
  fw::Task<fw::Json> sending = send(std::move(api), std::move(request));
  const fw::Json answer = co_await std::move(sending);
  // The batch is checked before the token is looked at, so a token that came with another
  // vehicle's batch is never handed out. This also proves that `answer` is an object.
  PreparedImport prepared{batchOf(answer, vehicleId), {}};
  // A missing token, or one that is not text, leaves the empty string and does not fail here; the
  // controller's doPrepare refuses an empty token.
  if (answer.contains("token") && answer["token"].is_string()) prepared.token = answer["token"].get<std::string>();
  co_return prepared;
}

}  // namespace

VehiclePaperImportApi::VehiclePaperImportApi(std::shared_ptr<KavriApi> api, std::string vehicleId)
    : api_(std::move(api)), vehicleId_(std::move(vehicleId)) {}

fw::Task<PaperImportBatch> VehiclePaperImportApi::create() const {
  return sendForBatch(api_, vehicleId_, "POST", std::nullopt, "", fw::HttpBody::json(fw::Json::object()));
}

fw::Task<PaperImportBatch> VehiclePaperImportApi::get(std::string batchId) const {
  return sendForBatch(api_, vehicleId_, "GET", std::move(batchId), "", fw::HttpBody());
}

fw::Task<PaperImportBatch> VehiclePaperImportApi::upload(std::string batchId, std::string uploadName,
                                                         std::optional<std::string> mimeType, std::string bytes) const {
  // The upload name matters beyond this request: the controller finds its photo again by the name
  // the server lists for the file. Without a known type the bytes go out as plain binary data.
  fw::MultipartFile file{"file", std::move(uploadName), mimeType.value_or("application/octet-stream"),
                         std::move(bytes)};
  return sendForBatch(api_, vehicleId_, "POST", std::move(batchId), "/files",
                      fw::HttpBody::multipart({}, {std::move(file)}));
}

// The one call with a receive timeout of its own, 180 seconds handed over as 180000 milliseconds.
fw::Task<PaperImportBatch> VehiclePaperImportApi::analyze(std::string batchId, std::int64_t expectedVersion) const {
  return sendForBatch(api_, vehicleId_, "POST", std::move(batchId), "/analyze",
                      fw::HttpBody::json(versionBody(expectedVersion)),
                      std::chrono::duration_cast<std::chrono::milliseconds>(kAnalyzeTimeout));
}

// `groups` is the JSON list of edits, one PaperImportGroup::toEdit() for each group, and is sent
// as it is.
fw::Task<PreparedImport> VehiclePaperImportApi::prepare(std::string batchId, std::int64_t expectedVersion,
                                                        fw::Json groups) const {
  fw::Json body = versionBody(expectedVersion);
  body["groups"] = std::move(groups);
  return sendPrepare(api_, vehicleId_, std::move(batchId), std::move(body));
}

// The version, token and key have to come from the same preparation. The key is made by the
// caller, so that a repeated confirm can send the same one again.
fw::Task<PaperImportBatch> VehiclePaperImportApi::confirm(std::string batchId, std::int64_t expectedVersion,
                                                          std::string token, std::string idempotencyKey) const {
  fw::Json body = versionBody(expectedVersion);
  body["token"] = std::move(token);
  body["idempotencyKey"] = std::move(idempotencyKey);
  return sendForBatch(api_, vehicleId_, "POST", std::move(batchId), "/confirm", fw::HttpBody::json(body));
}

// Needs the current version like the other changes, so the controller reads the batch again just
// before calling this.
fw::Task<PaperImportBatch> VehiclePaperImportApi::cancel(std::string batchId, std::int64_t expectedVersion) const {
  return sendForBatch(api_, vehicleId_, "POST", std::move(batchId), "/cancel",
                      fw::HttpBody::json(versionBody(expectedVersion)));
}

}  // namespace app
