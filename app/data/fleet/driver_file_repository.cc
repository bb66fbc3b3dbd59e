/*
 * Talks to the server about one driver's file: the driver record, its lists, its documents and the
 * writes behind the forms. A request is described as a Call and goes through sent, which makes the
 * path, fetches through guardApi and gives the response; sentWithoutAnswer and sendJson narrow
 * that for writes. The write methods are not coroutines: they turn the caller's references into
 * values before returning, and the task keeps those values and the API client itself. So neither
 * the arguments of a write nor the repository has to outlive the call.
 */
#include "data/fleet/driver_file_repository.h"

#include <files/file_bytes.h>
#include <http/http_client.h>
#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "base/api/api_failure.h"
#include "base/api/guard_api.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// A path given as literal pieces and ids in turn ("/drivers/", id, "/licenses/", id):
// each id goes in as one encoded segment, so a refused id throws here.
std::string pathOf(const std::vector<std::string>& pieces) {
  // Even positions are literal and go in as they are, odd ones are ids: "/drivers/", "7",
  // "/licenses/", "3" gives "/drivers/7/licenses/3". A piece at the wrong position would be
  // encoded as an id, or leave an id unencoded, so keep the turn when adding a route.
  std::string path;
  for (std::size_t i = 0; i < pieces.size(); ++i) path += i % 2 == 0 ? pieces[i] : requestPath("", pieces[i]);
  return path;
}

// What one request sends; its path is made inside the task, so that a refused id fails
// the task before anything is sent.
struct Call {
  // Members a caller leaves out of the braces are empty, so Call{"GET", pieces} is a request
  // without query, body or extra headers. Callers fill the members by position, so their order
  // matters.
  std::string method;
  std::vector<std::string> pieces;
  fw::QueryParameters query;
  fw::HttpBody body;
  fw::HttpHeaders headers;
};

// Parameters are taken by value because a coroutine keeps them in its frame; references could
// dangle once the caller has gone on while the answer is awaited.
fw::Task<fw::HttpResponse> sent(std::shared_ptr<KavriApi> api, Call call, fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::make(call.method, pathOf(call.pieces), std::move(call.body));
  request.query = std::move(call.query);
  for (const auto& [name, value] : call.headers) request.headers.set(name, value);
  request.cancellable = std::move(cancellable);
  fw::Task<fw::HttpResponse> fetching = api->client().fetch(std::move(request));
  fw::Task<fw::HttpResponse> guarded = guardApi(std::move(fetching));
  co_return co_await std::move(guarded);
}

// Waits for the answer and drops it, so the task of a write ends when the server has replied; a
// failure still reaches the awaiting caller.
fw::Task<void> sentWithoutAnswer(std::shared_ptr<KavriApi> api, Call call, fw::Cancellable cancellable) {
  fw::Task<fw::HttpResponse> sending = sent(std::move(api), std::move(call), std::move(cancellable));
  co_await std::move(sending);
}

// Not a coroutine: the body is turned into an HttpBody at once, so the JSON passed in is no longer
// needed after the return.
fw::Task<void> sendJson(std::shared_ptr<KavriApi> api, std::string method, std::vector<std::string> pieces,
                        fw::Json body, fw::Cancellable cancellable) {
  Call call{std::move(method), std::move(pieces), {}, fw::HttpBody::json(body), {}};
  return sentWithoutAnswer(std::move(api), std::move(call), std::move(cancellable));
}

// "If-Match" with the version when it is above 0.
fw::HttpHeaders versionHeader(const DriverDocument& document) {
  // Version 3 gives "If-Match: 3"; with none or 0 the request carries no such condition.
  fw::HttpHeaders headers;
  if (document.version && *document.version > 0) headers.set("If-Match", std::to_string(*document.version));
  return headers;
}

// "page" (from 1) and "limit" of the paged history lists.
fw::QueryParameters pageQuery(int page) {
  return {{"page", std::to_string(page)}, {"limit", std::to_string(DioDriverFileRepository::kPageSize)}};
}

// Uses status 404 so that an answer without a driver looks to callers like a not-found reply.
[[noreturn]] void driverNotFound() { throw ApiFailure(404, std::string("Driver not found")); }

fw::Task<Driver> readDriver(std::shared_ptr<KavriApi> api, std::string driverId, fw::Cancellable cancellable) {
  fw::Task<fw::HttpResponse> asking =
      sent(std::move(api), Call{"GET", {"/drivers/", driverId}}, std::move(cancellable));
  const fw::HttpResponse response = co_await std::move(asking);
  // The record sits under "driver" in the answer. A missing member, one that is no object and an
  // empty object all end up empty here, and all three count as driver not found.
  const fw::Json object = fw::json::objectOrEmpty(wire::bodyOf(response.body), "driver");
  if (object.empty()) driverNotFound();
  co_return Driver::fromJson(object);
}

fw::Task<std::string> readFile(std::shared_ptr<KavriApi> api, std::string driverId, std::string documentId,
                               fw::Cancellable cancellable) {
  Call call{"GET", {"/drivers/", std::move(driverId), "/documents/", std::move(documentId), "/file"}};
  fw::Task<fw::HttpResponse> asking = sent(std::move(api), std::move(call), std::move(cancellable));
  fw::HttpResponse response = co_await std::move(asking);
  // The body is handed over as raw bytes, without the JSON reading that readDriver and listAnswer
  // do; the whole file is held in memory.
  co_return std::move(response.body);
}

// The part of the path after its last "/", the whole path when it has none.
std::string fileNameOf(const std::string& path) {
  // "/tmp/scan.pdf" has its last slash at 4, so the name is what starts at 5, "scan.pdf"; a path
  // ending in "/" gives an empty name.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Draft and path are copies held by the task, since it may still need them after uploadDocument
// has returned.
fw::Task<void> upload(std::shared_ptr<KavriApi> api, std::string driverId, DriverDocumentDraft draft,
                      std::string localPath, fw::Cancellable cancellable) {
  std::vector<std::string> pieces{"/drivers/", std::move(driverId), "/documents"};
  pathOf(pieces);  // a refused id fails before the file is read
  std::vector<fw::MultipartField> fields;
  // toFields leaves out what has no value, and its map yields the fields in key order:
  // documentNumber, documentType, expiresAt, issuedAt.
  for (auto& [name, value] : draft.toFields()) fields.push_back({name, value});
  // The file is read whole into memory before sending. Its part is named "file", and the content
  // type stays generic whatever the name's ending.
  std::vector<fw::MultipartFile> files{
      {"file", fileNameOf(localPath), "application/octet-stream", fw::fileBytes(localPath)}};
  Call call{"POST", std::move(pieces), {}, fw::HttpBody::multipart(std::move(fields), std::move(files)), {}};
  fw::Task<void> sending = sentWithoutAnswer(std::move(api), std::move(call), std::move(cancellable));
  co_await std::move(sending);
}

}  // namespace

namespace driver_file_wire {

// The tail, such as "/licenses", takes the third, literal position and is not encoded, so it must
// be a fixed route text and not an id. The body is returned whole; listEntries picks the list out
// of such an answer.
fw::Task<fw::Json> listAnswer(std::shared_ptr<KavriApi> api, std::string driverId, std::string tail,
                              fw::QueryParameters query, fw::Cancellable cancellable) {
  Call call{"GET", {"/drivers/", std::move(driverId), std::move(tail)}, std::move(query)};
  fw::Task<fw::HttpResponse> asking = sent(std::move(api), std::move(call), std::move(cancellable));
  const fw::HttpResponse response = co_await std::move(asking);
  co_return wire::bodyOf(response.body);
}

std::vector<fw::Json> listEntries(const fw::Json& answer, const std::string& member) {
  // An answer that is no object has no member to look up, so it gives an empty list and no error.
  if (!answer.is_object()) return {};
  return fw::json::listOfObjects(answer, member);
}

}  // namespace driver_file_wire

DioDriverFileRepository::DioDriverFileRepository(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

// Passes a copy of api_ to the task, so the repository itself may be released before the answer
// arrives.
fw::Task<Driver> DioDriverFileRepository::driver(const std::string& driverId, fw::Cancellable cancellable) const {
  return readDriver(api_, driverId, std::move(cancellable));
}

// The first text is the route under the driver, the second the answer's member holding the
// entries. The empty braces mean no query, so no page is asked for.
fw::Task<std::vector<DriverLicense>> DioDriverFileRepository::licenses(const std::string& driverId,
                                                                       fw::Cancellable cancellable) const {
  return list<DriverLicense>(driverId, "/licenses", "licenses", {}, std::move(cancellable));
}

fw::Task<std::vector<DriverCertification>> DioDriverFileRepository::certifications(const std::string& driverId,
                                                                                   fw::Cancellable cancellable) const {
  return list<DriverCertification>(driverId, "/certifications", "certifications", {}, std::move(cancellable));
}

fw::Task<std::vector<DriverContact>> DioDriverFileRepository::contacts(const std::string& driverId,
                                                                       fw::Cancellable cancellable) const {
  return list<DriverContact>(driverId, "/contacts", "contacts", {}, std::move(cancellable));
}

fw::Task<std::vector<DriverDocument>> DioDriverFileRepository::documents(const std::string& driverId,
                                                                         fw::Cancellable cancellable) const {
  return list<DriverDocument>(driverId, "/documents", "documents", {}, std::move(cancellable));
}

fw::Task<std::string> DioDriverFileRepository::documentFile(const std::string& driverId, const std::string& documentId,
                                                            fw::Cancellable cancellable) const {
  return readFile(api_, driverId, documentId, std::move(cancellable));
}

fw::Task<std::vector<DriverAssignment>> DioDriverFileRepository::assignments(const std::string& driverId,
                                                                             fw::Cancellable cancellable) const {
  return list<DriverAssignment>(driverId, "/assignments", "assignments", {}, std::move(cancellable));
}

// draft.toJson() runs before this returns, so changes made to the draft afterwards do not reach
// the request.
fw::Task<void> DioDriverFileRepository::createLicense(const std::string& driverId, const LicenseDraft& draft,
                                                      fw::Cancellable cancellable) const {
  return sendJson(api_, "POST", {"/drivers/", driverId, "/licenses"}, draft.toJson(), std::move(cancellable));
}

// Takes a finished patch and adds nothing to it: which members are sent, and which as null, is the
// caller's choice.
fw::Task<void> DioDriverFileRepository::updateLicense(const std::string& driverId, const std::string& licenseId,
                                                      const fw::Json& patch, fw::Cancellable cancellable) const {
  return sendJson(api_, "PATCH", {"/drivers/", driverId, "/licenses/", licenseId}, patch, std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::deleteLicense(const std::string& driverId, const std::string& licenseId,
                                                      fw::Cancellable cancellable) const {
  return sentWithoutAnswer(api_, Call{"DELETE", {"/drivers/", driverId, "/licenses/", licenseId}},
                           std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::createCertification(const std::string& driverId,
                                                            const CertificationDraft& draft,
                                                            fw::Cancellable cancellable) const {
  return sendJson(api_, "POST", {"/drivers/", driverId, "/certifications"}, draft.toJson(), std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::updateCertification(const std::string& driverId,
                                                            const std::string& certificationId, const fw::Json& patch,
                                                            fw::Cancellable cancellable) const {
  return sendJson(api_, "PATCH", {"/drivers/", driverId, "/certifications/", certificationId}, patch,
                  std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::deleteCertification(const std::string& driverId,
                                                            const std::string& certificationId,
                                                            fw::Cancellable cancellable) const {
  return sentWithoutAnswer(api_, Call{"DELETE", {"/drivers/", driverId, "/certifications/", certificationId}},
                           std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::createContact(const std::string& driverId, const ContactDraft& draft,
                                                      fw::Cancellable cancellable) const {
  return sendJson(api_, "POST", {"/drivers/", driverId, "/contacts"}, draft.toJson(), std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::updateContact(const std::string& driverId, const std::string& contactId,
                                                      const fw::Json& patch, fw::Cancellable cancellable) const {
  return sendJson(api_, "PATCH", {"/drivers/", driverId, "/contacts/", contactId}, patch, std::move(cancellable));
}

// Sends neither a body nor a version, unlike deleteDocument, which can name the version it was
// given.
fw::Task<void> DioDriverFileRepository::deleteContact(const std::string& driverId, const std::string& contactId,
                                                      fw::Cancellable cancellable) const {
  return sentWithoutAnswer(api_, Call{"DELETE", {"/drivers/", driverId, "/contacts/", contactId}},
                           std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::uploadDocument(const std::string& driverId, const DriverDocumentDraft& draft,
                                                       const std::string& localPath,
                                                       fw::Cancellable cancellable) const {
  return upload(api_, driverId, draft, localPath, std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::updateDocument(const std::string& driverId, const DriverDocument& document,
                                                       const DriverDocumentDraft& draft,
                                                       fw::Cancellable cancellable) const {
  // The id and version come from the document passed in, the new values from the draft. toPatch
  // names all four members, so a value missing from the draft is sent as null instead of being
  // left out.
  Call call{"PATCH",
            {"/drivers/", driverId, "/documents/", document.id},
            {},
            fw::HttpBody::json(draft.toPatch()),
            versionHeader(document)};
  return sentWithoutAnswer(api_, std::move(call), std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::deleteDocument(const std::string& driverId, const DriverDocument& document,
                                                       fw::Cancellable cancellable) const {
  Call call{"DELETE", {"/drivers/", driverId, "/documents/", document.id}, {}, {}, versionHeader(document)};
  return sentWithoutAnswer(api_, std::move(call), std::move(cancellable));
}

fw::Task<std::vector<DriverIncident>> DioDriverFileRepository::incidents(const std::string& driverId, int page,
                                                                         fw::Cancellable cancellable) const {
  return list<DriverIncident>(driverId, "/incidents", "incidents", pageQuery(page), std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::createIncident(const std::string& driverId, const IncidentDraft& draft,
                                                       fw::Cancellable cancellable) const {
  return sendJson(api_, "POST", {"/drivers/", driverId, "/incidents"}, draft.toJson(), std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::setIncidentVerification(const std::string& driverId,
                                                                const DriverIncident& incident,
                                                                const std::string& status,
                                                                fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  body["verificationStatus"] = status;
  // Here the version travels in the body, not in "If-Match", and is sent whenever there is one, 0
  // included. Without it the patch carries the status alone.
  if (incident.version) body["expectedVersion"] = *incident.version;
  return sendJson(api_, "PATCH", {"/drivers/", driverId, "/incidents/", incident.id}, std::move(body),
                  std::move(cancellable));
}

fw::Task<std::vector<AvailabilityEntry>> DioDriverFileRepository::availability(const std::string& driverId, int page,
                                                                               fw::Cancellable cancellable) const {
  return list<AvailabilityEntry>(driverId, "/availability", "availability", pageQuery(page), std::move(cancellable));
}

fw::Task<void> DioDriverFileRepository::setAvailability(const std::string& driverId, const AvailabilityDraft& draft,
                                                        fw::Cancellable cancellable) const {
  return sendJson(api_, "POST", {"/drivers/", driverId, "/availability"}, draft.toJson(), std::move(cancellable));
}

// This route is not under "/drivers/": organisation, driver and vehicle are named in the body, and
// the path is a single literal piece.
fw::Task<void> DioDriverFileRepository::createAssignment(const AssignmentDraft& draft,
                                                         fw::Cancellable cancellable) const {
  return sendJson(api_, "POST", {"/driver-vehicle-assignments"}, draft.toJson(), std::move(cancellable));
}

// The assignment id stands at the odd position and is encoded. The body is an empty object, so no
// end time is sent along.
fw::Task<void> DioDriverFileRepository::endAssignment(const std::string& assignmentId,
                                                      fw::Cancellable cancellable) const {
  return sendJson(api_, "POST", {"/driver-vehicle-assignments/", assignmentId, "/end"}, fw::Json::object(),
                  std::move(cancellable));
}

}  // namespace app
