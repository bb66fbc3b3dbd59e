// The mission as it travels: read leniently from the server's or the store's objects, its
// three write bodies compared as sent, the list query, the lifecycle table, and the route
// and window texts of a mission card.
#include <gtest/gtest.h>
#include <state/state.h>
#include <state/widget_ref.h>

#include <nlohmann/json.hpp>

#include "base/i18n/locale_provider.h"
#include "data/missions/mission.h"
#include "data/missions/mission_filter.h"
#include "data/missions/mission_labels.h"
#include "data/missions/mission_lifecycle.h"
#include "data/missions/mission_payloads.h"
#include "support/zone_guard.h"

namespace {

using Json = fw::Json;

// Takes raw JSON text so that a case controls the exact type the model meets: 5 and "5" are
// different inputs here, and several cases depend on that difference.
app::Mission read(const char* json) { return app::Mission::fromJson(Json::parse(json)); }

Glib::DateTime utc(int year, int month, int day, int hour, int minute) {
  return Glib::DateTime::create_utc(year, month, day, hour, minute, 0);
}

// Joins the pairs in iteration order, without escaping, and closes each one with an ampersand. The
// expected strings therefore pin the order of the keys as well as their values, and a blank value
// shows up as plain blanks.
std::string queryText(const fw::QueryParameters& query) {
  std::string text;
  for (const auto& [key, value] : query) text += key + "=" + value + "&";
  return text;
}

}  // namespace

TEST(MissionModel, ReadLenientlyFromJson) {
  struct Case {
    const char* name;
    const char* json;
    std::function<void(const app::Mission&)> check;
  };
  // Each check runs on its own freshly read mission. A failed ASSERT inside a lambda leaves only
  // that lambda, so the cases after it still run.
  const std::vector<Case> cases = {
      {"defaults", "{}",
       [](const app::Mission& m) {
         EXPECT_EQ(m.id, "");
         EXPECT_EQ(m.status, "draft");
         EXPECT_EQ(m.missionType, "other");
         // The version has no default, unlike status and type: an absent one stays apart from a
         // real 0.
         EXPECT_EQ(m.version, std::nullopt);
         EXPECT_TRUE(m.statusHistory.empty());
       }},
      {"a numeric number as text", R"({"missionNumber": 1042, "id": 7})",
       [](const app::Mission& m) {
         EXPECT_EQ(m.missionNumber, "1042");
         // The mission's own id accepts a number and becomes "7", while the linked ids in the next
         // case do not.
         EXPECT_EQ(m.id, "7");
       }},
      {"ids only as non-empty strings", R"({"vehicleId": "", "driverId": 5, "originSiteId": "s1"})",
       [](const app::Mission& m) {
         EXPECT_EQ(m.vehicleId, std::nullopt);
         // A numeric 5 is dropped, not turned into "5", so a linked id is either a non-empty
         // string from the JSON or absent.
         EXPECT_EQ(m.driverId, std::nullopt);
         EXPECT_EQ(m.originSiteId, "s1");
       }},
      {"a reference needs a non-empty id", R"({"vehicle": {"id": "", "name": "Mixer"}, "driver": {"id": "d1"}})",
       [](const app::Mission& m) {
         EXPECT_EQ(m.vehicle, std::nullopt);
         // An assertion, not an expectation, because the next two lines dereference the optional.
         ASSERT_TRUE(m.driver);
         // A missing name reads as empty text while a missing plate reads as none, so callers test
         // the two differently.
         EXPECT_EQ(m.driver->name, "");
         EXPECT_EQ(m.driver->plate, std::nullopt);
       }},
      {"plate and phone",
       R"({"vehicle": {"id": "v", "name": "M", "plate": "12-A"}, "driver": {"id": "d", "phone": ""}})",
       [](const app::Mission& m) {
         EXPECT_EQ(m.vehicle->plate, "12-A");
         // An empty phone counts as no phone, just as an empty id counts as no id.
         EXPECT_EQ(m.driver->phone, std::nullopt);
       }},
      {"a real version truncated", R"({"version": 3.9})", [](const app::Mission& m) { EXPECT_EQ(m.version, 3); }},
      {"a text version is none", R"({"version": "3"})",
       [](const app::Mission& m) { EXPECT_EQ(m.version, std::nullopt); }},
      {"history skips what is no object",
       R"({"statusHistory": [1, {"id": "h1", "previousStatus": "", "newStatus": "assigned", "changedAt": "t"},
                              {"id": "h2", "previousStatus": "assigned", "newStatus": "in_progress"}]})",
       [](const app::Mission& m) {
         // The list has three elements. The bare 1 is dropped and leaves no gap, so h1 sits at
         // index 0 and h2 at index 1.
         ASSERT_EQ(m.statusHistory.size(), 2u);
         // An empty previousStatus becomes none, whereas the missing changedAt of h2 becomes empty
         // text.
         EXPECT_EQ(m.statusHistory[0].previousStatus, std::nullopt);
         EXPECT_EQ(m.statusHistory[0].changedAt, "t");
         EXPECT_EQ(m.statusHistory[1].previousStatus, "assigned");
         EXPECT_EQ(m.statusHistory[1].changedAt, "");
       }},
      {"history not a list", R"({"statusHistory": {"id": "h"}})",
       [](const app::Mission& m) { EXPECT_TRUE(m.statusHistory.empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(read(c.json));
  }
}

// The bodies are compared as dumped text, and the expected keys are not in alphabetical order.
// Adding fields to a body in another order therefore breaks this test even when the values are
// right.
TEST(MissionPayloads, BodiesAsSent) {
  app::MissionDraft draft;
  draft.orgId = "org-1";
  draft.missionType = "pump";
  // Text of blanks alone counts as unset: no vehicleId key appears below, not even as null. The
  // driver and the instructions keep their text but lose the outer blanks.
  draft.vehicleId = "   ";
  draft.driverId = " d1 ";
  draft.instructions = "  Gate B  ";
  draft.scheduledStart = utc(2026, 3, 14, 7, 0);
  EXPECT_EQ(draft.toJson().dump(), R"({"orgId":"org-1","missionType":"pump","driverId":"d1","instructions":"Gate B",)"
                                   R"("scheduledStart":"2026-03-14T07:00:00.000Z"})");
  EXPECT_EQ(draft.validationError(), std::nullopt) << "one time alone is no error";
  // An end equal to the start is already an error, so the smallest accepted window tried here is
  // one minute, 07:00 to 07:01.
  draft.scheduledEnd = draft.scheduledStart;
  EXPECT_EQ(draft.validationError(), "scheduledEndBeforeStart");
  draft.scheduledEnd = utc(2026, 3, 14, 7, 1);
  EXPECT_EQ(draft.validationError(), std::nullopt);

  const app::Mission mission = read(R"({"missionType": "pump", "instructions": "Gate B", "notes": "n"})");
  // The edit carries only differences. " Gate B " equals the stored "Gate B" once trimmed, and the
  // absent values match fields the mission lacks, so the body is empty.
  app::MissionEdit unchanged{"pump", std::nullopt, std::nullopt, std::nullopt, " Gate B ", "n"};
  EXPECT_EQ(unchanged.changesFrom(mission).dump(), "{}");
  // Clearing sends null only where something was stored. The instructions and the blanked notes
  // become null because the mission has both, while the empty second value meets nothing stored
  // and yields no key.
  app::MissionEdit cleared{"transport", "", std::nullopt, "cs1", std::nullopt, "   "};
  EXPECT_EQ(cleared.changesFrom(mission).dump(),
            R"({"missionType":"transport","constructionSiteId":"cs1","instructions":null,"notes":null})");

  struct AssignCase {
    const char* name;
    app::MissionAssignment assignment;
    bool noop;
    std::string body;
  };
  // The changed flag is what separates "remove this" from "leave it alone": with no start and the
  // flag set, the body holds an explicit null. Without the flag, an absent value adds no key.
  app::MissionAssignment clearStart;
  clearStart.startChanged = true;
  app::MissionAssignment blankNotes;
  blankNotes.notes = "  ";
  blankNotes.notesChanged = true;
  app::MissionAssignment quietNotes;
  quietNotes.notes = " call first ";
  app::MissionAssignment vehicleGone;
  vehicleGone.vehicleChanged = true;
  vehicleGone.driverId = "d2";
  vehicleGone.driverChanged = true;
  // No changed flag goes with this end. A value that is present is sent anyway, so the flag
  // matters only for clearing.
  vehicleGone.scheduledEnd = utc(2026, 3, 14, 9, 30);
  vehicleGone.dispatchOverrideReason = "  urgent ";
  // Without the notes flag, blank notes are nothing to send, and a blank reason adds no
  // dispatchOverride object.
  app::MissionAssignment blankReason;
  blankReason.notes = " ";
  blankReason.dispatchOverrideReason = " ";
  const std::vector<AssignCase> cases = {
      {"only the start cleared", clearStart, false, R"({"scheduledStart":null})"},
      {"notes changed to blanks", blankNotes, false, R"({"notes":null})"},
      {"unchanged notes still sent", quietNotes, false, R"({"notes":"call first"})"},
      {"vehicle removed, driver and end set, override", vehicleGone, false,
       R"({"vehicleId":null,"driverId":"d2","scheduledEnd":"2026-03-14T09:30:00.000Z",)"
       R"("dispatchOverride":{"reason":"urgent"}})"},
      {"blank notes and reason", blankReason, true, "{}"},
  };
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The two must agree: isNoop is true exactly where the body is an empty object, so a caller
    // may skip the request on it.
    EXPECT_EQ(c.assignment.isNoop(), c.noop);
    EXPECT_EQ(c.assignment.toJson().dump(), c.body);
  }
}

TEST(MissionFilter, QueryAndKeys) {
  EXPECT_EQ(queryText(app::MissionFilter{}.toQuery("org-1")), "orgId=org-1&limit=100&");
  // Empty status and search are left out, and so is page 1. The page key starts at 2 or above.
  EXPECT_EQ(queryText(app::MissionFilter{std::string(""), std::string(""), 1}.toQuery("o")), "orgId=o&limit=100&");
  // Only empty text is dropped here. A search of two blanks goes out untrimmed, unlike the text
  // fields of a draft.
  EXPECT_EQ(queryText(app::MissionFilter{std::string("draft"), std::string("  "), 3}.toQuery("o")),
            "orgId=o&limit=100&page=3&status=draft&search=  &");
  const app::MissionRequest a{std::string("o"), {std::string("draft"), std::nullopt, 2}};
  app::MissionRequest b = a;
  EXPECT_EQ(a, b);
  // Equal requests must hash alike to work as keys in a hashed container. For the changed page
  // only inequality is checked, since different requests may still share a hash.
  EXPECT_EQ(std::hash<app::MissionRequest>()(a), std::hash<app::MissionRequest>()(b));
  b.filter.page = 3;
  EXPECT_NE(a, b);
}

TEST(MissionLifecycle, StatusesTypesAndColours) {
  struct Case {
    const char* status;
    // Compared as a vector, so the order of the next statuses counts too.
    std::vector<std::string> next;
    std::uint32_t color;
    bool terminal;
  };
  const std::vector<Case> cases = {
      {"draft", {"assigned", "cancelled"}, 0xFF6364F1, false},
      {"assigned", {"in_progress", "cancelled"}, 0xFF3B82F6, false},
      {"in_progress", {"loaded", "en_route", "completed", "cancelled"}, 0xFF14B8A7, false},
      {"en_route", {"arrived", "completed", "cancelled"}, 0xFF14B8A7, false},
      {"unloading", {"returning", "completed", "cancelled"}, 0xFF14B8A7, false},
      {"completed", {}, 0xFF94A3B8, true},
      {"cancelled", {}, 0xFFF87171, true},
      {"paused", {}, 0xFF94A3B8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(app::allowedMissionTransitions(c.status), c.next);
    EXPECT_EQ(app::missionStatusColor(c.status), c.color);
    // The unknown "paused" shows that terminal does not simply mean having no next status: it has
    // none either, yet it is not terminal.
    EXPECT_EQ(app::isTerminalMission(c.status), c.terminal);
  }
  // An unknown status is shown as its raw text, while an unknown type below falls back to the key
  // for "other".
  EXPECT_EQ(app::missionStatusLabelIn("paused", "fr"), "paused");
  EXPECT_EQ(app::missionStatusLabelIn("en_route", "ar"), "في الطريق");
  EXPECT_EQ(app::missionTypes().front(), "concrete_delivery");
  EXPECT_EQ(app::missionTypeKey("crane"), "missionsTypeOther");
}

TEST(MissionLabels, RouteAndWindow) {
  struct RouteCase {
    const char* json;
    std::string label;
  };
  // With both end sites present the arrow form is used even if one name is empty, and it wins over
  // the construction site. With one end missing, an origin without a name gives way to the
  // construction site, and a named origin stands alone.
  const std::vector<RouteCase> routes = {
      {R"({"originSite": {"id": "o", "name": "Plant"}, "destinationSite": {"id": "d", "name": ""}})", "Plant → "},
      {R"({"originSite": {"id": "o", "name": "Plant"}, "destinationSite": {"id": "d", "name": "Depot"},
           "constructionSite": {"id": "c", "name": "Tower"}})",
       "Plant → Depot"},
      {R"({"constructionSite": {"id": "c", "name": "Tower"}})", "Tower"},
      {R"({"originSite": {"id": "o", "name": ""}, "constructionSite": {"id": "c", "name": "Tower"}})", "Tower"},
      {R"({"originSite": {"id": "o", "name": "Plant"}})", "Plant"},
      {"{}", "No site selected"},
  };
  for (const RouteCase& c : routes) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(app::missionRouteLabelIn(read(c.json), "en"), c.label);
  }

  // The device zone differs from the requested one on purpose. On this March day New York is at
  // UTC-4, so 06:45Z would read 02:45 there instead of the expected 07:45.
  testsupport::ZoneGuard device("America/New_York");
  struct WindowCase {
    const char* json;
    std::string window;
  };
  // Empty times count as absent. A single end appears without an arrow, and 23:30Z moves to the
  // next day because Algiers is one hour ahead of UTC.
  const std::vector<WindowCase> windows = {
      {"{}", "—"},
      {R"({"scheduledStart": "", "scheduledEnd": ""})", "—"},
      {R"({"scheduledStart": "2026-03-14T06:45:00Z"})", "14/03/2026 07:45"},
      {R"({"scheduledEnd": "2026-03-14T23:30:00Z"})", "15/03/2026 00:30"},
      {R"({"scheduledStart": "2026-03-14T06:45:00Z", "scheduledEnd": "2026-03-14T09:00:00Z"})",
       "14/03/2026 07:45 → 14/03/2026 10:00"},
  };
  for (const WindowCase& c : windows) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(app::formatMissionWindowIn(read(c.json), "Africa/Algiers", "en"), c.window);
  }
  // In Arabic each end is one left-to-right piece, so the time stays after its day.
  EXPECT_EQ(app::formatMissionWindowIn(read(R"({"scheduledStart": "2027-01-03T22:50:00Z"})"), "Africa/Algiers", "ar"),
            "\u206603/01/2027 23:50\u2069");
  // The functions without a language argument take it from the provider through the ref, so the
  // override alone selects French. The container is declared first and so outlives the ref built
  // on it.
  fw::ProviderContainer container({app::localeProvider.overrideWithValue("fr")});
  fw::WidgetRef ref(container, [] {});
  EXPECT_EQ(app::missionRouteLabel(ref, read("{}")), "Aucun site choisi");
  EXPECT_EQ(app::missionTypeLabel(ref, "pump"), "Pompe");
}
