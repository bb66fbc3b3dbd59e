/*
 * Turns calibration operations into HTTP requests sent through one shared API client. The
 * coroutines in the unnamed namespace build a request, await the answer and parse it where one is
 * wanted; the class methods pass them owned arguments and wrap the task in guardApi. The two
 * providers at the end build the client and expose one equipment's list. Recording, deleting and
 * attaching do not refresh that list themselves.
 */
#include "data/lab/calibration_api.h"

#include <http/http_body.h>
#include <json/json_members.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/guard_api.h"
#include "base/api/record_route.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// Shared by reading and creating, which differ only in the HTTP method: "e7" gives
// "/calibration/equipment/e7/records".
std::string equipmentPath(const std::string& equipmentId) {
  return requestPath("/calibration/equipment/", equipmentId, "/records");
}

std::string recordPath(const std::string& recordId) { return requestPath("/calibration/records/", recordId); }

// Takes its arguments by value because a coroutine outlives the call that starts it; a reference
// could dangle once the request is suspended.
fw::Task<std::vector<CalibrationRecord>> readRecords(std::shared_ptr<KavriApi> api, std::string equipmentId,
                                                     fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = wire::fetchJson(api, fw::HttpRequest::get(equipmentPath(equipmentId)), cancellable);
  const fw::Json answer = co_await std::move(asking);
  co_return CalibrationRecord::listOf(answer);
}

fw::Task<CalibrationRecord> postRecord(std::shared_ptr<KavriApi> api, std::string equipmentId, fw::Json body,
                                       fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::post(equipmentPath(equipmentId), fw::HttpBody::json(body));
  fw::Task<fw::Json> asking = wire::fetchJson(api, std::move(request), cancellable);
  const fw::Json answer = co_await std::move(asking);
  // This points into the answer, which therefore has to stay alive until fromJson has read it.
  const fw::Json* record = fw::json::objectMember(answer, "record");
  // The request itself has succeeded by now, so the 502 is raised here for an unusable answer, and
  // the record may already exist on the server.
  if (!record) throw ApiFailure(502, std::string("The record was not returned"));
  co_return CalibrationRecord::fromJson(*record);
}

fw::Task<void> deleteOne(std::shared_ptr<KavriApi> api, std::string recordId, fw::Cancellable cancellable) {
  fw::Task<void> asking = wire::fetchNothing(api, fw::HttpRequest::del(recordPath(recordId)), cancellable);
  co_await std::move(asking);
}

// The flag alone picks the file name and media type, which have to change together; the bytes are
// not inspected. They are moved into the request, so a further attempt needs its own copy.
fw::Task<void> upload(std::shared_ptr<KavriApi> api, std::string recordId, std::string bytes, bool pdf,
                      fw::Cancellable cancellable) {
  const std::string path = recordPath(recordId) + "/certificate";
  fw::MultipartFile file{"file", pdf ? "certificat.pdf" : "certificat.jpg", pdf ? "application/pdf" : "image/jpeg",
                         std::move(bytes)};
  fw::HttpRequest request = fw::HttpRequest::post(path, fw::HttpBody::multipart({}, {std::move(file)}));
  fw::Task<void> sending = wire::fetchNothing(api, std::move(request), cancellable);
  co_await std::move(sending);
}

}  // namespace

// The time is converted to UTC first: 10:00 at +02:00 is sent as 08:00 UTC. The result is not
// checked against calibrationResults(), and a certificate number that is present but empty is
// still sent.
fw::Json calibrationRecordBody(const Glib::DateTime& calibratedAt, bool external, const std::string& performerName,
                               const std::string& result, const std::optional<std::string>& certificateNumber) {
  fw::Json body = fw::Json::object();
  body["calibratedAt"] = isoUtcInstant(calibratedAt.to_utc());
  body["performerName"] = performerName;
  body["performedBy"] = external ? "external" : "internal";
  body["result"] = result;
  if (certificateNumber) body["certificateNumber"] = *certificateNumber;
  return body;
}

CalibrationApi::CalibrationApi(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<std::vector<CalibrationRecord>> CalibrationApi::records(std::string equipmentId, fw::Cancellable cancellable) {
  return guardApi(readRecords(api_, std::move(equipmentId), std::move(cancellable)));
}

fw::Task<CalibrationRecord> CalibrationApi::record(std::string equipmentId, Glib::DateTime calibratedAt, bool external,
                                                   std::string performerName, std::string result,
                                                   std::optional<std::string> certificateNumber,
                                                   fw::Cancellable cancellable) {
  // This method is no coroutine, so the body is built during the call, and an exception from
  // building it leaves directly instead of through the returned task.
  fw::Json body = calibrationRecordBody(calibratedAt, external, performerName, result, certificateNumber);
  return guardApi(postRecord(api_, std::move(equipmentId), std::move(body), std::move(cancellable)));
}

fw::Task<void> CalibrationApi::deleteRecord(std::string recordId, fw::Cancellable cancellable) {
  return guardApi(deleteOne(api_, std::move(recordId), std::move(cancellable)));
}

fw::Task<void> CalibrationApi::attachCertificate(std::string recordId, std::string bytes, bool pdf,
                                                 fw::Cancellable cancellable) {
  return guardApi(upload(api_, std::move(recordId), std::move(bytes), pdf, std::move(cancellable)));
}

const fw::Provider<std::shared_ptr<CalibrationApi>> calibrationApiProvider([](fw::Ref& ref) {
  return std::make_shared<CalibrationApi>(ref.watch(apiProvider));
});

// The request is tied to the provider's cancellable. The running task holds its own pointer to the
// API client, so it does not depend on the CalibrationApi object that started it.
const fw::FutureProviderFamily<std::vector<CalibrationRecord>, std::string> calibrationRecordsProvider(
    [](fw::Ref& ref, const std::string& equipmentId) {
      return ref.watch(calibrationApiProvider)->records(equipmentId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

}  // namespace app
