// The vehicle file's records without a screen: what each reader makes of the server's
// members and what each writer sends, in member order, and the rule that builds a new
// specifications list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/fleet/vehicle_file_records.h"

using app::VehicleSpec;
using fw::Json;

namespace {

// Writes the list as "key=value" pairs in order. The values tell apart two entries of the same
// name; units are not included, so a test of units has to look elsewhere.
std::string keysOf(const std::vector<VehicleSpec>& specs) {
  std::string keys;
  for (const VehicleSpec& spec : specs) keys += (keys.empty() ? "" : ",") + spec.key + "=" + spec.value;
  return keys;
}

}  // namespace

TEST(VehicleSpecRecord, ReadsAndWritesItsThreeMembers) {
  struct Case {
    const char* name;
    const char* in;
    std::string key;
    std::string value;
    std::optional<std::string> unit;
    const char* out;
  };
  // Reading and writing treat blanks differently: " Load " is kept as received and trimmed only
  // when written. A unit is judged on reading, so one made of blanks, or one that is not text,
  // becomes none and is then not written. A value is more lenient: the number 3 is read as "3".
  const std::vector<Case> cases = {
      {"all three", R"({"key": "Drum", "value": "9", "unit": "m³"})", "Drum", "9", "m³",
       R"({"key":"Drum","value":"9","unit":"m³"})"},
      {"a number as value", R"({"key": "Axles", "value": 3})", "Axles", "3", std::nullopt,
       R"({"key":"Axles","value":"3"})"},
      {"a blank unit is none", R"({"key": "Axles", "value": "3", "unit": "   "})", "Axles", "3", std::nullopt,
       R"({"key":"Axles","value":"3"})"},
      {"a unit that is not text is none", R"({"key": "Axles", "value": "3", "unit": 4})", "Axles", "3", std::nullopt,
       R"({"key":"Axles","value":"3"})"},
      {"kept as received, trimmed on the way out", R"({"unit": " t ", "value": " 12 ", "key": " Load "})", " Load ",
       " 12 ", " t ", R"({"key":"Load","value":"12","unit":"t"})"},
      {"nothing", R"({})", "", "", std::nullopt, R"({"key":"","value":""})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VehicleSpec spec = VehicleSpec::fromJson(Json::parse(c.in));
    EXPECT_EQ(spec.key, c.key);
    EXPECT_EQ(spec.value, c.value);
    EXPECT_EQ(spec.unit, c.unit);
    EXPECT_EQ(spec.toJson().dump(), c.out);
  }
}

TEST(VehicleSpecRecord, ANewListKeepsNamesUniqueAndPutsTheSavedEntryLast) {
  // "Axles" is there twice on purpose. Both stay when another entry is edited, and both go when
  // that name is removed.
  const std::vector<VehicleSpec> start = {
      {"Drum", "9", "m³"}, {"Axles", "3", std::nullopt}, {"Load", "12", "t"}, {"Axles", "4", std::nullopt}};
  struct Case {
    const char* name;
    std::optional<std::string> edited;
    VehicleSpec submitted;
    const char* keys;
  };
  // The result is the old list without the edited name and without the submitted one, followed by
  // the submitted entry. Editing "Drum" into "Load" thus drops both old entries and leaves
  // Axles=3, Axles=4 and Load=14. Names are compared exactly, so "drum" is added beside "Drum".
  const std::vector<Case> cases = {
      {"an edit that keeps its name moves to the end", "Drum", {"Drum", "10", "m³"}, "Axles=3,Load=12,Axles=4,Drum=10"},
      {"an edit onto another entry's name drops that one", "Drum", {"Load", "14", "t"}, "Axles=3,Axles=4,Load=14"},
      {"an add of a name held replaces it", std::nullopt, {"Load", "15", "t"}, "Drum=9,Axles=3,Axles=4,Load=15"},
      {"names differing by case are others",
       std::nullopt,
       {"drum", "1", std::nullopt},
       "Drum=9,Axles=3,Load=12,Axles=4,drum=1"},
      {"an add of a new name goes last",
       std::nullopt,
       {"Pump", "yes", std::nullopt},
       "Drum=9,Axles=3,Load=12,Axles=4,Pump=yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keysOf(app::specsWith(start, c.edited, c.submitted)), c.keys);
  }
  // Removal takes out every entry of that name, here 3 and 4. With "axles" nothing matches and the
  // list comes back as it was.
  EXPECT_EQ(keysOf(app::specsWithout(start, "Axles")), "Drum=9,Load=12");
  EXPECT_EQ(keysOf(app::specsWithout(start, "axles")), "Drum=9,Axles=3,Load=12,Axles=4");
}

TEST(VehicleHistoryRecords, ReadEveryShapeWithTheirDefaults) {
  // An almost empty record still gives a usable inspection: the id 17 becomes text, the type falls
  // back to "pre_trip", and notes made of blanks count as none.
  const app::VehicleInspection bare = app::VehicleInspection::fromJson(Json::parse(R"({"id": 17, "notes": "   "})"));
  EXPECT_EQ(bare.id, "17");
  EXPECT_EQ(bare.inspectionType, "pre_trip");
  EXPECT_EQ(bare.inspectionDate, "");
  EXPECT_EQ(bare.notes, std::nullopt);
  EXPECT_EQ(bare.odometer, std::nullopt);
  EXPECT_TRUE(bare.items.empty());

  // Five entries come in and three remain: the 5 and the bare text "tires" are not objects and are
  // skipped. "tires" without a result counts as "ok", so the issues are "brakes" and "horn", two
  // in all. Notes that hold some text keep their outer blanks.
  const app::VehicleInspection full = app::VehicleInspection::fromJson(Json::parse(
      R"({"id": "i1", "inspectionType": "periodic", "inspectionDate": "2026-03-01T08:00:00Z", "odometer": 1200,
          "notes": " left door ", "items": [{"checklistItem": "brakes", "result": "issue", "notes": " worn "}, 5,
          "tires", {"checklistItem": "tires"}, {"checklistItem": "horn", "result": "issue"}]})"));
  EXPECT_EQ(full.inspectionType, "periodic");
  EXPECT_EQ(full.odometer, 1200.0);
  EXPECT_EQ(full.notes, " left door ");
  ASSERT_EQ(full.items.size(), 3u);
  EXPECT_EQ(full.items[0], (app::InspectionItem{"brakes", "issue", " worn "}));
  EXPECT_EQ(full.items[1], (app::InspectionItem{"tires", "ok", std::nullopt}));
  EXPECT_EQ(full.issueCount(), 2);
  // Members of the wrong type are treated as absent: an object in place of the list gives no
  // items, and an odometer sent as text is not converted to a number.
  EXPECT_TRUE(app::VehicleInspection::fromJson(Json::parse(R"({"items": {"checklistItem": "x"}})")).items.empty());
  EXPECT_EQ(app::VehicleInspection::fromJson(Json::parse(R"({"odometer": "1200"})")).odometer, std::nullopt);

  struct Reading {
    const char* in;
    double value;
    const char* source;
  };
  // A reading has no empty state for its value: the text "1200" is not converted and gives 0, just
  // like a missing member. An inspection's odometer, by contrast, is left empty in that case.
  for (const Reading& c : {Reading{R"({"readingValue": 1234.5, "source": "gps_estimate"})", 1234.5, "gps_estimate"},
                           Reading{R"({"readingValue": "1200"})", 0, "manual"}, Reading{R"({})", 0, "manual"}}) {
    SCOPED_TRACE(c.in);
    const app::OdometerReading reading = app::OdometerReading::fromJson(Json::parse(c.in));
    EXPECT_EQ(reading.readingValue, c.value);
    EXPECT_EQ(reading.source, c.source);
  }

  // Numbers are accepted for an id but not for a status: 3 becomes "3", while the previous status
  // 7 is dropped. A reason made of blanks is none, but " oil " keeps its blanks.
  const app::VehicleStatusChange change = app::VehicleStatusChange::fromJson(
      Json::parse(R"({"id": 3, "newStatus": "available", "previousStatus": 7, "reason": "  "})"));
  EXPECT_EQ(change.id, "3");
  EXPECT_EQ(change.newStatus, "available");
  EXPECT_EQ(change.previousStatus, std::nullopt);
  EXPECT_EQ(change.reason, std::nullopt);
  EXPECT_EQ(
      app::VehicleStatusChange::fromJson(Json::parse(R"({"previousStatus": "maintenance", "reason": " oil "})")).reason,
      " oil ");
}

TEST(VehicleHistoryRecords, DraftsWriteTheirMembersInOrder) {
  struct Case {
    const char* name;
    Json written;
    const char* text;
  };
  // Blank notes occur here at both levels, on an item and on the inspection, and neither is to be
  // written.
  app::InspectionDraft bare{"pre_trip", {{"tires", "ok", std::nullopt}, {"brakes", "ok", "  "}}, std::nullopt, "   "};
  app::InspectionDraft full{"periodic", {{"brakes", "ok", " worn "}}, 12.5, " all good "};
  // An odometer of 0 is a value and not a gap: it is written as 0.0, while the absent one of the
  // first draft leaves no member. An empty list of items is still written, as [].
  app::InspectionDraft zero{"post_trip", {}, 0.0, ""};
  // A unit means nothing without a capacity, so "t" is not sent here. The blank plate is left out
  // too, and the name is trimmed.
  app::VehicleDraft unitAlone;
  unitAlone.orgId = "o1";
  unitAlone.name = " Toupie ";
  unitAlone.capacityUnit = "t";
  unitAlone.plate = "  ";
  // The members are set in a different order from the one they are written in: the year is set
  // before the VIN but comes after the notes in the output. The writer decides the order, with the
  // texts first, then the year, the capacity and the ownership.
  app::VehicleDraft every;
  every.orgId = "o1";
  every.name = "T7";
  every.plate = " 16123 ";
  every.code = "C7";
  every.category = "mixer";
  every.make = "Volvo";
  every.model = "FM";
  every.year = 2020;
  every.vin = "VIN";
  every.fuelType = "diesel";
  every.capacityValue = 8.5;
  every.capacityUnit = " m³ ";
  every.ownershipType = "rented";
  every.color = "white";
  every.notes = " n ";
  // The "completed" status of the inspections comes from the writer, since no draft sets it. The
  // texts are compared whole, so a new member or a changed order in a writer has to be reflected
  // here.
  const std::vector<Case> cases = {
      {"an inspection without odometer and blank notes", bare.toJson(),
       R"({"inspectionType":"pre_trip","status":"completed","items":[{"checklistItem":"tires","result":"ok"},)"
       R"({"checklistItem":"brakes","result":"ok"}]})"},
      {"an inspection with everything", full.toJson(),
       R"({"inspectionType":"periodic","status":"completed","items":[{"checklistItem":"brakes","result":"ok",)"
       R"("notes":"worn"}],"odometer":12.5,"notes":"all good"})"},
      {"an odometer of 0", zero.toJson(),
       R"({"inspectionType":"post_trip","status":"completed","items":[],"odometer":0.0})"},
      {"a unit without capacity", unitAlone.toJson(), R"({"orgId":"o1","name":"Toupie"})"},
      {"a vehicle with everything", every.toJson(),
       R"({"orgId":"o1","name":"T7","plate":"16123","code":"C7","category":"mixer","make":"Volvo","model":"FM",)"
       R"("vin":"VIN","fuelType":"diesel","capacityUnit":"m³","color":"white","notes":"n","year":2020,)"
       R"("capacityValue":8.5,"ownershipType":"rented"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.written.dump(), c.text);
  }
}
