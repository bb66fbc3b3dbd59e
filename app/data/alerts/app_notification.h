#pragma once

#include <glibmm/datetime.h>

#include <map>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// One of the member's notifications of the communication service that the operations
// application shows: planning decisions on concrete requests ("planning.request."),
// access requests for administrators ("admin.access_request.created") and security
// notices ("security.").
struct AppNotification {
  std::string id;
  std::string type;                         // a dotted event name
  std::optional<Glib::DateTime> createdAt;  // none when absent or not a date
  std::optional<std::string> readAt;        // a JSON text, the empty one included; none while unread
  fw::Json data = fw::Json::object();

  // Whether a notification of this type is kept.
  static bool isKeptType(const std::string& type);
  // Any object; the caller keeps only the kinds above.
  static AppNotification fromJson(const fw::Json& object);

  bool unread() const { return !readAt.has_value(); }
  // The data's "schedule" trimmed, when it is a text with something besides blanks.
  std::optional<std::string> schedule() const;
  // The map of texts that the tap route reads: "type" first, then every data entry as its
  // text (a data "type" replaces the notification's).
  std::map<std::string, std::string> routeData() const;

  // Creation times compare as instants.
  bool operator==(const AppNotification& other) const;
};

}  // namespace app
