#pragma once

// What the demonstration backend's parts share: today's date, times, a request's body, the
// pieces of its path and the row of an id.
#include <glib.h>

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/recorded_request.h"

namespace demo {

// The demonstration organisation's zone, which its answers name.
inline constexpr const char* kOrgZone = "Africa/Algiers";

// Today on the organisation's clock ("yyyy-MM-dd"), as the plan, the board and the
// statistics open on it whatever this computer's zone.
inline std::string localToday() {
  GTimeZone* zone = g_time_zone_new_identifier(kOrgZone);
  if (!zone) zone = g_time_zone_new_utc();
  GDateTime* now = g_date_time_new_now(zone);
  gchar* text = g_date_time_format(now, "%Y-%m-%d");
  std::string today = text;
  g_free(text);
  g_date_time_unref(now);
  g_time_zone_unref(zone);
  return today;
}

// The UTC time `seconds` ago (ahead when negative), as the server writes times.
inline std::string isoAgo(long seconds) {
  const std::time_t at = std::time(nullptr) - seconds;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&at));
  return text;
}

// The header row of a CSV export, newline included, in the language the request asks for
// with "Accept-Language" ("fr…" French, "ar…" Arabic, anything else English).
inline std::string csvHeaderFor(const testsupport::RecordedRequest& request, const char* english, const char* french,
                                const char* arabic) {
  const std::string language = request.header("Accept-Language").value_or("");
  if (language.starts_with("fr")) return std::string(french) + "\n";
  if (language.starts_with("ar")) return std::string(arabic) + "\n";
  return std::string(english) + "\n";
}

// The row of `list` whose "id" is `id`, or none.
inline nlohmann::json* findById(nlohmann::json& list, const std::string& id) {
  for (nlohmann::json& row : list)
    if (row.is_object() && row.value("id", "") == id) return &row;
  return nullptr;
}

// The members `keys` of the row of `id` in `list`, as an answer embeds a reference to it; null
// when no row has the id.
inline nlohmann::json summaryOf(const nlohmann::json& list, const std::string& id,
                                std::initializer_list<const char*> keys) {
  for (const nlohmann::json& row : list) {
    if (!row.is_object() || row.value("id", "") != id) continue;
    nlohmann::json ref = nlohmann::json::object();
    for (const char* key : keys)
      if (row.contains(key)) ref[key] = row[key];
    return ref;
  }
  return nullptr;
}

// The body as a JSON object; anything else reads as an empty one.
inline nlohmann::json bodyOf(const testsupport::RecordedRequest& request) {
  nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  return body.is_object() ? body : nlohmann::json::object();
}

// The non-empty pieces of `path` after `prefix` ("/plant/materials/s1/restock" after
// "/plant/materials/" gives {"s1", "restock"}); none when the path does not start with
// it. The demonstration's ids are plain, so nothing is decoded.
inline std::vector<std::string> segmentsAfter(const std::string& path, const std::string& prefix) {
  std::vector<std::string> segments;
  if (path.rfind(prefix, 0) != 0) return segments;
  std::size_t start = prefix.size();
  while (start < path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) segments.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return segments;
}

// Two accounts: an e-mail address that starts with "admin" signs in as the administrator,
// any other as the dispatcher. The tokens say which, so that every answer can tell.
inline constexpr const char* kDispatcherTokens = R"({"accessToken":"demo-access","refreshToken":"demo-refresh"})";
inline constexpr const char* kAdministratorTokens =
    R"({"accessToken":"demo-access-admin","refreshToken":"demo-refresh-admin"})";

inline bool isAdministrator(const testsupport::RecordedRequest& request) {
  const auto authorization = request.header("Authorization");
  return authorization && authorization->find("demo-access-admin") != std::string::npos;
}

}  // namespace demo
