#pragma once

#include <json/json.h>
#include <state/future_provider.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One signed-in session of the user, as GET "/auth/sessions" lists it.
struct AuthSession {
  std::string id;        // "id" as text; empty when missing
  bool current = false;  // only the JSON true
  std::optional<std::string> deviceId;
  std::optional<std::string> ipAddress;
  std::optional<std::string> userAgent;
  std::optional<std::string> lastUsedAt;

  // A session object. "deviceId", "ipAddress", "userAgent", "lastUsedAt" and "createdAt"
  // must each be a text, null or absent; any other kind throws fw::json::FormatError.
  static AuthSession fromJson(const fw::Json& json);
  // The objects of an answer's "sessions" list, in order, other entries left out; any
  // other answer gives none. One session of a wrong kind fails the whole list.
  static std::vector<AuthSession> parseList(const fw::Json& body);

  friend bool operator==(const AuthSession&, const AuthSession&) = default;
};

// The line under a session's title: the user agent, the address and "Last update: "
// with the last use on the organisation's clock in left-to-right marks (as it came when
// it does not read as a time), those present and not empty, joined by " · "; the id when
// none is.
std::string sessionSubtitle(const AuthSession& session, std::string_view zone, std::string_view language);

// The user's sessions from GET "/auth/sessions" (no query). Kept once read; read again
// after a revoke, a password change, a retry, and when the signed-in user changes.
extern const fw::FutureProvider<std::vector<AuthSession>> authSessionsProvider;

}  // namespace app
