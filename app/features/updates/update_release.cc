/*
 * Converts the server's JSON description of a release into an UpdateRelease and picks the release
 * notes for a language. fromJson goes through the object field by field, sending numbers through
 * releaseInteger and notes through notesOf. Nothing here judges whether the values make sense; a
 * zero or an empty string is left for the caller to refuse.
 */
#include "features/updates/update_release.h"

#include <json/json_text.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "features/updates/update_text.h"
#include "json/json_members.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

std::int64_t integerAt(const fw::Json& object, const char* key) {
  return releaseInteger(fw::json::memberOrNull(object, key));
}

std::vector<std::pair<std::string, std::string>> notesOf(const fw::Json& object) {
  std::vector<std::pair<std::string, std::string>> notes;
  const fw::Json* given = fw::json::objectMember(object, "notes");
  if (!given) return notes;
  for (const auto& [language, text] : given->items()) {
    // Notes that are not text or hold only blanks are dropped, so notesFor never picks a blank
    // one; those kept retain their own surrounding white space.
    if (!text.is_string()) continue;
    std::string value = text.get<std::string>();
    if (fw::trimmedText(value).empty()) continue;
    notes.emplace_back(language, std::move(value));
  }
  return notes;
}

}  // namespace

std::int64_t releaseInteger(const fw::Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? 0 : static_cast<std::int64_t>(u);
  }
  if (value.is_number_float()) {
    // Truncation goes towards zero: 12.9 becomes 12 and -3.7 becomes -3.
    const double d = std::trunc(value.get<double>());
    // The bound lies just under 2^63 (about 9.223e18), so the cast below stays in range;
    // infinities and NaN also give 0.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
    return static_cast<std::int64_t>(d);
  }
  if (value.is_string()) return updatetext::parseInteger(fw::trimmedText(value.get<std::string>())).value_or(0);
  return 0;
}

UpdateRelease UpdateRelease::fromJson(const fw::Json& object) {
  UpdateRelease r;
  // Anything but an object gives the defaults: empty texts, zero numbers and the "stable" channel.
  if (!object.is_object()) return r;
  r.app = fw::json::text(object, "app");
  r.platform = fw::json::text(object, "platform");
  r.channel = fw::json::text(object, "channel", "stable");
  r.version = fw::json::text(object, "version");
  r.versionCode = integerAt(object, "versionCode");
  r.url = fw::json::text(object, "url");
  // Lowered here because the service's digest check accepts only the digits 0-9 and a-f.
  r.sha256 = updatetext::lowered(fw::json::text(object, "sha256"));
  r.sizeBytes = integerAt(object, "sizeBytes");
  r.minSupportedVersionCode = integerAt(object, "minSupportedVersionCode");
  r.publishedAt = fw::json::optionalString(object, "publishedAt");
  r.fileName = fw::json::text(object, "fileName");
  r.notes = notesOf(object);
  return r;
}

std::string UpdateRelease::notesFor(std::string_view language) const {
  for (const auto& [code, text] : notes)
    if (code == language) return text;
  // A second full pass, so that an exact match anywhere in the list wins over an earlier English
  // entry.
  for (const auto& [code, text] : notes)
    if (code == "en") return text;
  return notes.empty() ? std::string() : notes.front().second;
}

}  // namespace app
