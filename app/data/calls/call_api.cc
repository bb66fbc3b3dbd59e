/*
 * Sends the requests of voice calls and turns the answers into call objects. The two subclasses
 * differ only in the base path they hand to CallApi. Requests that answer with one call go through
 * callOf, which insists on a readable call; the list requests fetch the JSON themselves and read
 * their own member. Arguments are taken by value because these methods are coroutines: their
 * frames must own the texts while a request is under way.
 */
#include "data/calls/call_api.h"

#include <files/file_bytes.h>
#include <http/http_exception.h>
#include <http/url_encoding.h>
#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

constexpr const char* kCreatePath = "/calls";
// These limits are set on the upload alone; the other requests here set none of their own.
constexpr auto kUploadSendTimeout = std::chrono::seconds(120);
constexpr auto kUploadReceiveTimeout = std::chrono::seconds(60);

fw::HttpRequest postJson(std::string path, const fw::Json& body) {
  return fw::HttpRequest::post(std::move(path), fw::HttpBody::json(body));
}

}  // namespace

CallApi::CallApi(std::shared_ptr<KavriApi> api, std::string basePath)
    : api_(std::move(api)), basePath_(std::move(basePath)) {}

StaffCallApi::StaffCallApi(std::shared_ptr<KavriApi> api) : CallApi(std::move(api), "/calls") {}

ClientCallApi::ClientCallApi(std::shared_ptr<KavriApi> api) : CallApi(std::move(api), "/client/calls") {}

// The single place where a "call" member is required. A request that the server accepted can
// therefore still end in an exception here, for instance an accept whose answer lacks the call, so
// a failure does not prove that nothing happened on the server.
fw::Task<VoipCall> CallApi::callOf(fw::HttpRequest request) const {
  fw::Task<fw::Json> fetching = wire::fetchJson(api_, std::move(request));
  const fw::Json answer = co_await std::move(fetching);
  std::optional<VoipCall> call = VoipCall::fromJson(fw::json::memberOrNull(answer, "call"));
  if (!call) {
    // The original request was moved into the fetch, so a plain GET on the base path stands in for
    // it in the exception.
    fw::HttpRequest shown = fw::HttpRequest::get(basePath_);
    throw fw::HttpException(fw::HttpErrorKind::connectionError, "the answer holds no call", std::move(shown));
  }
  co_return std::move(*call);
}

// The path is the fixed one, not basePath_, so a ClientCallApi also creates its calls under
// "/calls".
fw::Task<VoipCall> CallApi::create(std::string calleeId, std::string orgId) const {
  fw::Json body = fw::Json::object();
  body["orgId"] = std::move(orgId);
  body["calleeId"] = std::move(calleeId);
  body["type"] = "audio";
  fw::Task<VoipCall> creating = callOf(postJson(kCreatePath, body));
  co_return co_await std::move(creating);
}

fw::Task<VoipCall> CallApi::accept(std::string callId, bool invite, bool record, bool transfer) const {
  const std::string path = basePath_ + requestPath("/", callId, "/accept");
  fw::Json body = fw::Json::object();
  // "record" is sent even when false, whereas the two flags below are left out unless they are
  // true.
  body["record"] = record;
  if (invite) body["invite"] = true;
  if (transfer) body["transfer"] = true;
  fw::Task<VoipCall> accepting = callOf(postJson(path, body));
  co_return co_await std::move(accepting);
}

fw::Task<VoipCall> CallApi::reject(std::string callId, std::string quickReply) const {
  const std::string path = basePath_ + requestPath("/", callId, "/reject");
  const std::string reply = fw::trimmedText(quickReply);
  // Starts as a post without a body and is replaced only when a reply remains after trimming; a
  // reply of blanks is sent like no reply.
  fw::HttpRequest request = fw::HttpRequest::post(path);
  if (!reply.empty()) {
    fw::Json body = fw::Json::object();
    body["quickReply"] = reply;
    request = postJson(path, body);
  }
  fw::Task<VoipCall> rejecting = callOf(std::move(request));
  co_return co_await std::move(rejecting);
}

fw::Task<VoipCall> CallApi::end(std::string callId) const {
  fw::Task<VoipCall> ending = callOf(fw::HttpRequest::post(basePath_ + requestPath("/", callId, "/end")));
  co_return co_await std::move(ending);
}

fw::Task<VoipCall> CallApi::getCall(std::string callId, fw::Cancellable cancellable) const {
  fw::HttpRequest request = fw::HttpRequest::get(basePath_ + requestPath("/", callId));
  // callOf takes no cancellable, so it is attached to the request itself; the list requests below
  // pass theirs to fetchJson instead.
  fw::Task<VoipCall> getting = callOf(std::move(request).withCancellable(std::move(cancellable)));
  co_return co_await std::move(getting);
}

fw::Task<VoipCall> CallApi::invite(std::string callId, std::string userId, bool transfer) const {
  const std::string path = basePath_ + requestPath("/", callId, "/invite");
  fw::Json body = fw::Json::object();
  body["userId"] = std::move(userId);
  if (transfer) body["transfer"] = true;
  fw::Task<VoipCall> inviting = callOf(postJson(path, body));
  co_return co_await std::move(inviting);
}

fw::Task<std::vector<CallCandidate>> CallApi::candidates(std::string callId, fw::Cancellable cancellable) const {
  const std::string path = basePath_ + requestPath("/", callId, "/candidates");
  fw::Task<fw::Json> fetching = wire::fetchJson(api_, fw::HttpRequest::get(path), std::move(cancellable));
  const fw::Json answer = co_await std::move(fetching);
  co_return CallCandidate::listFromJson(fw::json::memberOrNull(answer, "candidates"));
}

fw::Task<std::vector<IceServerConfig>> CallApi::iceServers(fw::Cancellable cancellable) const {
  fw::Task<fw::Json> fetching =
      wire::fetchJson(api_, fw::HttpRequest::get(basePath_ + "/ice-servers"), std::move(cancellable));
  const fw::Json answer = co_await std::move(fetching);
  co_return IceServerConfig::listFromJson(fw::json::memberOrNull(answer, "iceServers"));
}

fw::Task<std::vector<VoipCall>> CallApi::history(fw::Cancellable cancellable) const {
  fw::Task<fw::Json> fetching =
      wire::fetchJson(api_, fw::HttpRequest::get(basePath_ + "/history", {{"take", "10"}}), std::move(cancellable));
  const fw::Json answer = co_await std::move(fetching);
  std::vector<VoipCall> calls;
  // The answer is kept in a local for the whole loop, since the list may refer into it.
  const fw::Json& list = fw::json::memberOrNull(answer, "calls");
  // A missing or malformed list reads as an empty history, not as a failure, unlike a missing call
  // in callOf.
  if (!list.is_array()) co_return calls;
  for (const fw::Json& entry : list)
    if (auto call = VoipCall::fromJson(entry)) calls.push_back(std::move(*call));
  co_return calls;
}

// Uploads one side's recording and then removes the local file. The order matters: the removal
// comes after the awaited upload, so a failed upload throws past it and leaves the file for
// another try.
fw::Task<void> CallApi::uploadRecording(std::string callId, std::optional<std::int64_t> durationMs,
                                        std::string filePath, std::string side) const {
  // Built before the file is looked for, so an unusable id fails even when there is nothing to
  // upload.
  const std::string path = std::string(kCreatePath) + requestPath("/", callId, "/recording");
  std::error_code missing;
  // The overload with an error code does not throw: a path that cannot be examined counts as no
  // file, and the task ends normally. A caller therefore cannot tell a skipped upload from a
  // finished one.
  if (!std::filesystem::is_regular_file(filePath, missing)) co_return;
  fw::QueryParameters query{{"side", side}};
  if (durationMs) query.emplace_back("durationMs", std::to_string(*durationMs));
  // The whole file is read into memory before sending. The side names both the query value and the
  // part, so "left" gives side=left and "left.m4a".
  fw::MultipartFile audio{"audio", side + ".m4a", "audio/mp4", fw::fileBytes(filePath)};
  fw::HttpRequest request = fw::HttpRequest::post(path, fw::HttpBody::multipart({}, {std::move(audio)}));
  request.query = std::move(query);
  request.sendTimeout = kUploadSendTimeout;
  request.receiveTimeout = kUploadReceiveTimeout;
  fw::Task<void> uploading = wire::fetchNothing(api_, std::move(request));
  co_await std::move(uploading);
  std::error_code ignored;
  // A failed removal is ignored because the server already has the recording; the file then stays
  // on disk.
  std::filesystem::remove(filePath, ignored);
}

}  // namespace app
