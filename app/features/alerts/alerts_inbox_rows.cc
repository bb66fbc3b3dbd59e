/*
 * Turns GPS alerts, fleet alerts and app notifications into one row type, so the inbox can show
 * them in a single list. Each converter fills the same fields and settles its own fallbacks for
 * missing texts. mergedInbox then orders the rows by the time text they carry and can drop the
 * read ones.
 */
#include "features/alerts/alerts_inbox_rows.h"

#include <json/json_members.h>
#include <ui/lucide.h>

#include <algorithm>

#include "base/i18n/tr.h"
#include "base/time/iso_date_time.h"
#include "features/alerts/gps_alert_labels.h"

namespace app {

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

std::uint32_t severityColour(AlertSeverity severity) {
  switch (severity) {
    case AlertSeverity::critical:
      return 0xDC3545;
    case AlertSeverity::warning:
      return 0xF59E0B;
    case AlertSeverity::info:
      break;
  }
  return 0x38BDF8;
}

// Tests the same type families as appNotificationTitleKey; a new family needs an entry in both, or
// it gets the bell or the generic title.
char32_t appGlyph(const std::string& type) {
  if (startsWith(type, "planning.request.")) return fw::ui::lucide::calendarCheck;
  if (type == "admin.access_request.created") return fw::ui::lucide::user;
  if (startsWith(type, "security.")) return fw::ui::lucide::lock;
  return fw::ui::lucide::bell;
}

}  // namespace

std::int64_t InboxRow::sortKey() const {
  const std::optional<Glib::DateTime> parsed = parseIsoDateTime(time);
  // A time that cannot be parsed counts as 1970, so its row sinks below the dated ones.
  if (!parsed) return 0;
  // Milliseconds since 1970: 1700000000 seconds and 250000 microseconds give 1700000000250.
  return parsed->to_unix() * 1000 + parsed->get_microsecond() / 1000;
}

InboxRow inboxRowFromGps(const FleetAlert& alert, const std::string& language, const std::string& vehicleLabel) {
  InboxRow row;
  row.source = InboxRow::Source::gps;
  row.id = alert.id;
  // The payload's own texts stand; otherwise words, never the server's identifiers.
  const bool titled = !fw::json::text(alert.payload, "title").empty();
  // The condition groups as (titled or no kind). A "battery" alert without a title gets the kind's
  // label, while one with neither falls back to title().
  row.title = titled || alert.kind.empty() ? alert.title() : gpsAlertKindLabel(alert.kind, language);
  const bool described = !fw::json::firstText(alert.payload, {"message", "subtitle", "body"}).empty();
  row.subtitle = described ? alert.subtitle() : vehicleLabel;
  row.time = alert.createdAt;
  row.unread = alert.unread();
  row.glyph = alert.kind == "battery"    ? fw::ui::lucide::gauge
              : alert.kind == "ignition" ? fw::ui::lucide::clock
                                         : fw::ui::lucide::mapPin;
  row.colour = 0xF79527;
  return row;
}

InboxRow inboxRowFromFleet(const FleetAlertEntry& alert, const std::string& vehicleName) {
  InboxRow row;
  row.source = InboxRow::Source::fleet;
  row.id = alert.id;
  row.title = alert.title;
  std::vector<std::string> parts;
  // An alert that names its vehicle by id alone is named as the list names it, never by the id.
  const std::string subject = !alert.vehicle && alert.vehicleId ? vehicleName : alert.subjectLabel();
  parts.push_back(alert.description && !alert.description->empty() ? *alert.description : subject);
  // The rule's name is left out when the title already contains it: the title "Speeding, Van 3"
  // with the rule "Speeding" adds nothing. The comparison is case-sensitive.
  if (alert.rule && !alert.rule->name.empty() && alert.title.find(alert.rule->name) == std::string::npos)
    parts.push_back(alert.rule->name);
  for (const std::string& part : parts) {
    // Skipping empty parts avoids a stray separator: an empty subject and the rule "Speeding" give
    // just "Speeding".
    if (part.empty()) continue;
    if (!row.subtitle.empty()) row.subtitle += " · ";
    row.subtitle += part;
  }
  row.time = alert.occurredAt.empty() ? alert.createdAt : alert.occurredAt;
  // Resolving an alert makes it read even if nobody acknowledged it.
  row.unread = !alert.acknowledgedAt && !alert.isResolved();
  row.glyph = fw::ui::lucide::fileText;
  row.colour = severityColour(alert.severity);
  return row;
}

// The two exact planning types must come before their shared prefix, which would otherwise give
// both the "updated" title.
std::string appNotificationTitleKey(const std::string& type) {
  if (type == "planning.request.approved") return "ntPlanApproved";
  if (type == "planning.request.declined") return "ntPlanDeclined";
  if (startsWith(type, "planning.request.")) return "ntPlanUpdated";
  if (type == "admin.access_request.created") return "ntAccessRequest";
  if (startsWith(type, "security.")) return "ntSecurity";
  return "ntGeneric";
}

InboxRow inboxRowFromApp(const AppNotification& notification, const std::string& language) {
  InboxRow row;
  row.source = InboxRow::Source::app;
  row.id = notification.id;
  row.title = tr(appNotificationTitleKey(notification.type), language);
  row.subtitle = notification.schedule().value_or("");
  // Written as ISO text in UTC because sortKey parses the row's time from text. Without a creation
  // time the field stays empty.
  if (notification.createdAt) row.time = notification.createdAt->to_utc().format_iso8601().raw();
  row.unread = notification.unread();
  row.glyph = appGlyph(notification.type);
  row.colour = 0x1E3A8A;
  return row;
}

std::vector<InboxRow> mergedInbox(std::vector<InboxRow> rows, bool unreadOnly) {
  // Newest first; rows with equal keys keep the order in which the caller passed them. Removing
  // read rows afterwards does not disturb that order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const InboxRow& a, const InboxRow& b) { return a.sortKey() > b.sortKey(); });
  if (unreadOnly) std::erase_if(rows, [](const InboxRow& row) { return !row.unread; });
  return rows;
}

}  // namespace app
