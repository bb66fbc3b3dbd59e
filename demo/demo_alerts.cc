/*
 * Plays the server's part for alerts, alert rules, triggers and notifications, with its state in
 * memory. addAlerts seeds one shared block, rules before alerts because an alert copies a summary
 * of its rule, and registers handlers that work on that block. Writes change the rows in place, so
 * later reads show them. The trigger catalogue is fixed, and it also supplies the rules that
 * seedDefaults adds. alertScopeRows gives the current alerts and rules to callers outside the HTTP
 * handlers.
 */
#include "demo_alerts.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "demo_common.h"
#include "demo_fleet.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// The order is English, French, Arabic, unlike the tables in demo_admin.cc, which put French
// first.
Json texts(const char* en, const char* fr, const char* ar) { return {{"en", en}, {"fr", fr}, {"ar", ar}}; }

// The limits and the fallback are doubles, so the JSON holds 90.0 and not 90, like the conditions
// of most seeded rules. seedDefaults copies the fallback into a new rule under the same key.
Json field(const char* key, Json label, Json unit, double min, double max, double fallback) {
  return {{"key", key}, {"label", std::move(label)}, {"unit", std::move(unit)}, {"min", min},
          {"max", max}, {"default", fallback}};
}

// What the server can detect, in the order the rule editor offers it.
Json triggers() {
  // Shared by the idle and the silent tracker triggers, whose fields are both in minutes.
  const Json minutes = texts("min", "min", "دقيقة");
  return Json::array(
      {{{"eventType", "speeding"},
        {"label", texts("Speeding", "Excès de vitesse", "تجاوز السرعة")},
        {"help", texts("A vehicle drives above the limit for a while.", "Un véhicule roule au-dessus de la limite.",
                       "مركبة تتجاوز الحد المسموح.")},
        {"severity", "warning"},
        {"fire", "event"},
        {"enabledByDefault", true},
        {"fields", Json::array({field("speedKmh", texts("Speed limit", "Vitesse limite", "حد السرعة"),
                                      texts("km/h", "km/h", "كم/س"), 30, 200, 90),
                                field("durationSec", texts("For at least", "Pendant au moins", "لمدة لا تقل عن"),
                                      texts("s", "s", "ث"), 0, 600, 30)})}},
       {{"eventType", "idle_too_long"},
        {"label", texts("Idling too long", "Ralenti prolongé", "توقف طويل والمحرك يعمل")},
        {"help", texts("The engine runs while the vehicle stands still.", "Le moteur tourne à l'arrêt.",
                       "المحرك يعمل والمركبة متوقفة.")},
        {"severity", "info"},
        {"fire", "event"},
        {"enabledByDefault", true},
        {"fields", Json::array({field("idleMinutes", texts("Idle for", "Au ralenti pendant", "مدة التوقف"), minutes, 5,
                                      240, 20)})}},
       {{"eventType", "geofence_exit"},
        {"label", texts("Leaves a geofence", "Sortie de zone", "الخروج من منطقة")},
        {"help", texts("A vehicle leaves one of its zones.", "Un véhicule quitte une de ses zones.",
                       "مركبة تغادر إحدى مناطقها.")},
        {"severity", "warning"},
        {"fire", "transition"},
        {"enabledByDefault", true},
        {"fields", Json::array()}},
       {{"eventType", "after_hours_use"},
        {"label", texts("Use after hours", "Utilisation hors horaires", "استعمال خارج الدوام")},
        {"help", texts("The ignition goes on outside working hours.", "Contact mis en dehors des horaires.",
                       "تشغيل المحرك خارج ساعات العمل.")},
        {"severity", "warning"},
        {"fire", "transition"},
        {"enabledByDefault", false},
        {"fields", Json::array({field("fromHour", texts("From", "De", "من"), texts("h", "h", "س"), 0, 23, 20),
                                field("toHour", texts("To", "À", "إلى"), texts("h", "h", "س"), 0, 23, 5)})}},
       {{"eventType", "device_offline"},
        {"label", texts("Tracker silent", "Balise muette", "جهاز التتبع صامت")},
        {"help",
         texts("A tracker sends nothing for a while.", "Une balise n'envoie plus rien.", "جهاز التتبع لا يرسل شيئا.")},
        {"severity", "critical"},
        {"fire", "transition"},
        {"enabledByDefault", true},
        {"fields", Json::array({field("offlineMinutes", texts("Silent for", "Muette depuis", "صامت منذ"), minutes, 10,
                                      1440, 60)})}},
       {{"eventType", "paper_expiring"},
        {"label", texts("Paper expiring", "Document à échéance", "وثيقة قاربت على الانتهاء")},
        {"help", texts("A vehicle's or driver's paper is about to expire.", "Un document arrive à échéance.",
                       "وثيقة مركبة أو سائق على وشك الانتهاء.")},
        {"severity", "critical"},
        {"fire", "event"},
        {"enabledByDefault", true},
        {"fields", Json::array({field("daysBefore", texts("Days before", "Jours avant", "أيام قبل"),
                                      texts("days", "jours", "أيام"), 0, 90, 15)})}}});
}

// The state behind the handlers. It starts empty and is filled by addAlerts; request handlers then
// change it in place.
struct Alerts {
  Json alerts = Json::array();
  Json rules = Json::array();
  Json notifications = Json::array();
  // Seven rules are seeded, so the first generated id is "rule-8". The seeded ids end in words, so
  // a generated number cannot meet one of them.
  int nextRule = 8;
};

// The inbox's app notifications: a plan request the plant declined and an access request
// waiting for an administrator; both unread until the inbox marks them.
Json seededNotifications() {
  // Ages are given in seconds: 40 * 60 is forty minutes ago. A null readAt means unread, and
  // markRead tests for exactly that, so the key must be present.
  return Json::array({{{"id", "nt-1"},
                       {"type", "planning.request.declined"},
                       {"createdAt", isoAgo(40 * 60)},
                       {"readAt", nullptr},
                       {"data", {{"orderId", "ord-2"}, {"schedule", "08:30 - 11:00"}}}},
                      {{"id", "nt-2"},
                       {"type", "admin.access_request.created"},
                       {"createdAt", isoAgo(3 * 3600)},
                       {"readAt", nullptr},
                       {"data", Json::object()}}});
}

// Null until addAlerts runs. It exists for alertScopeRows; the handlers hold their own pointer to
// the same block, so a second addAlerts would leave earlier handlers on the old one.
std::shared_ptr<Alerts> shared;

// Every rule starts forty days old at version 1. seedDefaults uses this too and then replaces the
// id and the creation time.
Json rule(const char* id, const char* name, const char* eventType, const char* severity, bool enabled,
          Json conditions) {
  Json row = {{"id", id},
              {"organizationId", kOrg},
              {"name", name},
              {"eventType", eventType},
              {"severity", severity},
              {"enabled", enabled},
              {"createdAt", isoAgo(40 * 86400)},
              {"version", 1}};
  // A rule without conditions has no conditionsJson key at all, rather than one holding null.
  if (!conditions.is_null()) row["conditionsJson"] = std::move(conditions);
  return row;
}

// Neither paper_expiring nor any other uncovered default trigger has a rule here except that one,
// which leaves seedDefaults something to add. The ids are referred to by kAlerts, so the two
// tables must change together.
Json seededRules() {
  return Json::array(
      {rule("rule-speed", "Vitesse en ville", "speeding", "warning", true, {{"speedKmh", 80.0}, {"durationSec", 30.0}}),
       rule("rule-speed-highway", "Vitesse sur autoroute", "speeding", "critical", true,
            {{"speedKmh", 110.0}, {"durationSec", 20.0}}),
       rule("rule-idle", "Ralenti à la centrale", "idle_too_long", "info", true, {{"idleMinutes", 20.0}}),
       rule("rule-zone", "Sortie de zone chantier", "geofence_exit", "warning", true, nullptr),
       rule("rule-night", "Sortie de nuit", "after_hours_use", "warning", false, {{"fromHour", 21.0}, {"toHour", 5.0}}),
       rule("rule-offline", "Balise muette", "device_offline", "critical", true, {{"offlineMinutes", 60.0}}),
       // From before the catalogue: shown as a legacy rule.
       rule("rule-fuel", "Chute de carburant", "fuel_drop", "critical", true, {{"liters", 25}})});
}

// The ruleId is null for an alert that no rule raised, and description is null where there is
// none; seededAlerts then leaves those keys out.
struct AlertSeed {
  const char* ruleId;
  int vehicle;  // 1-based; 0 for a driver's alert
  const char* severity;
  const char* status;
  const char* title;
  const char* description;
  int hoursAgo;
};

// The position in this table gives the alert its id: the first row becomes "fa-1" and the last
// "fa-20". Inserting a row renumbers those after it.
const AlertSeed kAlerts[] = {
    {"rule-speed-highway", 8, "critical", "open", "Excès de vitesse : 124 km/h", "Autoroute Est, limite 110 km/h", 1},
    {"rule-offline", 12, "critical", "open", "Balise muette depuis 3 h", "Dernière position à Oued Smar", 3},
    {"rule-speed", 15, "warning", "open", "Excès de vitesse : 92 km/h", "Bab Ezzouar, limite 80 km/h", 2},
    {"rule-zone", 1, "warning", "open", "Sortie de la zone Tour Bab Ezzouar", nullptr, 4},
    {"rule-idle", 22, "info", "open", "Ralenti de 34 min", "Centrale Rouiba", 5},
    {"rule-fuel", 3, "critical", "open", "Chute de carburant de 40 L", "À l'arrêt, Dar El Beïda", 6},
    {"rule-speed", 29, "warning", "open", "Excès de vitesse : 88 km/h", "Chéraga, limite 80 km/h", 7},
    {nullptr, 0, "warning", "open", "Permis de conduire expiré", "Le permis de Driver 15 a expiré", 9},
    {"rule-idle", 9, "info", "open", "Ralenti de 26 min", "Villa Chéraga", 11},
    {"rule-speed", 2, "warning", "acknowledged", "Excès de vitesse : 95 km/h", "Route nationale 5", 14},
    {"rule-zone", 16, "warning", "acknowledged", "Sortie de la zone Centrale Baba Ali", nullptr, 18},
    {"rule-offline", 24, "critical", "acknowledged", "Balise muette depuis 2 h", "Garage Dar El Beïda", 20},
    {"rule-idle", 10, "info", "acknowledged", "Ralenti de 41 min", "Dépôt Oued Smar", 26},
    {"rule-speed-highway", 23, "warning", "acknowledged", "Excès de vitesse : 115 km/h", "Autoroute Ouest", 30},
    {"rule-night", 13, "warning", "acknowledged", "Contact mis à 23 h 40", "Hors horaires", 33},
    {"rule-speed", 1, "warning", "resolved", "Excès de vitesse : 90 km/h", "Rouiba, limite 80 km/h", 40},
    {"rule-zone", 22, "warning", "resolved", "Sortie de la zone Villa Chéraga", nullptr, 46},
    {"rule-idle", 8, "info", "resolved", "Ralenti de 22 min", "Centrale Rouiba", 52},
    {"rule-offline", 30, "critical", "resolved", "Balise muette depuis 1 h", "Revenue à 07 h 12", 60},
    {"rule-idle", 17, "info", "resolved", "Ralenti de 30 min", "Lycée Birtouta", 70},
};

// Builds the alerts from kAlerts and copies summaries of vehicle, driver and rule into each. These
// are copies made once: renaming or deleting a rule later does not alter the alerts already here.
Json seededAlerts(const Json& rules) {
  // Fetched once before the loop, as each alert looks up its summaries in the same lists.
  const Json vehicles = demo::vehicles();
  const Json drivers = demo::drivers();
  Json alerts = Json::array();
  int n = 0;
  for (const AlertSeed& s : kAlerts) {
    ++n;
    // The position adds a minute each, so the times do not all fall on full hours: the first
    // alert, 1 hour ago, gets 3600 + 60 = 3660 seconds.
    const std::string at = isoAgo(s.hoursAgo * 3600L + n * 60);
    Json alert = {{"id", "fa-" + std::to_string(n)},
                  {"organizationId", kOrg},
                  {"severity", s.severity},
                  {"status", s.status},
                  {"title", s.title},
                  {"occurredAt", at},
                  {"createdAt", at},
                  {"version", 1}};
    if (s.description) alert["description"] = s.description;
    const std::string vehicleId = "v" + std::to_string(s.vehicle);
    // A vehicle's driver has the same number, so v15 goes with d15. Without a vehicle the driver
    // is fixed to d15, which fits the one such row, about the licence of Driver 15.
    const std::string driverId = s.vehicle ? "d" + std::to_string(s.vehicle) : "d15";
    if (s.vehicle) {
      alert["vehicleId"] = vehicleId;
      alert["vehicle"] = summaryOf(vehicles, vehicleId, {"id", "name", "plate"});
    }
    // The test for 0 is needed because 0 % 4 is also 0: without it the driver's own alert would
    // lose its driver.
    if (s.vehicle == 0 || s.vehicle % 4 != 0) {  // the fleet's vehicles 4, 8, 12... have no driver
      alert["driverId"] = driverId;
      alert["driver"] = summaryOf(drivers, driverId, {"id", "name"});
    }
    if (s.ruleId) {
      alert["ruleId"] = s.ruleId;
      alert["rule"] = summaryOf(rules, s.ruleId, {"id", "name"});
    }
    // A resolved alert passes this test as well and so gets both times. For "fa-16", 40 hours
    // back, that gives: occurred 40 h 16 min ago, acknowledged 39 h 40 min ago, resolved 39 h ago.
    // The subtraction stays positive because the youngest alert that is not open is 14 hours old.
    if (std::string(s.status) != "open") alert["acknowledgedAt"] = isoAgo(s.hoursAgo * 3600L - 1200);
    if (std::string(s.status) == "resolved") alert["resolvedAt"] = isoAgo(s.hoursAgo * 3600L - 3600);
    alerts.push_back(std::move(alert));
  }
  return alerts;
}

LoopbackReply reply(const Json& body, int status = 200) { return LoopbackReply::json(status, body.dump()); }

// The shape shared by all refusals here: a short code for the program and a message for people.
LoopbackReply refused(int status, const char* error, const std::string& message) {
  return reply({{"error", error}, {"message", message}}, status);
}

// Expects exactly an id and "read" after the prefix, as in nt-1/read. Any other form gets a 404,
// and so does an unknown id.
LoopbackReply markRead(Alerts& a, const RecordedRequest& request, const std::string& api) {
  const std::vector<std::string> segments = segmentsAfter(request.path, api + "/communication/notifications/");
  if (segments.size() != 2 || segments[1] != "read") return refused(404, "not_found", "Not found");
  for (Json& row : a.notifications)
    if (row["id"] == segments[0]) {
      // The first reading time is kept: marking the same notification again answers with success
      // but leaves readAt as it was.
      if (row["readAt"].is_null()) row["readAt"] = isoAgo(0);
      return reply({{"notification", row}});
    }
  return refused(404, "not_found", "Notification not found");
}

// A row without a version counts as version 1 and so becomes 2.
void bump(Json& row) { row["version"] = row.value("version", 1) + 1; }

// An absent or empty filter lets everything through, and two filters must both match. The page and
// limit in the answer are constants: the request's own paging is not read, and all matching alerts
// are returned, with total as their number.
Json feed(const Alerts& a, const RecordedRequest& request) {
  const std::string severity = request.queryValue("severity").value_or("");
  const std::string status = request.queryValue("status").value_or("");
  Json kept = Json::array();
  for (const Json& alert : a.alerts)
    if ((severity.empty() || alert["severity"] == severity) && (status.empty() || alert["status"] == status))
      kept.push_back(alert);
  // Newest first, by comparing the time texts, so it relies on isoAgo giving texts whose order is
  // the order in time. The table is not in that order: "fa-3", 2 hours old, comes before "fa-2", 3
  // hours old. Sorting the copy leaves the stored order alone.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Json& x, const Json& y) { return x.value("occurredAt", "") > y.value("occurredAt", ""); });
  return {{"alerts", kept}, {"total", kept.size()}, {"page", 1}, {"limit", 100}};
}

// Handles reading, acknowledging and resolving one alert. The status only moves forward, from open
// to acknowledged to resolved, and an open alert may go straight to resolved.
LoopbackReply onAlert(Alerts& a, const RecordedRequest& request, const std::string& api) {
  const std::vector<std::string> segments = segmentsAfter(request.path, api + "/fleet-alerts/");
  // Points into the stored list, so the changes below are made to the shared state and not to a
  // copy.
  Json* alert = segments.empty() ? nullptr : findById(a.alerts, segments[0]);
  if (!alert) return refused(404, "not_found", "Alert not found");
  const std::string action = segments.size() > 1 ? segments[1] : "";
  if (request.method == "GET" && action.empty()) return reply({{"alert", *alert}});
  if (request.method != "POST" || (action != "acknowledge" && action != "resolve"))
    return refused(404, "not_found", "Not found");
  // Resolved is final: both actions are refused with 409 before anything is changed, so the
  // recorded times stay.
  if ((*alert)["status"] == "resolved") return refused(409, "already_resolved", "The alert is already resolved");
  // Acknowledging an alert that is already acknowledged matches neither branch. Its status and
  // time stay, while the version still goes up and the answer is a success.
  if (action == "acknowledge" && (*alert)["status"] == "open") {
    (*alert)["status"] = "acknowledged";
    (*alert)["acknowledgedAt"] = isoAgo(0);
  } else if (action == "resolve") {
    // An alert resolved straight from open gets its acknowledgement time here; one acknowledged
    // earlier keeps the time it has.
    if (!alert->contains("acknowledgedAt")) (*alert)["acknowledgedAt"] = isoAgo(0);
    (*alert)["status"] = "resolved";
    (*alert)["resolvedAt"] = isoAgo(0);
  }
  bump(*alert);
  return reply({{"alert", *alert}});
}

// The members a rule's create or edit may set.
void setRule(Json& rule, const Json& body) {
  // Other keys in the body, such as id, version or createdAt, are ignored. A key that is absent
  // leaves the rule's value alone, and conditionsJson is replaced as a whole, not merged.
  for (const char* key : {"name", "eventType", "severity", "enabled", "conditionsJson"})
    if (body.contains(key)) rule[key] = body[key];
}

// The caller may choose the id, which makes creation repeatable; otherwise one is generated. Only
// a name and an event type are required, and the event type is not checked against the catalogue.
LoopbackReply createRule(Alerts& a, const RecordedRequest& request) {
  const Json body = bodyOf(request);
  if (body.value("name", "").empty() || body.value("eventType", "").empty())
    return refused(400, "validation", "A name and a trigger are required");
  const std::string id = body.value("id", "");
  // The same id sent again gets the stored rule back with the same 201, and the new body is not
  // applied. A retried request therefore cannot create a second rule.
  if (!id.empty())
    if (Json* again = findById(a.rules, id)) return reply({{"rule", *again}}, 201);
  // The counter moves on only when the caller gave no id.
  Json row = {{"id", id.empty() ? "rule-" + std::to_string(a.nextRule++) : id},
              {"organizationId", kOrg},
              {"createdAt", isoAgo(0)},
              {"version", 1}};
  setRule(row, body);
  a.rules.push_back(row);
  return reply({{"rule", row}}, 201);
}

// The rules the catalogue enables by default that no rule of the organisation covers yet.
LoopbackReply seedDefaults(Alerts& a) {
  // On the seeded rules, with none edited or removed, the first call adds one rule, for
  // paper_expiring: "rule-8" with daysBefore 15.0. A second call then finds every default covered
  // and answers created 0.
  int created = 0;
  for (const Json& trigger : triggers()) {
    if (!trigger.value("enabledByDefault", false)) continue;
    // Any rule of the same event type counts as cover, even a disabled one or one with other
    // conditions.
    const bool covered = std::any_of(a.rules.begin(), a.rules.end(),
                                     [&](const Json& r) { return r["eventType"] == trigger["eventType"]; });
    if (covered) continue;
    Json conditions = Json::object();
    for (const Json& f : trigger["fields"]) conditions[f["key"].get<std::string>()] = f["default"];
    // The rule is named by the trigger's French label. The c_str pointers come from temporaries
    // that last until the end of this statement, which is enough because rule() copies the texts
    // into JSON. A trigger without fields passes null, so its rule gets no conditionsJson.
    Json row = rule("", trigger["label"]["fr"].get<std::string>().c_str(),
                    trigger["eventType"].get<std::string>().c_str(), trigger["severity"].get<std::string>().c_str(),
                    true, trigger["fields"].empty() ? Json(nullptr) : conditions);
    // Replaces the empty id passed above, and the next line replaces the creation time of forty
    // days ago with the present.
    row["id"] = "rule-" + std::to_string(a.nextRule++);
    row["createdAt"] = isoAgo(0);
    a.rules.push_back(row);
    ++created;
  }
  return reply({{"created", created}, {"rules", a.rules}});
}

// Handles changing and deleting one rule, and the seeding of defaults, which shares the same path
// prefix.
LoopbackReply onRule(Alerts& a, const RecordedRequest& request, const std::string& api) {
  const std::vector<std::string> segments = segmentsAfter(request.path, api + "/fleet-alert-rules/");
  // Comes before the lookup because "seed-defaults" stands where a rule's id would, and would
  // otherwise be answered with a 404.
  if (request.method == "POST" && segments.size() == 1 && segments[0] == "seed-defaults") return seedDefaults(a);
  Json* row = segments.size() == 1 ? findById(a.rules, segments[0]) : nullptr;
  if (!row) return refused(404, "not_found", "Rule not found");
  if (request.method == "PATCH") {
    setRule(*row, bodyOf(request));
    bump(*row);
    return reply({{"rule", *row}});
  }
  if (request.method == "DELETE") {
    // Compares with the id from the path and not through row: remove_if shifts the elements, so
    // row could point at another rule halfway through.
    a.rules.erase(std::remove_if(a.rules.begin(), a.rules.end(), [&](const Json& r) { return r["id"] == segments[0]; }),
                  a.rules.end());
    return reply({{"deleted", true}});
  }
  return refused(404, "not_found", "Not found");
}

}  // namespace

// Starts from fresh seeds on each call. The handlers own the block together through their shared
// pointers, so it lives as long as any of them.
void addAlerts(testsupport::LoopbackServer& server, const std::string& api) {
  shared = std::make_shared<Alerts>();
  shared->rules = seededRules();
  // Needs the rules from the line above, since each alert looks up the name of its rule in them.
  shared->alerts = seededAlerts(shared->rules);
  shared->notifications = seededNotifications();
  std::shared_ptr<Alerts> a = shared;
  server.on("GET", api + "/communication/notifications", [a](const RecordedRequest&) {
    return reply({{"notifications", a->notifications}});
  });
  server.on("POST", api + "/communication/notifications/*",
            [a, api](const RecordedRequest& request) { return markRead(*a, request, api); });
  server.on("GET", api + "/fleet-alerts", [a](const RecordedRequest& request) { return reply(feed(*a, request)); });
  // Registered for all methods, so onAlert itself has to tell reading from acting and refuse the
  // rest.
  server.on("*", api + "/fleet-alerts/*",
            [a, api](const RecordedRequest& request) { return onAlert(*a, request, api); });
  server.on("GET", api + "/fleet-alert-rules", [a](const RecordedRequest&) { return reply({{"rules", a->rules}}); });
  server.on("POST", api + "/fleet-alert-rules",
            [a](const RecordedRequest& request) { return createRule(*a, request); });
  server.on("*", api + "/fleet-alert-rules/*",
            [a, api](const RecordedRequest& request) { return onRule(*a, request, api); });
  server.on("GET", api + "/fleet-alert-triggers", [](const RecordedRequest&) {
    // The organisation's language is given as French, the same language seedDefaults takes its
    // rule names from.
    return reply({{"triggers", triggers()}, {"localeByOrg", {{kOrg, "fr"}}}});
  });
}

// Returns a copy of the rows as they stand now, with the changes made through the handlers. An
// unknown scope, or a call before addAlerts, gives an empty array and not an error.
Json alertScopeRows(std::string_view scope) {
  if (!shared) return Json::array();
  if (scope == "fleetAlerts") return shared->alerts;
  if (scope == "alertRules") return shared->rules;
  return Json::array();
}

}  // namespace demo
