/*
 * Carries out the fleet-document operations over HTTP. A public method starts a file-local
 * coroutine that builds the request, awaits the answer and maps its JSON to a record, and the
 * guard around it turns failures into DocumentFailure; only listRows goes without that guard. New
 * files are read whole into memory and offered to the resumable upload first, with a multipart
 * POST as the fallback. The coroutines own copies of the API pointer and of their arguments, so a
 * running operation does not depend on the repository object staying alive.
 */
#include "data/documents/dio_fleet_document_repository.h"

#include <files/file_bytes.h>
#include <glibmm/base64.h>
#include <http/http_client.h>
#include <http/http_exception.h>
#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>
#include <system_error>

#include "base/api/api_failure.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/documents/document_failure.h"
#include "data/uploads/resumable_upload.h"
#include "data/uploads/upload_mime.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace document_paths {

// An id may be refused as a path segment, so the functions here can throw; the coroutines call
// them inside the task for that reason.
std::string document(const std::string& id) { return requestPath("/fleet-documents/", id); }
std::string pages(const std::string& id) { return document(id) + "/pages"; }
std::string sides(const std::string& id) { return document(id) + "/sides"; }
// Both ids are put in as path segments: document "d1" and page "p2" give
// "/fleet-documents/d1/sides/p2".
std::string side(const std::string& id, const std::string& pageId) { return sides(id) + requestPath("/", pageId); }

}  // namespace document_paths

namespace {

using ApiPtr = std::shared_ptr<KavriApi>;

// Whether a guard lets a connectivity failure through unchanged, so that its caller can
// tell a lost network (or a reading that took too long) from the server's refusal.
enum class Connectivity { converted, kept };

// The one guard of every operation.
template <class T>
fw::Task<T> guarded(fw::Task<T> call, Connectivity connectivity = Connectivity::converted) {
  // The await must stand inside the try, since the call's exceptions surface there. Exceptions of
  // types not named below pass through as they are.
  try {
    // A task without a value has nothing to return, so it needs its own branch.
    if constexpr (std::is_void_v<T>) {
      co_await std::move(call);
      co_return;
    } else {
      co_return co_await std::move(call);
    }
  } catch (const std::system_error&) {
    throw DocumentFailure();  // a local file that cannot be read
  } catch (const ApiFailure& failure) {
    // Keeps the failure's message and drops its type, so callers have one exception type to
    // handle.
    throw DocumentFailure(failure.message());
  } catch (const fw::HttpException& error) {
    // With `kept`, only connectivity errors go on with their own type; the server's refusals are
    // still converted below.
    if (connectivity == Connectivity::kept && isConnectivityError(error)) throw;
    throw DocumentFailure::fromHttpError(error);
  }
}

// A file ready to send: the last part of its path, its whole content and, when one was found, its
// MIME type.
struct LocalFile {
  std::string name;
  std::string bytes;
  std::optional<std::string> mimeType;
};

// Reads in one go on the calling thread, so a large file holds up that thread and takes its full
// size in memory.
LocalFile readLocalFile(const std::string& path) {
  LocalFile file;
  const std::size_t slash = path.rfind('/');
  // "/tmp/scan.pdf" has its last slash at 4, so the name starts at 5: "scan.pdf". A path without a
  // slash is the name itself.
  file.name = slash == std::string::npos ? path : path.substr(slash + 1);
  file.bytes = fw::fileBytes(path);
  // May stay none: an upload then falls back to a general type, while photo reading refuses the
  // file.
  file.mimeType = uploadMimeOf(file.bytes, file.name);
  return file;
}

// Takes its arguments by value so that they live in this frame until the answer has come.
fw::Task<fw::Json> answerOf(ApiPtr api, fw::HttpRequest request, fw::Cancellable cancellable = {}) {
  fw::Task<fw::Json> asking = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(asking);
}

// Gives the rows as raw JSON, from the same request as listDocuments, for callers that want the
// unmapped members.
fw::Task<std::vector<fw::Json>> rowsOfList(ApiPtr api, std::string orgId, DocumentQuery query,
                                           fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      answerOf(std::move(api), fw::HttpRequest::get("/fleet-documents", query.toQuery(orgId)), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return fw::json::listOfObjects(answer, "documents");
}

fw::Task<std::vector<FleetDocument>> listDocuments(ApiPtr api, std::string orgId, DocumentQuery query,
                                                   fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      answerOf(std::move(api), fw::HttpRequest::get("/fleet-documents", query.toQuery(orgId)), std::move(cancellable));
  co_return FleetDocumentDtoMapper::documents(co_await std::move(asking));
}

// The request is made inside the task, so that an id refused as a path segment fails the
// task, not the call.
fw::Task<FleetDocument> getDocument(ApiPtr api, std::string id, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      answerOf(std::move(api), fw::HttpRequest::get(document_paths::document(id)), std::move(cancellable));
  // An answer without a "document" object reaches fromJson as the empty object, never as null.
  co_return FleetDocument::fromJson(FleetDocumentDtoMapper::documentFromResponse(co_await std::move(asking)));
}

// The draft is a copy held by the task, so the caller may change or drop its own meanwhile.
fw::Task<FleetDocument> createDocument(ApiPtr api, DocumentDraft draft) {
  fw::Task<fw::Json> asking =
      answerOf(std::move(api), fw::HttpRequest::post("/fleet-documents", fw::HttpBody::json(draft.toJson())));
  co_return FleetDocument::fromJson(FleetDocumentDtoMapper::documentFromResponse(co_await std::move(asking)));
}

// Form fields are plain text: a JSON string goes without its quotes, anything else as its JSON
// form, so 12.5 becomes "12.5" and true becomes "true".
std::string textOfField(const fw::Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// The resumable upload when it takes the file, else one multipart POST to `path`.
fw::Task<fw::Json> uploadFile(ApiPtr api, LocalFile file, std::string target, std::string targetId, fw::Json fields,
                              std::string path) {
  // The bytes and the name are not moved here, because the fallback below needs them if the
  // resumable upload does not take the file.
  fw::Task<std::optional<fw::Json>> offering =
      uploadResumably(file.bytes, api->client(), file.name, file.mimeType, std::move(target), std::move(targetId),
                      fields.is_object() ? fields : fw::Json(nullptr));
  std::optional<fw::Json> completed = co_await std::move(offering);
  // A value is the server's finished answer, so posting as well would send the file a second time.
  if (completed) co_return std::move(*completed);
  std::vector<fw::MultipartField> parts;
  // Page uploads pass null fields and therefore send the file part alone.
  if (fields.is_object())
    for (const auto& [name, value] : fields.items()) parts.push_back({name, textOfField(value)});
  // The last use of the bytes, so they are moved instead of copied.
  std::vector<fw::MultipartFile> files{
      {"file", file.name, file.mimeType.value_or("application/octet-stream"), std::move(file.bytes)}};
  fw::Task<fw::Json> posting = answerOf(
      std::move(api), fw::HttpRequest::post(path, fw::HttpBody::multipart(std::move(parts), std::move(files))));
  co_return co_await std::move(posting);
}

fw::Task<FleetDocument> createDocumentWithFile(ApiPtr api, DocumentDraft draft, std::string path) {
  // Read before any request, so an unreadable file leaves nothing behind on the server.
  LocalFile file = readLocalFile(path);
  const std::string orgId = draft.orgId;
  // No document exists yet, so the target id is the organisation's; the draft travels as the
  // fields and the server creates record and file together.
  fw::Task<fw::Json> uploading =
      uploadFile(std::move(api), std::move(file), "document_create", orgId, draft.toJson(), "/fleet-documents");
  co_return FleetDocument::fromJson(FleetDocumentDtoMapper::documentFromResponse(co_await std::move(uploading)));
}

fw::Task<DocumentPage> addDocumentPage(ApiPtr api, std::string id, std::string path) {
  const std::string pagesPath = document_paths::pages(id);  // a refused id fails before the file is read
  LocalFile file = readLocalFile(path);
  // Here the target is the existing document, and there are no fields to send.
  fw::Task<fw::Json> uploading = uploadFile(std::move(api), std::move(file), "document_page", id, nullptr, pagesPath);
  co_return FleetDocumentDtoMapper::pageFromResponse(co_await std::move(uploading));
}

fw::Task<std::vector<DocumentPage>> documentPages(ApiPtr api, std::string id, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      answerOf(std::move(api), fw::HttpRequest::get(document_paths::sides(id)), std::move(cancellable));
  // The pages are read from the "sides" route, while new ones are posted to "pages".
  co_return FleetDocumentDtoMapper::pagesFromResponse(co_await std::move(asking));
}

// Goes to the client directly instead of through answerOf, because the body is the file itself and
// not JSON.
fw::Task<std::string> bytesAt(ApiPtr api, std::string path, fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get(std::move(path));
  request.cancellable = std::move(cancellable);
  fw::Task<fw::HttpResponse> asking = api->client().fetch(std::move(request));
  fw::HttpResponse response = co_await std::move(asking);
  // An empty body counts as a failure, so callers never receive an empty file.
  if (response.body.empty()) throw DocumentFailure();
  co_return std::move(response.body);
}

fw::Task<std::string> fileBytesOf(ApiPtr api, std::string id, fw::Cancellable cancellable) {
  fw::Task<std::string> asking =
      bytesAt(std::move(api), document_paths::document(id) + "/file", std::move(cancellable));
  co_return co_await std::move(asking);
}

fw::Task<std::string> pageBytesOf(ApiPtr api, std::string id, std::string pageId, fw::Cancellable cancellable) {
  fw::Task<std::string> asking =
      bytesAt(std::move(api), document_paths::side(id, pageId) + "/file", std::move(cancellable));
  co_return co_await std::move(asking);
}

// Takes the path builder instead of a finished path, so that a refused id throws inside the task,
// where the guard converts it, and not in the public method.
fw::Task<void> deleteAt(ApiPtr api, std::string (*path)(const std::string&, const std::string&), std::string id,
                        std::string pageId) {
  fw::Task<void> sending = wire::fetchNothing(std::move(api), fw::HttpRequest::del(path(id, pageId)));
  co_await std::move(sending);
}

// Ignores the page id; the second parameter is there to fit the signature that deleteAt expects.
std::string documentPathOf(const std::string& id, const std::string&) { return document_paths::document(id); }

fw::Task<DocumentPhotoProposal> readDocumentPhoto(ApiPtr api, DioFleetDocumentRepository::Options options,
                                                  DocumentDraft draft, std::string path) {
  const LocalFile file = readLocalFile(path);
  // Checked before anything is sent; a file whose type could not be found is refused as well.
  if (!file.mimeType || !file.mimeType->starts_with("image/"))
    throw DocumentFailure(std::string("Only image photos can be read"));
  // Only the four members that say whose document it is and of which type are sent, not the whole
  // draft.
  fw::Json body = fw::Json::object();
  body["orgId"] = draft.orgId;
  body["entityType"] = draft.entityType;
  body["entityId"] = draft.entityId;
  body["documentType"] = draft.documentType;
  // A data URL with the photo inside the JSON body. Base64 writes 4 characters for 3 bytes, so a 3
  // MB photo adds about 4 MB to the body.
  body["image"] = "data:" + *file.mimeType + ";base64," + Glib::Base64::encode(file.bytes);
  fw::HttpRequest request = fw::HttpRequest::post("/fleet-documents/read-preview", fw::HttpBody::json(body));
  // These limits apply to this request alone; the other operations keep the client's own.
  request.sendTimeout = options.readSendTimeout;
  request.receiveTimeout = options.readReceiveTimeout;
  fw::Task<fw::Json> asking = answerOf(std::move(api), std::move(request));
  const fw::Json answer = co_await std::move(asking);
  // An answer that is not an object reads as an empty one, so the caller gets a proposal instead
  // of a parse error.
  co_return DocumentPhotoProposal::fromJson(answer.is_object() ? answer : fw::Json::object());
}

}  // namespace

std::vector<FleetDocument> FleetDocumentDtoMapper::documents(const fw::Json& answer) {
  std::vector<FleetDocument> documents;
  for (const fw::Json& row : fw::json::listOfObjects(answer, "documents"))
    documents.push_back(FleetDocument::fromJson(row));
  return documents;
}

// Unwraps the record from its envelope; reading and both ways of creating share it, so a changed
// envelope is handled here once.
fw::Json FleetDocumentDtoMapper::documentFromResponse(const fw::Json& answer) {
  return fw::json::objectOrEmpty(answer, "document");
}

std::vector<DocumentPage> FleetDocumentDtoMapper::pagesFromResponse(const fw::Json& answer) {
  std::vector<DocumentPage> pages;
  for (const fw::Json& row : fw::json::listOfObjects(answer, "sides")) pages.push_back(DocumentPage::fromJson(row));
  return pages;
}

// A single page comes under "side", where the list has "sides"; without that object the page is
// read from an empty one.
DocumentPage FleetDocumentDtoMapper::pageFromResponse(const fw::Json& answer) {
  return DocumentPage::fromJson(fw::json::objectOrEmpty(answer, "side"));
}

DioFleetDocumentRepository::DioFleetDocumentRepository(std::shared_ptr<KavriApi> api)
    : DioFleetDocumentRepository(std::move(api), Options{}) {}

DioFleetDocumentRepository::DioFleetDocumentRepository(std::shared_ptr<KavriApi> api, Options options)
    : api_(std::move(api)), options_(options) {}

// Not a coroutine: it copies `api_` into the task and returns, so the task holds the API by
// itself.
fw::Task<std::vector<FleetDocument>> DioFleetDocumentRepository::list(std::string orgId, DocumentQuery query,
                                                                      fw::Cancellable cancellable) const {
  return guarded(listDocuments(api_, std::move(orgId), std::move(query), std::move(cancellable)));
}

fw::Task<std::vector<fw::Json>> DioFleetDocumentRepository::listRows(std::string orgId, DocumentQuery query,
                                                                     fw::Cancellable cancellable) const {
  // Without the guard, failures reach the caller with their own types instead of as
  // DocumentFailure.
  return rowsOfList(api_, std::move(orgId), std::move(query), std::move(cancellable));
}

fw::Task<FleetDocument> DioFleetDocumentRepository::get(std::string id, fw::Cancellable cancellable) const {
  return guarded(getDocument(api_, std::move(id), std::move(cancellable)));
}

fw::Task<FleetDocument> DioFleetDocumentRepository::create(DocumentDraft draft) const {
  return guarded(createDocument(api_, std::move(draft)));
}

fw::Task<FleetDocument> DioFleetDocumentRepository::createWithFile(DocumentDraft draft, std::string path) const {
  return guarded(createDocumentWithFile(api_, std::move(draft), std::move(path)));
}

fw::Task<DocumentPage> DioFleetDocumentRepository::addPage(std::string id, std::string path) const {
  return guarded(addDocumentPage(api_, std::move(id), std::move(path)));
}

fw::Task<std::vector<DocumentPage>> DioFleetDocumentRepository::pages(std::string id,
                                                                      fw::Cancellable cancellable) const {
  return guarded(documentPages(api_, std::move(id), std::move(cancellable)));
}

fw::Task<std::string> DioFleetDocumentRepository::downloadFile(std::string id, fw::Cancellable cancellable) const {
  return guarded(fileBytesOf(api_, std::move(id), std::move(cancellable)));
}

fw::Task<std::string> DioFleetDocumentRepository::downloadPage(std::string id, std::string pageId,
                                                               fw::Cancellable cancellable) const {
  return guarded(pageBytesOf(api_, std::move(id), std::move(pageId), std::move(cancellable)));
}

fw::Task<void> DioFleetDocumentRepository::deletePage(std::string id, std::string pageId) const {
  return guarded(deleteAt(api_, &document_paths::side, std::move(id), std::move(pageId)));
}

fw::Task<void> DioFleetDocumentRepository::remove(std::string id) const {
  // The empty page id only fills the parameter that documentPathOf ignores.
  return guarded(deleteAt(api_, &documentPathOf, std::move(id), std::string()));
}

fw::Task<DocumentPhotoProposal> DioFleetDocumentRepository::readPhoto(DocumentDraft draft, std::string path) const {
  // The one operation that keeps connectivity errors, so that its caller can tell a lost network
  // or a reading that took too long from a refusal.
  return guarded(readDocumentPhoto(api_, options_, std::move(draft), std::move(path)), Connectivity::kept);
}

}  // namespace app
