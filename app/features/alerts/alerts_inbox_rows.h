#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/alerts/app_notification.h"
#include "data/alerts/fleet_alert.h"
#include "data/alerts/fleet_alert_entry.h"

namespace app {

// One row of the user's inbox, whatever its source. `open` is what a tap does.
struct InboxRow {
  enum class Source { gps, fleet, app };

  Source source = Source::app;
  std::string id;
  std::string title;
  std::string subtitle;  // may be empty
  std::string time;      // ISO 8601, may be empty
  bool unread = false;
  char32_t glyph = 0;
  std::uint32_t colour = 0;  // 0xRRGGBB of the leading circle
  std::function<void()> open;

  // The time as milliseconds since the epoch; 0 (the epoch) for one that does not parse,
  // so that such a row sorts after every dated one.
  std::int64_t sortKey() const;
};

// A tracker's alert: the payload's title, else the words of its kind in `language`; the
// payload's message, else `vehicleLabel` (the vehicle's name and plate, or its id;
// empty without a vehicle); the creation time, unread while unread.
InboxRow inboxRowFromGps(const FleetAlert& alert, const std::string& language, const std::string& vehicleLabel);
// A fleet alert: the description (else the subject) and, when the title does not hold
// it, the rule's name, joined by " · "; the occurrence time (else the creation time);
// unread while neither acknowledged nor resolved; coloured by severity.
// `vehicleName` names a vehicle that the alert gives by id only ("" keeps the id).
InboxRow inboxRowFromFleet(const FleetAlertEntry& alert, const std::string& vehicleName = {});
// A member's notification: the application's title text of its type, its schedule, its creation
// time in UTC; unread while it has no read time.
InboxRow inboxRowFromApp(const AppNotification& notification, const std::string& language);

// The translation key of a notification's title, by its type.
std::string appNotificationTitleKey(const std::string& type);

// Newest first (a stable sort: rows of one instant keep their order), then only the
// unread rows when asked.
std::vector<InboxRow> mergedInbox(std::vector<InboxRow> rows, bool unreadOnly);

}  // namespace app
