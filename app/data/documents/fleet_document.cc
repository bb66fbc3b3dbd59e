/*
 * Turns one JSON record into a plain value and answers questions about it from its own text.
 * Reading fills gaps with defaults instead of failing; the expiry text is parsed afresh at each
 * check, and the prefix of the storage key decides whether the paper counts as a stored file, a
 * web address or neither.
 */
#include "data/documents/fleet_document.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "base/time/iso_date_time.h"

namespace app {

FleetDocument FleetDocument::fromJson(const fw::Json& json) {
  // Anything but an object is read as an empty one, so each member below takes its default.
  const fw::Json& object = json.is_object() ? json : fw::Json::object();
  FleetDocument document;
  document.id = fw::json::stringOrNumber(object, "id");
  document.entityType = fw::json::optionalString(object, "entityType").value_or("other");
  document.entityId = fw::json::stringOrNumber(object, "entityId");
  document.documentType = fw::json::optionalString(object, "documentType").value_or("other");
  document.documentNumber = fw::json::optionalNonEmptyString(object, "documentNumber");
  document.expiresAt = fw::json::optionalNonEmptyString(object, "expiresAt");
  document.storageKey = fw::json::stringOrNumber(object, "storageKey");
  document.createdAt = fw::json::optionalNonEmptyString(object, "createdAt");
  return document;
}

bool FleetDocument::isExpired(std::chrono::system_clock::time_point now) const {
  // A paper without an expiry, or with one that cannot be parsed, counts as not expired.
  if (!expiresAt) return false;
  const std::optional<Glib::DateTime> expiry = parseIsoDateTime(*expiresAt);
  if (!expiry) return false;
  const auto nowUs = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  // to_unix() gives whole seconds, so the fraction is added separately: 10.5 s becomes 10000000 +
  // 500000.
  const gint64 expiryUs = expiry->to_unix() * 1000000 + expiry->get_microsecond();
  return expiryUs < nowUs;
}

bool FleetDocument::isStoredFile() const { return storageKey.starts_with("fleet/"); }

std::optional<std::string> FleetDocument::storageUrl() const {
  if (storageKey.starts_with("http://") || storageKey.starts_with("https://")) return storageKey;
  return std::nullopt;
}

}  // namespace app
