/*
 * Decides which notifications are kept, reads one from JSON, and derives from its data the
 * schedule and the texts for routing. The type filter is separate from fromJson(), so a caller has
 * to apply isKeptType() itself.
 */
#include "data/alerts/app_notification.h"

#include <json/json_members.h>
#include <json/json_text.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "base/time/iso_date_time.h"

namespace app {

bool AppNotification::isKeptType(const std::string& type) {
  // The access request must match in full, the other two by prefix. The closing dot counts:
  // "security.login" is kept, "security" is not.
  return type == "admin.access_request.created" || type.starts_with("planning.request.") ||
         type.starts_with("security.");
}

AppNotification AppNotification::fromJson(const fw::Json& object) {
  AppNotification notification;
  notification.id = fw::json::text(object, "id");
  notification.type = fw::json::text(object, "type");
  if (std::optional<std::string> created = fw::json::optionalString(object, "createdAt"))
    notification.createdAt = parseIsoDateTime(*created);
  notification.readAt = fw::json::optionalString(object, "readAt");
  notification.data = fw::json::objectOrEmpty(object, "data");
  return notification;
}

std::optional<std::string> AppNotification::schedule() const {
  std::optional<std::string> text = fw::json::optionalString(data, "schedule");
  if (!text) return std::nullopt;
  std::string trimmed = fw::trimmedText(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::map<std::string, std::string> AppNotification::routeData() const {
  std::map<std::string, std::string> texts{{"type", type}};
  // Assignment through [] overwrites the entry seeded above, whereas emplace would keep the
  // notification's own type.
  for (const auto& [key, value] : data.items()) texts[key] = fw::textOf(value);
  return texts;
}

bool AppNotification::operator==(const AppNotification& other) const {
  // Presence is compared first, so the other time is dereferenced only when both exist. 12:00 at
  // +02:00 equals 10:00 at UTC.
  const bool sameTime =
      createdAt.has_value() == other.createdAt.has_value() && (!createdAt || createdAt->compare(*other.createdAt) == 0);
  return sameTime && id == other.id && type == other.type && readAt == other.readAt && data == other.data;
}

}  // namespace app
