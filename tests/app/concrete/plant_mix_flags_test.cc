// The plant note's values: the mix flags read from batch labels (accented capitals
// included), the note's overrides, the page's number, date and time texts under a French
// process locale, the plant title, and the members and shape checks of a delivery note.
#include <gtest/gtest.h>
#include <json/format_error.h>
#include <support/locale_guard.h>
#include <support/zone_guard.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/delivery_note_data.h"
#include "data/concrete/domain/plant_mix_flags.h"

using app::DeliveryNoteData;
using app::PlantMixFlags;
using fw::Json;

namespace {

// Checks how a delivery note's JSON becomes the values and texts of the plant note.
// PlantMixFlags::of reads flags and dosages from the batch weights and the volume, and
// plantNoteValues does so for a whole note and then applies the note's overrides. frNumber, dmy,
// hms and plantTitle turn values into text without regard to the process locale or zone.
// DeliveryNoteData reads members leniently through its accessors, while checkShape is the separate
// step that throws on a member of the wrong kind.
std::vector<Json> weightsOf(const char* json) { return Json::parse(json).get<std::vector<Json>>(); }

// The values are passed on by position, so the parameters must keep the order of the members of
// PlantMixFlags; two swapped bools would still compile. An empty {} at a call stands for a dosage
// that is not known.
PlantMixFlags flagsOf(bool cpj, bool crs, std::optional<double> cement, std::optional<double> plasticiserDosage,
                      bool plasticiser, bool accelerator, bool waterRepellent, std::optional<double> waterCement) {
  return {cpj, crs, cement, plasticiserDosage, plasticiser, accelerator, waterRepellent, waterCement};
}

// Used only in the failure message, so that a mismatch shows every member. Flags print as 0 or 1,
// and an empty dosage as "none" so that it can't be mistaken for zero.
std::string describe(const PlantMixFlags& f) {
  auto real = [](std::optional<double> v) { return v ? std::to_string(*v) : std::string("none"); };
  return "cpj=" + std::to_string(f.cpj) + " crs=" + std::to_string(f.crs) + " cement=" + real(f.cementDosage) +
         " plast=" + std::to_string(f.plasticiser) + "/" + real(f.plasticiserDosage) +
         " accel=" + std::to_string(f.accelerator) + " hydro=" + std::to_string(f.waterRepellent) +
         " e/c=" + real(f.waterCement);
}

}  // namespace

// A cement label gives crs when it carries CRS, "sulfato" or SR as a word of its own, and cpj
// otherwise: "CEM I SR 5" is crs, "Ciment srx" is cpj. CPJ and CRS mark a cement even without the
// word "Ciment". Only the first cement counts, so a CRS after a CPJ 45 changes neither the flags
// nor the dosage.
TEST(PlantMixFlags, FromTheBatchLabels) {
  struct Case {
    const char* name;
    const char* weights;
    // Divides the quantities into dosages: 700 over 2 gives 350. At 0 the dosages and the
    // water/cement ratio come out empty, while the flags read from the labels stay.
    double volume;
    PlantMixFlags expected;
  };
  // Water is known by the start of its label, past leading spaces: " eau" is water, but "Adjuvant
  // eau" is a plasticiser with a dosage of 2. One weight may set two flags, as "Sika accélérateur"
  // does for plasticiser and accelerator. Without a cement dosage there is no water/cement ratio,
  // so a cement quantity given as the text "350" empties both and still leaves cpj set.
  const std::vector<Case> cases = {
      {"no cement label", R"([{"label":"Eau","quantity":180},{"label":"Gravier 8/15","quantity":900}])", 1,
       flagsOf(false, false, {}, {}, false, false, false, {})},
      {"CRS 42,5", R"([{"label":"CRS 42,5","quantity":350}])", 1,
       flagsOf(false, true, 350, {}, false, false, false, {})},
      {"sulphate-resisting by name", R"([{"label":"Ciment sulfato-résistant","quantity":700}])", 2,
       flagsOf(false, true, 350, {}, false, false, false, {})},
      {"CPJ 45", R"([{"label":"CPJ 45","quantity":350}])", 1, flagsOf(true, false, 350, {}, false, false, false, {})},
      {"SR as a word", R"([{"label":"CEM I SR 5","quantity":300}])", 1,
       flagsOf(false, true, 300, {}, false, false, false, {})},
      {"sr inside a word is no SR", R"([{"label":"Ciment srx","quantity":300}])", 1,
       flagsOf(true, false, 300, {}, false, false, false, {})},
      {"one weight both plasticiser and accelerator", R"([{"label":"Sika accélérateur","quantity":4}])", 2,
       flagsOf(false, false, {}, 2, true, true, false, {})},
      {"volume 0 empties every dosage",
       R"([{"label":"Ciment CPJ","quantity":350},{"label":"Eau","quantity":180},{"label":"Medaflow","quantity":3}])", 0,
       flagsOf(true, false, {}, {}, true, false, false, {})},
      {"cement 350 and water 180 for 1 m3", R"([{"label":"Ciment","quantity":350},{"label":" eau","quantity":180}])", 1,
       flagsOf(true, false, 350, {}, false, false, false, 180.0 / 350)},
      {"accented capitals", R"([{"label":"CIMENT CRS","quantity":350},{"label":"ACCÉLÉRATEUR","quantity":1},
                                {"label":"HYDROFUGE","quantity":1},{"label":"SUPERPLASTIFIANT","quantity":5}])",
       1, flagsOf(false, true, 350, 5, true, true, true, {})},
      {"the first cement serves", R"([{"label":"CPJ 45","quantity":300},{"label":"CRS","quantity":50}])", 1,
       flagsOf(true, false, 300, {}, false, false, false, {})},
      {"water only at the start of a label",
       R"([{"label":"Ciment","quantity":350},{"label":"Adjuvant eau","quantity":2}])", 1,
       flagsOf(true, false, 350, 2, true, false, false, {})},
      {"a quantity that is text gives no dosage",
       R"([{"label":"Ciment","quantity":"350"},{"label":"Water","quantity":180}])", 1,
       flagsOf(true, false, {}, {}, false, false, false, {})},
      {"no label at all", R"([{"quantity":350}])", 1, flagsOf(false, false, {}, {}, false, false, false, {})},
  };
  for (const auto& c : cases) {
    const auto flags = PlantMixFlags::of(weightsOf(c.weights), c.volume);
    // The doubles are compared exactly. This holds because the expected ratio is written as the
    // same division, 180.0 / 350, and not as a rounded decimal.
    EXPECT_EQ(flags, c.expected) << c.name << ": " << describe(flags);
  }
}

TEST(PlantMixFlags, CementAndWaterPrintAsThePlantReadsThem) {
  const auto flags =
      PlantMixFlags::of(weightsOf(R"([{"label":"Ciment","quantity":350},{"label":"Eau","quantity":180}])"), 1);
  EXPECT_EQ(app::frNumber(flags.cementDosage), "350,00");
  // 180 / 350 is 0.514..., cut to two decimals only when printed; the flags keep the full value.
  EXPECT_EQ(app::frNumber(flags.waterCement), "0,51");
}

TEST(PlantMixFlags, OverridesOfTheNote) {
  // The base every case starts from: a sulphate-resisting cement at 350, water at 175 and a
  // plasticiser in 1 m³, which gives crs, a dosage of 350 and a ratio of 175 / 350 = 0.5.
  const char* weights = R"("weights":[{"label":"Ciment sulfato","quantity":350},{"label":"Eau","quantity":175},
                                      {"label":"Sika","quantity":3}],"volumeM3":1)";
  struct Case {
    const char* name;
    std::string note;
    std::optional<double> cementDosage;
    bool cpj;
    bool crs;
    bool plasticiser;
    std::optional<double> waterCement;
    bool pump;
  };
  // rest is pasted in as raw JSON after the last member, so it must be empty or start with a
  // comma.
  auto note = [&](const std::string& rest) { return "{" + std::string(weights) + rest + "}"; };
  // The two kinds of override differ. For cementDosage the key's presence decides: a number
  // replaces the dosage, and null or text empties it. The ticks cpj, plasticiser and pumpRequired
  // count only as true or false, and null or text leaves the value that was read. The ratio is not
  // worked out again from a replaced dosage: with 320 it stays 0.5 and does not become 175 / 320 =
  // 0.547. Overrides given as an array are ignored whole.
  const std::vector<Case> cases = {
      {"no overrides", note(""), 350, false, true, true, 0.5, false},
      {"cement dosage null empties it",
       note(R"(,"overrides":{"cementDosage":null})"),
       {},
       false,
       true,
       true,
       0.5,
       false},
      {"cement dosage as text empties it",
       note(R"(,"overrides":{"cementDosage":"300"})"),
       {},
       false,
       true,
       true,
       0.5,
       false},
      {"cement dosage number replaces", note(R"(,"overrides":{"cementDosage":320})"), 320, false, true, true, 0.5,
       false},
      {"cpj as text is ignored", note(R"(,"overrides":{"cpj":"true"})"), 350, false, true, true, 0.5, false},
      {"cpj true over a sulphate-resisting cement", note(R"(,"overrides":{"cpj":true,"crs":false})"), 350, true, false,
       true, 0.5, false},
      {"null ticks are ignored", note(R"(,"overrides":{"plasticiser":null})"), 350, false, true, true, 0.5, false},
      {"plasticiser false", note(R"(,"overrides":{"plasticiser":false})"), 350, false, true, false, 0.5, false},
      {"water/cement replaced", note(R"(,"overrides":{"waterCement":0.45})"), 350, false, true, true, 0.45, false},
      {"pump from the order", note(R"(,"order":{"pumpRequired":true})"), 350, false, true, true, 0.5, true},
      {"pump overridden off", note(R"(,"order":{"pumpRequired":true},"overrides":{"pumpRequired":false})"), 350, false,
       true, true, 0.5, false},
      {"pump overridden on", note(R"(,"overrides":{"pumpRequired":true})"), 350, false, true, true, 0.5, true},
      {"pump override as text ignored", note(R"(,"order":{"pumpRequired":true},"overrides":{"pumpRequired":"no"})"),
       350, false, true, true, 0.5, true},
      {"overrides that are no object", note(R"(,"overrides":[{"cementDosage":null}])"), 350, false, true, true, 0.5,
       false},
  };
  for (const auto& c : cases) {
    const auto values = app::plantNoteValues(DeliveryNoteData(Json::parse(c.note)));
    EXPECT_EQ(values.flags.cementDosage, c.cementDosage) << c.name;
    EXPECT_EQ(values.flags.cpj, c.cpj) << c.name;
    EXPECT_EQ(values.flags.crs, c.crs) << c.name;
    EXPECT_EQ(values.flags.plasticiser, c.plasticiser) << c.name;
    EXPECT_EQ(values.flags.waterCement, c.waterCement) << c.name;
    // Comes from the order unless the overrides hold a true or false, which wins in both
    // directions.
    EXPECT_EQ(values.pumpRequired, c.pump) << c.name;
  }
}

TEST(PlantNoteTexts, NumbersDatesAndTimesIgnoreTheProcessLocale) {
  // Under this locale the C formatting functions follow French rules, so text that leaned on them
  // could differ between machines.
  testsupport::LocaleGuard french("fr_FR.UTF-8");
  testsupport::ZoneGuard device("America/New_York");
  // Ties round away from zero: 0.125 gives 0,13, where printf's "%.2f" gives 0.12. A negative that
  // rounds to nothing loses its sign, so -0.004 is "0,00". Thousands are not grouped, and an empty
  // value gives empty text, not a zero.
  const std::vector<std::pair<std::optional<double>, std::string>> numbers = {
      {350, "350,00"}, {7.5, "7,50"},      {0.514, "0,51"},
      {0.125, "0,13"}, {std::nullopt, ""}, {1234567.891, "1234567,89"},
      {-2.5, "-2,50"}, {-0.004, "0,00"},   {0, "0,00"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(app::frNumber(value), text) << text;

  // Only a text that starts with a full yyyy-mm-dd is turned round, and a time part after it is
  // dropped. Other text comes back as it was, as "2024-3-07" does with its one-digit month.
  const std::vector<std::pair<std::string, std::string>> dates = {{"2024-03-07", "07/03/2024"},
                                                                  {"2024-03-07T00:00:00Z", "07/03/2024"},
                                                                  {"07/03/2024", "07/03/2024"},
                                                                  {"2024-3-07", "2024-3-07"},
                                                                  {"", ""}};
  for (const auto& [date, text] : dates) EXPECT_EQ(app::dmy(date), text) << date;

  struct TimeCase {
    const char* plant;
    const char* loadedAt;
    std::string expected;
  };
  // 06:05:09Z is 10:05:09 in Dubai at UTC+4. A plant without a timezone, or a null plant, falls
  // back to Algiers at UTC+1: 06:05:09Z gives 07:05:09, and 23:30 at +01:00 is 22:30Z and so 23:30
  // again. A time that does not parse prints as nothing.
  const std::vector<TimeCase> times = {
      {R"({"timezone":"Asia/Dubai"})", "2024-03-07T06:05:09Z", "10:05:09"},
      {R"({"name":"Centrale"})", "2024-03-07T06:05:09Z", "07:05:09"},
      {"null", "2024-03-07T23:30:00+01:00", "23:30:00"},
      {R"({"timezone":"Asia/Dubai"})", "not a time", ""},
  };
  for (const auto& t : times) {
    // The plant goes in without quotes, so that a case can pass an object or null; loadedAt is
    // quoted here.
    const DeliveryNoteData note(
        Json::parse(std::string(R"({"plant":)") + t.plant + R"(,"loadedAt":")" + t.loadedAt + "\"}"));
    EXPECT_EQ(app::hms(note.loadedAt(), note.timezone()), t.expected) << t.plant << " " << t.loadedAt;
  }
  EXPECT_EQ(app::hms(std::nullopt, "Africa/Algiers"), "");
}

TEST(PlantNoteTexts, PlantTitle) {
  // The title is the part after the last em dash, trimmed and put in capitals, accents included:
  // "A — B —  c " gives "C". If nothing is left, the default title stands in, just as for an empty
  // name. A plain hyphen does not split.
  const std::vector<std::pair<std::string, std::string>> cases = {{"Groupe — Centrale Est", "CENTRALE EST"},
                                                                  {"", "SARL TOLBRENN"},
                                                                  {"Centrale béton", "CENTRALE BÉTON"},
                                                                  {"A — B —  c ", "C"},
                                                                  {"Groupe — ", "SARL TOLBRENN"},
                                                                  {"Groupe - Est", "GROUPE - EST"}};
  for (const auto& [name, title] : cases) EXPECT_EQ(app::plantTitle(name), title) << name;
}

TEST(DeliveryNoteData, MembersAndTheirDefaults) {
  // An empty object is a valid note. Some missing members read as a dash or an empty text ready
  // for the page, others as an empty optional that the caller has to handle.
  const DeliveryNoteData empty(Json::parse("{}"));
  EXPECT_EQ(empty.number(), std::nullopt);
  EXPECT_EQ(empty.driver(), "—");
  EXPECT_EQ(empty.site(), "—");
  EXPECT_EQ(empty.customer(), "");
  EXPECT_EQ(empty.volume(), 0);
  EXPECT_EQ(empty.timezone(), "Africa/Algiers");
  EXPECT_EQ(empty.plantPhone(), std::nullopt);
  EXPECT_EQ(empty.notes(), std::nullopt);
  EXPECT_FALSE(empty.pumpRequired());
  // Absent members pass the shape check; only those present with the wrong kind fail it.
  EXPECT_NO_THROW(empty.checkShape());

  // Awkward but accepted input: padded texts, a number among the weights, a null mixId and a
  // numeric account reference.
  const DeliveryNoteData note(Json::parse(R"({"number":"BL-1","notes":"  à l'arrière  ","orderedM3":12,
      "weights":[{"label":"Ciment"},3,{"label":"Eau"}],"plant":{"phone":"  0550 12 ","timezone":"Asia/Dubai"},
      "departureAt":"2024-03-07T08:00:00+01:00","mixId":null,"vehicle":{"name":"Toupie 12 ","plate":"01234-116-16"},
      "customer":{"name":"Sarl Bâtir","accountRef":42}})"));
  EXPECT_EQ(note.number(), "BL-1");
  EXPECT_EQ(note.notes(), "à l'arrière");
  EXPECT_EQ(note.ordered(), 12);
  // The bare 3 among the weights is dropped, so callers get only objects.
  EXPECT_EQ(note.weights().size(), 2u);
  EXPECT_EQ(note.plantPhone(), "0550 12");
  EXPECT_EQ(note.timezone(), "Asia/Dubai");
  ASSERT_TRUE(note.departureAt());
  // 08:00 at +01:00 is 07:00 in UTC.
  EXPECT_EQ(note.departureAt()->format_iso8601(), "2024-03-07T07:00:00Z");
  EXPECT_EQ(note.mixId(), std::nullopt);
  EXPECT_EQ(note.truckNumber(), "12");
  EXPECT_EQ(note.vehiclePlate(), "01234-116-16");
  EXPECT_EQ(note.customerCode(), "42");
  EXPECT_EQ(note.customer(), "Sarl Bâtir");

  // The truck number is the run of digits that ends the name, so "T12b" has none. It stays text,
  // which keeps the zeros of "0012". legacyTruck is read when the vehicle is null or absent.
  const std::vector<std::pair<std::string, std::string>> trucks = {
      {R"({"vehicle":{"name":"Toupie"}})", ""},
      {R"({"vehicle":null,"legacyTruck":"Camion 7"})", "7"},
      {R"({"vehicle":{"name":"T12b"}})", ""},
      {R"({"legacyTruck":"Toupie 0012"})", "0012"}};
  for (const auto& [json, number] : trucks)
    EXPECT_EQ(DeliveryNoteData(Json::parse(json)).truckNumber(), number) << json;
}

TEST(DeliveryNoteData, ABrokenShapeFailsWithItsMember) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"vehicle":"Toupie 12"})", "delivery note: vehicle is not an object"},
      {R"({"order":[1]})", "delivery note: order is not an object"},
      {R"({"customer":7})", "delivery note: customer is not an object"},
      {R"({"plant":"Est"})", "delivery note: plant is not an object"},
      {R"({"mixId":5})", "delivery note: mixId is not text"},
      {R"({"driverId":{}})", "delivery note: driverId is not text"},
      {R"({"vehicleId":true})", "delivery note: vehicleId is not text"}};
  for (const auto& [json, message] : cases) {
    // The accessors would hide a wrong kind behind a default, so checkShape is what reports it.
    try {
      DeliveryNoteData(Json::parse(json)).checkShape();
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test too.
      ADD_FAILURE() << json << " was accepted";
    } catch (const fw::FormatError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}
