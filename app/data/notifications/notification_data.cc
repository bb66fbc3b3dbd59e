/*
 * Turns a JSON object into flat text data and looks values up in it.
 */
#include "data/notifications/notification_data.h"

#include <json/json_text.h>

#include <nlohmann/json.hpp>

namespace app {

std::optional<NotificationData> notificationDataFrom(const nlohmann::json& answer) {
  if (!answer.is_object()) return std::nullopt;
  NotificationData data;
  for (const auto& [key, value] : answer.items()) data[key] = fw::textOf(fw::Json(value));
  return data;
}

std::string dataValue(const NotificationData& data, const std::string& key) {
  const auto it = data.find(key);
  // A missing key and an empty value look alike here; callers that must tell them apart ask
  // contains first.
  return it == data.end() ? std::string() : it->second;
}

}  // namespace app
