/*
 * Loads the signed-in user's sessions and writes the line shown under each. The provider starts
 * the request, the answer goes through the list parser, and the parser hands its objects one by
 * one to the single-session parser. An answer of an unexpected shape gives an empty list, while a
 * field of the wrong kind inside a session fails the load.
 */
#include "data/profile/auth_session.h"

#include <http/http_request.h>
#include <json/json_members.h>
#include <state/state.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/api_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "data/auth/auth_provider.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::Task<std::vector<AuthSession>> loadSessions(std::shared_ptr<KavriApi> api, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      wire::fetchJson(std::move(api), fw::HttpRequest::get("/auth/sessions"), std::move(cancellable));
  const fw::Json body = co_await std::move(asking);
  co_return AuthSession::parseList(body);
}

}  // namespace

AuthSession AuthSession::fromJson(const fw::Json& json) {
  AuthSession session;
  session.id = fw::json::text(json, "id");
  session.current = fw::json::flag(json, "current");
  session.deviceId = fw::json::nullableString(json, "deviceId");
  session.ipAddress = fw::json::nullableString(json, "ipAddress");
  session.userAgent = fw::json::nullableString(json, "userAgent");
  session.lastUsedAt = fw::json::nullableString(json, "lastUsedAt");
  // Not shown, but a session whose creation time is of another kind is no session.
  (void)fw::json::nullableString(json, "createdAt");
  return session;
}

std::vector<AuthSession> AuthSession::parseList(const fw::Json& body) {
  std::vector<AuthSession> sessions;
  if (!body.is_object()) return sessions;
  const fw::Json* list = fw::json::member(body, "sessions");
  if (!list || !list->is_array()) return sessions;
  // Entries that are not objects are skipped, but an exception from fromJson is not caught here,
  // so the sessions already gathered are lost with it.
  for (const fw::Json& entry : *list)
    if (entry.is_object()) sessions.push_back(fromJson(entry));
  return sessions;
}

std::string sessionSubtitle(const AuthSession& session, std::string_view zone, std::string_view language) {
  // Absent and empty fields add no part, so the separator never stands at an end or twice in a
  // row: agent and last use without an address give two parts and one " · ".
  std::vector<std::string> parts;
  if (session.userAgent && !session.userAgent->empty()) parts.push_back(*session.userAgent);
  if (session.ipAddress && !session.ipAddress->empty()) parts.push_back(*session.ipAddress);
  if (session.lastUsedAt && !session.lastUsedAt->empty())
    parts.push_back(tr("lastUpdate", language) + ": " + formatOrgIsolated(*session.lastUsedAt, zone, language));
  // Besides giving the fallback, this return guarantees that front() below has an element to read.
  if (parts.empty()) return session.id;
  std::string line = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) line += " · " + parts[i];
  return line;
}

const fw::FutureProvider<std::vector<AuthSession>> authSessionsProvider([](fw::Ref& ref) {
  // The value is not used; watching it ties the list to the user, so one user's sessions are not
  // kept for the next. Selecting userId leaves other changes of the sign-in state out.
  ref.watch(authProvider, [](const AuthState& state) { return state.userId; });
  return loadSessions(ref.watch(apiProvider), ref.cancellable());
});

}  // namespace app
