/*
 * Carries out the administration operations as HTTP requests and turns the JSON answers into
 * models. Each public method prepares the request or its body and hands it to a coroutine above,
 * which sends it through `send` and reads the answer. The methods are not coroutines themselves:
 * they pass on a copy of the shared API client, so a running task does not need the repository to
 * stay alive. That matters because the repository can be replaced while a request is in flight.
 */
#include "data/admin/rest_admin_repository.h"

#include <http/http_request.h>
#include <http/url_encoding.h>
#include "base/api/record_route.h"
#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"
#include "text/trimmed_text.h"

#include <nlohmann/json.hpp>

#include "base/api/guard_api.h"
#include "base/api/kavri_api.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

using Api = std::shared_ptr<KavriApi>;

// The single way out for the requests here. guardApi wraps the fetch, so the helpers above it need
// no error handling of their own: a failure passes through their co_await to whoever awaits the
// task.
fw::Task<fw::Json> send(Api api, fw::HttpRequest request, fw::Cancellable cancellable) {
  fw::Task<fw::Json> fetch = guardApi(wire::fetchJson(std::move(api), std::move(request), std::move(cancellable)));
  fw::Json body = co_await std::move(fetch);
  co_return body;
}

// Reads a list answer, one T::fromJson for each object under `key`. The key is kept as a bare
// pointer while the request runs, so it must outlive the task; the callers pass string literals.
template <class T>
fw::Task<std::vector<T>> rowsOf(Api api, fw::HttpRequest request, const char* key, fw::Cancellable cancellable) {
  fw::Task<fw::Json> fetch = send(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json body = co_await std::move(fetch);
  std::vector<T> result;
  for (const auto& row : fw::json::listOfObjects(body, key)) result.push_back(T::fromJson(row));
  co_return result;
}

// For operations whose answer is of no interest. The body is dropped, but the task is still
// awaited, so that a failure reaches the caller.
fw::Task<void> sendOnly(Api api, fw::HttpRequest request, fw::Cancellable cancellable) {
  fw::Task<fw::Json> fetch = send(std::move(api), std::move(request), std::move(cancellable));
  co_await std::move(fetch);
}

fw::HttpRequest postJson(std::string path, const fw::Json& body) {
  return fw::HttpRequest::post(std::move(path), fw::HttpBody::json(body));
}

// Shared by the account-wide and the per-organisation status change, which send the same body,
// such as {"status": "suspended"}, to different routes.
fw::Json statusBody(const std::string& status) {
  fw::Json body = fw::Json::object();
  body["status"] = status;
  return body;
}

// Paths are built inside the tasks, so that a refused id fails the task, not the call.
fw::Task<void> postUserStatus(Api api, std::string userId, std::string status, fw::Cancellable cancellable) {
  fw::HttpRequest request = postJson(requestPath("/users/", userId, "/status"), statusBody(status));
  fw::Task<void> sent = sendOnly(std::move(api), std::move(request), std::move(cancellable));
  co_await std::move(sent);
}

fw::Task<void> patchMemberStatus(Api api, std::string orgId, std::string userId, std::string status,
                                 fw::Cancellable cancellable) {
  // The inner call puts the organisation into the path and its result serves as the prefix for the
  // user: "o1" and "u7" give "/companies/o1/members/u7".
  std::string path = requestPath(requestPath("/companies/", orgId, "/members/"), userId);
  fw::HttpRequest request = fw::HttpRequest::patch(std::move(path), fw::HttpBody::json(statusBody(status)));
  fw::Task<void> sent = sendOnly(std::move(api), std::move(request), std::move(cancellable));
  co_await std::move(sent);
}

fw::Task<Invitation> readInvite(Api api, fw::Json body, fw::Cancellable cancellable) {
  fw::Task<fw::Json> fetch = send(std::move(api), postJson("/invitations", body), std::move(cancellable));
  const fw::Json answer = co_await std::move(fetch);
  // The invitation is nested one level down in the answer. When it is missing, an empty object is
  // read instead, which gives an invitation with an empty id and the status "pending" and raises
  // no error.
  co_return Invitation::fromJson(fw::json::objectOrEmpty(answer, "invitation"));
}

fw::Task<void> revoke(Api api, std::string id, fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::post(requestPath("/invitations/", id, "/revoke"));
  fw::Task<void> sent = sendOnly(std::move(api), std::move(request), std::move(cancellable));
  co_await std::move(sent);
}

// Returns the roles named in the answer, not the codes that were sent, so the caller sees what the
// server made of the request. An answer without the list gives an empty result.
fw::Task<std::vector<std::string>> assign(Api api, std::string userId, fw::Json body, fw::Cancellable cancellable) {
  fw::HttpRequest request = postJson(requestPath("/users/", userId, "/roles"), body);
  fw::Task<fw::Json> fetch = send(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json answer = co_await std::move(fetch);
  co_return fw::json::listOfNonEmptyStrings(answer, "roles");
}

fw::Task<AccessRequestPage> readAccessRequests(Api api, fw::HttpRequest request, fw::Cancellable cancellable) {
  fw::Task<fw::Json> fetch = send(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json body = co_await std::move(fetch);
  AccessRequestPage page;
  for (const auto& row : fw::json::listOfObjects(body, "requests"))
    page.requests.push_back(AccessRequest::fromJson(row));
  // Without a number in the answer the count stays 0. It is not derived from the rows, which may
  // have been requested for another status.
  if (fw::json::optionalNumber(body, "pendingCount"))
    page.pendingCount = fw::json::truncatedNumber(body, "pendingCount");
  // Keeps "no roles sent" apart from "no roles to offer": without a list `roles` stays unset,
  // while an empty list sets it to an empty vector.
  if (fw::json::hasList(body, "roles")) {
    std::vector<RoleDef> roles;
    for (const auto& row : fw::json::listOfObjects(body, "roles")) roles.push_back(RoleDef::fromJson(row));
    page.roles = std::move(roles);
  }
  co_return page;
}

// The id goes into the path and everything else into the body, which approveAccessRequest has
// filled before this coroutine starts.
fw::Task<std::string> approve(Api api, std::string requestId, fw::Json body, fw::Cancellable cancellable) {
  fw::HttpRequest request = postJson(requestPath("/admin/access-requests/", requestId, "/approve"), body);
  fw::Task<fw::Json> fetch = send(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json answer = co_await std::move(fetch);
  co_return fw::json::text(answer, "userId");
}

fw::Task<void> reject(Api api, std::string requestId, fw::Json body, fw::Cancellable cancellable) {
  fw::HttpRequest request = postJson(requestPath("/admin/access-requests/", requestId, "/reject"), body);
  fw::Task<void> sent = sendOnly(std::move(api), std::move(request), std::move(cancellable));
  co_await std::move(sent);
}

}  // namespace

RestAdminRepository::RestAdminRepository(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<std::vector<PermissionGroup>> RestAdminRepository::permissionCatalog(fw::Cancellable cancellable) {
  // The row type has to be named in these calls, as the arguments do not reveal it.
  return rowsOf<PermissionGroup>(api_, fw::HttpRequest::get("/permissions"), "groups", std::move(cancellable));
}

fw::Task<std::vector<RoleDef>> RestAdminRepository::listRoles(std::string orgId, fw::Cancellable cancellable) {
  return rowsOf<RoleDef>(api_, fw::HttpRequest::get("/roles", {{"orgId", orgId}}), "roles", std::move(cancellable));
}

fw::Task<std::vector<RoleDef>> RestAdminRepository::listAssignableRoles(std::string orgId,
                                                                        fw::Cancellable cancellable) {
  // Holds the server's own choice of roles; narrowing them to the caller's permissions is left to
  // the provider that calls this.
  return rowsOf<RoleDef>(api_, fw::HttpRequest::get("/roles/assignable", {{"orgId", orgId}}), "roles",
                         std::move(cancellable));
}

fw::Task<std::vector<Invitation>> RestAdminRepository::listInvitations(std::string orgId, fw::Cancellable cancellable) {
  // Asks for pending invitations only, with a page size of 100, and reads that one answer; no
  // further page is requested.
  fw::QueryParameters query{{"orgId", orgId}, {"status", "pending"}, {"pageSize", "100"}};
  return rowsOf<Invitation>(api_, fw::HttpRequest::get("/invitations", std::move(query)), "invitations",
                            std::move(cancellable));
}

fw::Task<Invitation> RestAdminRepository::invite(std::string email, std::string orgId, std::string roleCode,
                                                 fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  // Blanks around the typed address would otherwise be sent as part of it. The address is not
  // checked here.
  body["email"] = fw::trimmedText(email);
  body["roleCode"] = roleCode;
  return readInvite(api_, std::move(body), std::move(cancellable));
}

fw::Task<void> RestAdminRepository::revokeInvitation(std::string invitationId, fw::Cancellable cancellable) {
  return revoke(api_, std::move(invitationId), std::move(cancellable));
}

fw::Task<std::vector<AdminUser>> RestAdminRepository::listUsers(UsersQuery query, fw::Cancellable cancellable) {
  // The query is turned into parameters at once, before the task is created, so the task does not
  // hold on to it.
  return rowsOf<AdminUser>(api_, fw::HttpRequest::get("/users", query.toQuery()), "users", std::move(cancellable));
}

fw::Task<std::vector<std::string>> RestAdminRepository::assignRoles(std::string userId, std::string orgId,
                                                                    std::vector<std::string> roleCodes,
                                                                    fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  // Roles are named by code here and in `invite`, but by id when an access request is approved;
  // the two must not be mixed up.
  body["roleCodes"] = roleCodes;
  return assign(api_, std::move(userId), std::move(body), std::move(cancellable));
}

fw::Task<void> RestAdminRepository::setUserStatus(std::string userId, std::string status, fw::Cancellable cancellable) {
  // Changes the whole account, while setMemberStatus below touches one membership and therefore
  // needs the organisation as well.
  return postUserStatus(api_, std::move(userId), std::move(status), std::move(cancellable));
}

fw::Task<void> RestAdminRepository::setMemberStatus(std::string orgId, std::string userId, std::string status,
                                                    fw::Cancellable cancellable) {
  // Both ids are strings, so the compiler does not notice when they are swapped: the organisation
  // comes first here, as in the path.
  return patchMemberStatus(api_, std::move(orgId), std::move(userId), std::move(status), std::move(cancellable));
}

fw::Task<AccessRequestPage> RestAdminRepository::listAccessRequests(std::string status, fw::Cancellable cancellable) {
  // The status is passed on as given and serves as the server's filter; the rows are not filtered
  // again on arrival.
  return readAccessRequests(api_, fw::HttpRequest::get("/admin/access-requests", {{"status", status}}),
                            std::move(cancellable));
}

fw::Task<std::string> RestAdminRepository::approveAccessRequest(std::string requestId, std::string orgId,
                                                                bool reactivate, std::vector<std::string> roleIds,
                                                                fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  body["roleIds"] = roleIds;
  // Sent only when true; otherwise the member is left out of the body, not sent as false.
  if (reactivate) body["reactivate"] = true;
  return approve(api_, std::move(requestId), std::move(body), std::move(cancellable));
}

fw::Task<void> RestAdminRepository::rejectAccessRequest(std::string requestId, std::string note,
                                                        fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  // The note is sent as it stands, untrimmed and also when empty, so the member is present in each
  // rejection.
  body["note"] = note;
  return reject(api_, std::move(requestId), std::move(body), std::move(cancellable));
}

}  // namespace app
