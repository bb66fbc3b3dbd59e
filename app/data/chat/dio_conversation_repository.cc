/*
 * Talks to the chat endpoints over HTTP: each public request method hands its arguments to a free
 * function that builds one request, sends it through guardApi and turns the JSON answer into chat
 * types. Calls with a JSON answer go through ask, attachment downloads through askBytes and the
 * two calls without a result through askNothing. The class holds just the shared API pointer and
 * keeps no state between calls, so cursors and idempotency keys come from the caller. A missing
 * list or object in an answer yields an empty result instead of an error.
 */
#include "data/chat/dio_conversation_repository.h"

#include <files/file_bytes.h>
#include <http/http_client.h>
#include <http/http_request.h>
#include <http/url_encoding.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_text.h>

#include <nlohmann/json.hpp>

#include "base/api/guard_api.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace chat_paths {

std::string messages(const std::string& conversationId) {
  return requestPath("/conversations/", conversationId, "/messages");
}
std::string attachments(const std::string& conversationId) {
  return requestPath("/conversations/", conversationId, "/attachments");
}
std::string message(const std::string& messageId) { return requestPath("/messages/", messageId); }
// The suffix is added after message() has built the path, so just the id passes through
// requestPath: "m1" gives "/messages/m1/read".
std::string read(const std::string& messageId) { return message(messageId) + "/read"; }

}  // namespace chat_paths

namespace {

using ApiPtr = std::shared_ptr<KavriApi>;

// Sent as "limit" in a single request; askDirectory follows no cursor, so one answer is the whole
// directory the caller gets.
constexpr int kDirectoryLimit = 500;
constexpr int kPageSize = 30;

// Not a coroutine itself: it moves both arguments into the fetch and returns the guarded task.
// Reading the JSON into chat types happens in the callers after their co_await, outside guardApi.
fw::Task<fw::Json> ask(ApiPtr api, fw::HttpRequest request) {
  return guardApi(wire::fetchJson(std::move(api), std::move(request)));
}

// The file's name as the server sees it: the last piece of the path split at "/" and "\".
std::string fileNameOf(const std::string& path) {
  // Both separators count, so "/tmp/a/voice.m4a" is cut at index 6 and gives "voice.m4a"; the
  // local directories are not sent. A path without a separator is used whole.
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The parameters of these coroutines are taken by value because they are used across a suspension:
// the frame then owns its copies and its share of the API, whatever the caller destroys meanwhile.
fw::Task<std::vector<DirectoryPerson>> askDirectory(ApiPtr api, std::string orgId) {
  fw::QueryParameters query;
  query.emplace_back("orgId", orgId);
  query.emplace_back("limit", std::to_string(kDirectoryLimit));
  fw::HttpRequest request = fw::HttpRequest::get("/communication/directory", std::move(query));
  const fw::Json answer = co_await ask(api, std::move(request));
  std::vector<DirectoryPerson> people;
  for (const fw::Json& row : DioConversationRepository::rows(answer, "members"))
    people.push_back(DirectoryPerson::fromJson(row));
  co_return people;
}

fw::Task<std::vector<Conversation>> askList(ApiPtr api, std::string orgId) {
  fw::QueryParameters query;
  query.emplace_back("orgId", orgId);
  fw::HttpRequest request = fw::HttpRequest::get("/conversations", std::move(query));
  const fw::Json answer = co_await ask(api, std::move(request));
  std::vector<Conversation> conversations;
  // An answer without a "conversations" list leaves the loop without rows, so the caller receives
  // an empty list and not a failure.
  for (const fw::Json& row : DioConversationRepository::rows(answer, "conversations"))
    conversations.push_back(Conversation::fromJson(row));
  co_return conversations;
}

// Shared by group and direct creation, which differ in the body alone. The returned id is empty
// when the answer has no "conversation" object, so a finished call is no proof of an id.
fw::Task<std::string> askCreate(ApiPtr api, fw::Json body) {
  fw::HttpRequest request = fw::HttpRequest::post("/conversations", fw::HttpBody::json(body));
  const fw::Json answer = co_await ask(api, std::move(request));
  co_return DioConversationRepository::createdId(answer);
}

fw::Task<MessagePage> askMessages(ApiPtr api, std::string conversationId, std::optional<std::string> cursor) {
  fw::QueryParameters query;
  query.emplace_back("take", std::to_string(kPageSize));
  // Without a cursor the parameter is left out altogether, not sent empty. With one, the caller
  // passes on the text it was given, and the page size stays the same.
  if (cursor) query.emplace_back("cursor", *cursor);
  fw::HttpRequest request = fw::HttpRequest::get(chat_paths::messages(conversationId), std::move(query));
  const fw::Json answer = co_await ask(api, std::move(request));
  co_return MessagePage::fromJson(answer);
}

// The key is the caller's and is never made here: a repeated attempt has to carry the same one,
// and a key made per call would make each retry look like a new message.
fw::Task<ChatMessage> askSendText(ApiPtr api, std::string conversationId, std::string body, std::string key) {
  fw::Json payload = fw::Json::object();
  payload["body"] = body;
  payload["idempotencyKey"] = key;
  fw::HttpRequest request = fw::HttpRequest::post(chat_paths::messages(conversationId), fw::HttpBody::json(payload));
  const fw::Json answer = co_await ask(api, std::move(request));
  co_return DioConversationRepository::messageOf(answer);
}

fw::Task<ChatMessage> askSendAttachment(ApiPtr api, std::string conversationId, std::string path, std::string mimeType,
                                        std::string key, std::optional<std::int64_t> durationMs) {
  const std::string endpoint = chat_paths::attachments(conversationId);
  // The whole file is held in memory for the request, so its size has to be limited before this
  // call; nothing here checks it.
  std::string bytes = fw::fileBytes(path);  // a missing file fails here, before any request
  std::vector<fw::MultipartFile> files;
  files.push_back(fw::MultipartFile{"file", fileNameOf(path), mimeType, std::move(bytes)});
  fw::HttpRequest request = fw::HttpRequest::post(endpoint, fw::HttpBody::multipart({}, std::move(files)));
  // Tests for presence, not for a positive value, so a duration of 0 is sent too; 1500 goes out as
  // "durationMs=1500". The multipart body carries the file alone, which is why this and the key
  // travel in the query.
  if (durationMs) request.query.emplace_back("durationMs", std::to_string(*durationMs));
  request.query.emplace_back("idempotencyKey", key);
  // The same key as in the query, repeated as a header; both must stay equal.
  request.headers.set("Idempotency-Key", key);
  const fw::Json answer = co_await ask(api, std::move(request));
  co_return DioConversationRepository::messageOf(answer);
}

// Takes the response body as raw bytes, without the JSON step of ask. As a coroutine it keeps its
// share of the API alive until the fetch has ended.
fw::Task<std::string> fetchBytes(ApiPtr api, std::string messageId) {
  fw::HttpRequest request = fw::HttpRequest::get(chat_paths::message(messageId) + "/attachment");
  fw::HttpResponse response = co_await api->client().fetch(std::move(request));
  co_return std::move(response.body);
}

// Wraps the whole of fetchBytes, so a failure while the request runs passes through guardApi as it
// does for the JSON calls.
fw::Task<std::string> askBytes(ApiPtr api, std::string messageId) {
  co_return co_await guardApi(fetchBytes(std::move(api), std::move(messageId)));
}

// The path comes as a function from chat_paths, applied to the id here, so marking read and
// deleting share this code and differ in method and path alone.
fw::Task<void> askNothing(ApiPtr api, std::string method, std::string (*path)(const std::string&), std::string id) {
  fw::HttpRequest request = fw::HttpRequest::make(std::move(method), path(id));
  co_await guardApi(wire::fetchNothing(std::move(api), std::move(request)));
}

}  // namespace

DioConversationRepository::DioConversationRepository(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

std::vector<fw::Json> DioConversationRepository::rows(const fw::Json& answer, const char* key) {
  return fw::json::listOfObjects(answer, key);
}

ChatMessage DioConversationRepository::messageOf(const fw::Json& answer) {
  if (const fw::Json* message = fw::json::objectMember(answer, "message")) return ChatMessage::fromJson(*message);
  // Parsing an empty object gives the caller a message with an empty id, which it can test for,
  // instead of an exception.
  return ChatMessage::fromJson(fw::Json::object());
}

std::string DioConversationRepository::createdId(const fw::Json& answer) {
  if (const fw::Json* conversation = fw::json::objectMember(answer, "conversation"))
    return fw::json::text(*conversation, "id");
  return {};
}

// This and the other request methods are plain functions that copy api_ into the coroutine. No
// frame refers to the repository, so it may be destroyed while a request is still running.
fw::Task<std::vector<DirectoryPerson>> DioConversationRepository::directory(std::string orgId) const {
  return askDirectory(api_, std::move(orgId));
}

fw::Task<std::vector<Conversation>> DioConversationRepository::list(std::string orgId) const {
  return askList(api_, std::move(orgId));
}

fw::Task<std::string> DioConversationRepository::createGroup(std::string orgId, std::string name,
                                                             std::vector<std::string> memberIds) const {
  // Made an array explicitly: a default Json is null, and with no members the body would then
  // carry null where a list is expected.
  fw::Json ids = fw::Json::array();
  for (std::string& id : memberIds) ids.push_back(std::move(id));
  return askCreate(api_, fw::Json{{"orgId", orgId}, {"type", "group"}, {"name", name}, {"memberIds", ids}});
}

fw::Task<std::string> DioConversationRepository::createDirect(std::string orgId, std::string memberId) const {
  return askCreate(api_, fw::Json{{"orgId", orgId}, {"type", "direct"}, {"memberId", memberId}});
}

fw::Task<MessagePage> DioConversationRepository::messages(std::string conversationId,
                                                          std::optional<std::string> cursor) const {
  return askMessages(api_, std::move(conversationId), std::move(cursor));
}

fw::Task<ChatMessage> DioConversationRepository::sendText(std::string conversationId, std::string body,
                                                          std::string idempotencyKey) const {
  return askSendText(api_, std::move(conversationId), std::move(body), std::move(idempotencyKey));
}

fw::Task<ChatMessage> DioConversationRepository::sendAttachment(std::string conversationId, std::string path,
                                                                std::string mimeType, std::string idempotencyKey,
                                                                std::optional<std::int64_t> durationMs) const {
  return askSendAttachment(api_, std::move(conversationId), std::move(path), std::move(mimeType),
                           std::move(idempotencyKey), durationMs);
}

fw::Task<std::string> DioConversationRepository::attachmentBytes(std::string messageId) const {
  return askBytes(api_, std::move(messageId));
}

fw::Task<void> DioConversationRepository::markRead(std::string messageId) const {
  return askNothing(api_, "POST", &chat_paths::read, std::move(messageId));
}

fw::Task<void> DioConversationRepository::deleteMessage(std::string messageId) const {
  return askNothing(api_, "DELETE", &chat_paths::message, std::move(messageId));
}

}  // namespace app
