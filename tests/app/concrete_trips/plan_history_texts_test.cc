// The planning history in words: action labels, the value text of each kind of value,
// and the change lines with their isolate marks, read from the JSON the server sends.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/concrete/domain/plan_audit_entry.h"
#include "features/concrete_trips/plan_history_texts.h"
#include "support/zone_guard.h"

namespace {

using fw::Json;

// Unicode's left-to-right isolate and, below, the mark that ends it. The expected lines put them
// around the value part and leave the label and colon outside, so the arrow runs from before to
// after even behind an Arabic label.
const std::string kOpen = "\u2066";
const std::string kClose = "\u2069";

// Wraps the changes in an entry that holds nothing else and reads it with
// PlanAuditEntry::fromJson, so a case covers the reading of the JSON as well as the wording. The
// zone is fixed to Africa/Algiers, one hour ahead of UTC in the dates used here.
std::vector<std::string> linesOf(const char* changes, bool orderStatuses, const char* language = "en") {
  // The doubled braces make an object with one key. Malformed test JSON throws in Json::parse
  // before the texts are asked for.
  const app::PlanAuditEntry entry = app::PlanAuditEntry::fromJson(Json{{"fieldChanges", Json::parse(changes)}});
  return app::planChangeLinesIn(entry.fieldChanges, orderStatuses, language, "Africa/Algiers");
}

}  // namespace

// A table test: a case gives one fieldChanges array and the exact lines wanted, where an empty
// list means that the change is left out.
TEST(PlanHistoryTexts, ChangeLinesOfEachKindOfValue) {
  // Times are on the organisation's clock, whatever the desktop's zone.
  testsupport::ZoneGuard zone("America/New_York");
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* changes;
    // Chooses the set of status words, since trips and orders share the field name "status". With
    // true, "pending" reads "To approve"; a code outside the chosen set, such as "arrived", is
    // shown as sent.
    bool orderStatuses;
    Lines lines;
  };
  // Two cases are easy to break. 3 and 3.0 compare equal as JSON numbers, yet "3 → 3.0" is
  // expected, so dropping equal sides by comparing the JSON values would lose that line. 06:45Z
  // must read 07:45, the Algiers time; the New York clock set above would give 02:45.
  const std::vector<Case> cases = {
      {"a trip status",
       R"([{"field":"status","before":"loading","after":"loaded"}])",
       false,
       {"Status: " + kOpen + "Loading → Loaded" + kClose}},
      {"an order status",
       R"([{"field":"status","before":"pending","after":"scheduled"}])",
       true,
       {"Status: " + kOpen + "To approve → Approved" + kClose}},
      {"trip statuses read as order statuses are not known to them",
       R"([{"field":"status","before":"arrived","after":"in_transit"}])",
       true,
       {"Status: " + kOpen + "arrived → in_transit" + kClose}},
      {"volumes",
       R"([{"field":"plannedVolumeM3","before":8,"after":7.5}])",
       false,
       {"Quantity: " + kOpen + "8 m³ → 7.5 m³" + kClose}},
      {"bookkeeping fields give no line",
       R"([{"field":"plannedTenths","before":80,"after":75},{"field":"requestedTenths","before":1,"after":2},
           {"field":"tripNumber","before":1,"after":2},{"field":"overCapacity","before":false,"after":true},
           {"field":"overAllocated","before":false,"after":true}])",
       false,
       {}},
      {"no before and an empty after", R"([{"field":"notes","after":""}])", false, {}},
      {"no before and a null after", R"([{"field":"notes","after":null}])", false, {}},
      {"an empty before",
       R"([{"field":"notes","before":"","after":"x"}])",
       false,
       {"Notes: " + kOpen + "— → x" + kClose}},
      {"only an after", R"([{"field":"notes","after":"Gate B"}])", false, {"Notes: " + kOpen + "Gate B" + kClose}},
      {"equal sides give no line", R"([{"field":"priority","before":"high","after":"high"}])", false, {}},
      {"an integer and a real as sent",
       R"([{"field":"slots","before":3,"after":3.0}])",
       false,
       {"slots: " + kOpen + "3 → 3.0" + kClose}},
      {"truth values",
       R"([{"field":"pumpRequired","before":true,"after":false}])",
       false,
       {"Pump needed: " + kOpen + "Yes → No" + kClose}},
      {"an ISO time on the organisation's clock",
       R"([{"field":"scheduledAt","before":"2026-03-14T06:45:00.000Z","after":"2026-03-14T22:30:00Z"}])",
       false,
       {"Departure time: " + kOpen + "2026-03-14 07:45 → 2026-03-14 23:30" + kClose}},
      {"a server note in words",
       R"([{"field":"reason","after":"delivery created"}])",
       false,
       {"Reason: " + kOpen + "Delivery added" + kClose}},
      {"an unknown field keeps its name and ids stay raw",
       R"([{"field":"siteRef","before":"s-1","after":"s-2"},{"field":"vehicleId","after":"v-9"}])",
       false,
       {"siteRef: " + kOpen + "s-1 → s-2" + kClose, "Truck: " + kOpen + "v-9" + kClose}},
      {"a change that is no object or has no field is dropped",
       R"([5,{"before":1,"after":2},{"field":"notes","after":"kept"}])",
       false,
       {"Notes: " + kOpen + "kept" + kClose}},
  };
  for (const Case& c : cases) {
    // Puts the case's name in the failure message, which would otherwise show the differing lines
    // alone.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(linesOf(c.changes, c.orderStatuses), c.lines);
  }
}

// The language changes the label and the known status words, while a value with no translation,
// such as the id "d-1", stays raw inside the same marks.
TEST(PlanHistoryTexts, LinesInFrenchAndArabic) {
  EXPECT_EQ(linesOf(R"([{"field":"status","before":"loading","after":"loaded"}])", false, "fr"),
            std::vector<std::string>{"Statut: " + kOpen + "En chargement → Chargé" + kClose});
  EXPECT_EQ(linesOf(R"([{"field":"driverId","after":"d-1"}])", false, "ar"),
            std::vector<std::string>{"السائق: " + kOpen + "d-1" + kClose});
}

// An action is looked up by its whole text, not by the part after the dot: "order.split" has a
// label of its own, while "request.split" falls back to "Change recorded".
TEST(PlanHistoryTexts, ActionLabelsAndServerNotes) {
  struct Case {
    const char* action;
    const char* label;
  };
  for (const Case& c : std::vector<Case>{{"trip.status", "Step changed"},
                                         {"request.scheduled", "Planning approved"},
                                         {"trip.diverted_out", "Mixer sent to another order"},
                                         {"order.split", "Trucks planned in one go"},
                                         {"request.split", "Change recorded"},
                                         {"", "Change recorded"},
                                         {"trip", "Change recorded"}}) {
    SCOPED_TRACE(c.action);
    EXPECT_EQ(app::planActionLabelIn(c.action, "en"), c.label);
  }
  // The fallback label is translated too, so an unknown action does not bring English into a
  // French history.
  EXPECT_EQ(app::planActionLabelIn("request.split", "fr"), "Modification enregistrée");
  EXPECT_EQ(app::planNoteTextIn("delivery created", "en"), "Delivery added");
  // This note begins with the whole text of the one before it but has its own wording, so matching
  // notes by their beginning would give the wrong text here.
  EXPECT_EQ(app::planNoteTextIn("delivery created with initial assignment", "en"),
            "Truck and driver chosen when added");
  // The match is case-sensitive: with a capital D the note is unknown and comes back unchanged.
  EXPECT_EQ(app::planNoteTextIn("Delivery created", "en"), "Delivery created");
}

// Reading an array where an object is expected must not throw. The fields come out empty, and the
// empty action still gets a readable label through the fallback.
TEST(PlanHistoryTexts, AnEntryThatIsNoObjectReadsEmpty) {
  const app::PlanAuditEntry entry = app::PlanAuditEntry::fromJson(Json::array({1, 2}));
  EXPECT_EQ(entry.action, "");
  EXPECT_EQ(entry.createdAt, "");
  EXPECT_TRUE(entry.fieldChanges.empty());
  EXPECT_EQ(app::planActionLabelIn(entry.action, "en"), "Change recorded");
}
