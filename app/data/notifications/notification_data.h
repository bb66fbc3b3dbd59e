#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace app {

// The data of one notification or push message: text keys and text values.
using NotificationData = std::map<std::string, std::string>;

// A channel's answer as notification data: every member's key and value in text form; none
// when the answer is not an object.
std::optional<NotificationData> notificationDataFrom(const nlohmann::json& answer);

// The value under `key`, or the empty text.
std::string dataValue(const NotificationData& data, const std::string& key);

}  // namespace app
