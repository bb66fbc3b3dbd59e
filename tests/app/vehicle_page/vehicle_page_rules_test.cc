// The vehicle page's rules read without a window: distances, coordinates, dinars and
// capacities under a French locale, alarm codes for people, the telemetry tile's lines,
// the live, identity and rate rows, and the tracker's installation.
#include <gtest/gtest.h>
#include <support/bidi_marks.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "data/gps/gps_installation.h"
#include "data/vehicle_page/tracker_installation.h"
#include "features/fleet/vehicle_page/vehicle_page_texts.h"
#include "support/locale_guard.h"

using fw::Json;

namespace {

// Wraps the text in a left-to-right isolate and its closing mark, the form expected for
// coordinates and times so that they keep their order inside Arabic text.
std::string ltr(const std::string& text) { return "\u2066" + text + "\u2069"; }

app::VehicleLocation rulesLocation(const char* json) { return app::VehicleLocation::fromJson(Json::parse(json)); }

// Keeps the rows' order and compares key and value only, so a row out of place fails as surely as
// a wrong value.
std::vector<std::pair<std::string, std::string>> valuesOf(const std::vector<app::VehicleStatText>& rows) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& row : rows) values.emplace_back(row.key, row.value);
  return values;
}

using Line = app::TelemetryLine;
// The last member is the list of pills, which only a pills line fills.
Line headingLine(const std::string& text) { return {Line::Kind::heading, text, "", {}}; }
Line valueLine(const std::string& label, const std::string& value) { return {Line::Kind::line, label, value, {}}; }

}  // namespace

TEST(VehiclePageNumbers, DistancesCoordinatesDinarsAndCapacitiesIgnoreTheLocale) {
  // French writes a decimal comma, so a formatter that followed the process locale would give
  // "12,3 km" where "12.3 km" is expected below.
  testsupport::LocaleGuard french("fr_FR.UTF-8");
  EXPECT_EQ(app::vehicleGapText(1000, "en"), "1 km");
  // The unit is chosen on the rounded metres: 999.4 rounds to 999 and stays in metres, while 999.6
  // rounds to 1000 and must read "1 km", not "1000 m". Kilometres keep one decimal, dropped when
  // whole: 12345 m is 12.345 km, shown as 12.3.
  EXPECT_EQ(app::vehicleGapText(999.4, "en"), "999 m");
  EXPECT_EQ(app::vehicleGapText(999.6, "en"), "1 km");
  EXPECT_EQ(app::vehicleGapText(200, "en"), "200 m");
  EXPECT_EQ(app::vehicleGapText(12345, "en"), "12.3 km");
  // A distance that is not a number must still give a readable text, and it comes out in
  // kilometres.
  EXPECT_EQ(app::vehicleGapText(std::numeric_limits<double>::quiet_NaN(), "en"), "NaN km");

  // Always five decimals, padded or rounded: 3.0588 becomes 3.05880 and -122.419416 becomes
  // -122.41942.
  EXPECT_EQ(app::vehicleCoordsText(36.75381234, 3.0588), ltr("36.75381, 3.05880"));
  EXPECT_EQ(app::vehicleCoordsText(-0.5, -122.419416), ltr("-0.50000, -122.41942"));

  // Whole amounts have no decimals and others have two. The comma and the narrow no-break space
  // between thousands stay even in English. Without an amount, the caller's own fallback text
  // comes back.
  EXPECT_EQ(app::vehicleDinarsText(12.0, "n/a", "en"), "12 DA");
  EXPECT_EQ(app::vehicleDinarsText(12.5, "n/a", "en"), "12,50 DA");
  EXPECT_EQ(app::vehicleDinarsText(1500.75, "n/a", "en"), "1\u202F500,75 DA");
  EXPECT_EQ(app::vehicleDinarsText(std::nullopt, "n/a", "en"), "n/a");

  EXPECT_EQ(app::vehicleCapacityText(12, std::string("m³"), "en"), "12 m³");
  EXPECT_EQ(app::vehicleCapacityText(12.5, std::string("m³"), "en"), "12.5 m³");
  // 12.25 is an exact tie in binary and must go up to 12.3; rounding ties to even, as printf
  // commonly does, would give 12.2.
  EXPECT_EQ(app::vehicleCapacityText(12.25, std::string("t"), "en"), "12.3 t");
  EXPECT_EQ(app::vehicleCapacityText(12, std::nullopt, "en"), "12");
  // A unit of blanks counts as no unit, so no trailing space is left.
  EXPECT_EQ(app::vehicleCapacityText(12, std::string(" "), "en"), "12");
}

// The desktop's locale changes nothing; the application's language chooses the decimal
// mark, the units' names and, in Arabic, keeps each unit after its number.
TEST(VehiclePageNumbers, EachLanguageWritesItsDecimalMarkUnitsAndDinars) {
  // The Arabic texts are expected between these two marks, which keep number and unit together as
  // one run.
  const std::string& F = testsupport::kFirstStrongIsolate;
  const std::string& P = testsupport::kPopIsolate;
  struct Row {
    std::string language, gap, capacity, whole, notANumber, dinars, speed, odometer;
  };
  // The speed rounds to a whole number, 42.6 to 43, and 123456 m is 123.456 km, shown with one
  // decimal as 123.5.
  const auto location = rulesLocation(R"({"latitude": 36.7, "longitude": 3.1, "speed": 42.6,
      "telemetry": {"totalDistanceM": 123456}})");
  // "NaN" is not translated, only its unit is. Dinars are grouped alike in the three languages,
  // and only the currency's sign changes in Arabic.
  for (const Row& row : {
           Row{"fr", "12,3 km", "12,5 m³", "9 m³", "NaN km", "71\u202F400 DA", "43 km/h", "123,5 km"},
           Row{"ar", F + "12.3 كم" + P, F + "12.5 م³" + P, F + "9 م³" + P, F + "NaN كم" + P, F + "71\u202F400 دج" + P,
               F + "43 كم/سا" + P, F + "123.5 كم" + P},
           Row{"en", "12.3 km", "12.5 m³", "9 m³", "NaN km", "71\u202F400 DA", "43 km/h", "123.5 km"},
       }) {
    SCOPED_TRACE(row.language);
    EXPECT_EQ(app::vehicleGapText(12345, row.language), row.gap);
    EXPECT_EQ(app::vehicleCapacityText(12.5, std::string("m³"), row.language), row.capacity);
    EXPECT_EQ(app::vehicleCapacityText(9, std::string("m³"), row.language), row.whole);
    EXPECT_EQ(app::vehicleGapText(std::numeric_limits<double>::quiet_NaN(), row.language), row.notANumber);
    EXPECT_EQ(app::vehicleDinarsText(71400, "n/a", row.language), row.dinars);
    const auto live = app::vehicleLiveRows(location, row.language);
    // Rows are picked by position: 0 is the speed and 5 the odometer, the order that the
    // LiveValues test fixes. A new row before either one shifts these indexes.
    EXPECT_EQ(live[0].value, row.speed);
    EXPECT_EQ(live[5].value, row.odometer);
  }
}

TEST(VehiclePageTexts, FixTimes) {
  // An empty time gives a dash. Algiers is one hour ahead of UTC, so 10:00Z reads 11:00. A text
  // that is no time is shown as it came, still isolated, rather than dropped.
  EXPECT_EQ(app::vehicleFixTimeText("", "Africa/Algiers", "en"), "\u2014");
  EXPECT_EQ(app::vehicleFixTimeText("2026-05-01T10:00:00Z", "Africa/Algiers", "fr"), ltr("2026-05-01 11:00"));
  EXPECT_EQ(app::vehicleFixTimeText("last tuesday", "Africa/Algiers", "en"), ltr("last tuesday"));
}

TEST(VehiclePageTexts, AlarmCodesForPeople) {
  // Every capital after the first letter opens a new word, hence "S O S". An underscore does not
  // split words, and a leading digit stays as it is. The accented first letter takes two bytes in
  // UTF-8, so raising only the first byte would break it.
  const std::pair<const char*, const char*> cases[] = {
      {"lowBattery", "Low Battery"},
      {"SOS", "S O S"},
      {"sos", "Sos"},
      {"powerCut", "Power Cut"},
      {"door_2Open", "Door_2 Open"},
      {"9volt", "9volt"},
      {"éclairageFaible", "Éclairage Faible"},
      {"", ""},
  };
  for (const auto& [code, shown] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(app::humanizeTelemetryCode(code), shown);
  }
}

TEST(VehiclePageTelemetry, WhenTheTileShowsAndWhatItHolds) {
  // Neither a missing telemetry object nor one holding just a null and an empty list makes the
  // tile show.
  EXPECT_FALSE(app::telemetryTexts(rulesLocation(R"({"latitude": 36.7})"), "en").shown);
  EXPECT_FALSE(app::telemetryTexts(rulesLocation(R"({"telemetry": {"ignition": null, "alarms": []}})"), "en").shown);

  // The clock note is enough to show the tile by itself.
  const auto clock = app::telemetryTexts(rulesLocation(R"({"telemetry": {"tzShifted": true}})"), "en");
  EXPECT_TRUE(clock.shown);
  EXPECT_EQ(clock.lines, std::vector<Line>{headingLine("Clock adjusted from Beijing time")});

  // Flags alone make the tile, but they are listed only under a status word.
  const auto flags = app::telemetryTexts(rulesLocation(R"({"telemetry": {"ignition": true, "west": false}})"), "en");
  EXPECT_TRUE(flags.shown);
  EXPECT_TRUE(flags.lines.empty());

  // The unmapped bits are taken from the lists and not worked out from the words: status 3 has
  // bits 0 and 1 set, yet the list says 9 and 9 is what shows.
  const auto full = app::telemetryTexts(rulesLocation(R"({"telemetry": {
      "alarm": 66, "alarms": ["lowBattery", "SOS"], "alarmBits": [1, 6],
      "status": 3, "west": false, "positioned": true, "ignition": true, "doorsOpen": [2, 3], "statusBits": [9],
      "extras": [{"id": 5, "hex": "0A"}, {"id": 255, "hex": ""}, {"id": 4096, "hex": "FFFF"}]}})"),
                                        "en");
  ASSERT_TRUE(full.shown);
  // The order is the tile's own, not the JSON's: "west" comes first in the object but after the
  // fix and the ignition here. Flags that are absent get no line. The ids of the extras are
  // written in hexadecimal with at least two digits, so 5 is 0x05, 255 is 0xFF and 4096 is 0x1000,
  // and an empty payload reads "None".
  const std::vector<Line> expected = {
      headingLine("Alarms"),
      {Line::Kind::pills, "", "", {"Low Battery", "S O S"}},
      valueLine("Alarm word", "66"),
      valueLine("Unmapped bits", "1, 6"),
      headingLine("Device status"),
      valueLine("GPS fix", "Yes"),
      valueLine("Ignition (ACC)", "Yes"),
      valueLine("Western longitude", "No"),
      valueLine("Doors open", "2, 3"),
      valueLine("Status word", "3"),
      valueLine("Unmapped bits", "9"),
      headingLine("Raw device extras"),
      valueLine("0x05", "0A"),
      valueLine("0xFF", "None"),
      valueLine("0x1000", "FFFF"),
  };
  EXPECT_EQ(full.lines, expected);

  // Zero is a value and not an absence: both words keep their heading and their line, and an alarm
  // word of 0 adds the line saying that no alarm is active.
  const auto quiet = app::telemetryTexts(rulesLocation(R"({"telemetry": {"alarm": 0, "status": 0}})"), "fr");
  const std::vector<Line> quietLines = {headingLine("Alarmes"), valueLine("Aucune alarme active", ""),
                                        valueLine("Mot d’alarme", "0"), headingLine("État du boîtier"),
                                        valueLine("Mot d’état", "0")};
  EXPECT_EQ(quiet.lines, quietLines);
}

TEST(VehiclePageRows, LiveValues) {
  testsupport::LocaleGuard french("fr_FR.UTF-8");
  // Without any position all six rows remain. Speed and GPS show a dash, the others say that they
  // are not available.
  const std::vector<std::pair<std::string, std::string>> none = {
      {"detSpeed", "\u2014"}, {"detEngine", "Not available"},  {"detPower", "Not available"},
      {"detGps", "\u2014"},   {"detBattery", "Not available"}, {"odometer", "Not available"}};
  EXPECT_EQ(valuesOf(app::vehicleLiveRows(std::nullopt, "en")), none);

  // An ignition of false must read "OFF", distinct from the absent one above. The battery rounds
  // to a whole percent, 87.5 to 88.
  const auto full = rulesLocation(R"({"latitude": 36.7, "longitude": 3.1, "speed": 42.6, "telemetry": {
      "ignition": false, "charging": true, "batteryLevel": 87.5, "satellites": 9, "totalDistanceM": 123456}})");
  const std::vector<std::pair<std::string, std::string>> shown = {{"detSpeed", "43 km/h"},  {"detEngine", "OFF"},
                                                                  {"detPower", "Charging"}, {"detGps", "9 Satellites"},
                                                                  {"detBattery", "88%"},    {"odometer", "123.5 km"}};
  EXPECT_EQ(valuesOf(app::vehicleLiveRows(full, "en")), shown);

  // Without a satellite count the GPS row tells the position's state.
  struct Case {
    const char* json;
    const char* gps;
  };
  // Either sign of an old position, stale true or valid false, gives the same words. Zero for both
  // coordinates counts as no position and gives the dash.
  for (const Case& c : {Case{R"({"latitude": 36.7, "longitude": 3.1})", "Good (±8 m)"},
                        Case{R"({"latitude": 36.7, "longitude": 3.1, "stale": true})", "Stale — last known"},
                        Case{R"({"latitude": 36.7, "longitude": 3.1, "valid": false})", "Stale — last known"},
                        Case{R"({"latitude": 0, "longitude": 0})", "\u2014"}}) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(app::vehicleLiveRows(rulesLocation(c.json), "en")[3].value, c.gps);
  }
}

TEST(VehiclePageRows, IdentityAndRates) {
  testsupport::LocaleGuard french("fr_FR.UTF-8");
  // Only an id and a name: each row must still be there with its fallback text, so the cards keep
  // their shape.
  const auto bare = app::ApiVehicle::fromJson(Json::parse(R"({"id": "v1", "name": "Unit 3"})"));
  const std::vector<std::pair<std::string, std::string>> bareIdentity = {{"vehTypeLabel", "Unclassified vehicle"},
                                                                         {"detCategory", "Not available"},
                                                                         {"detCapacity", "Not available"},
                                                                         {"detStatus", "Not available"}};
  EXPECT_EQ(valuesOf(app::vehicleIdentityRows(bare, "en")), bareIdentity);
  const std::vector<std::pair<std::string, std::string>> bareRates = {{"vehFieldRentalDayRate", "Not available"},
                                                                      {"vehFieldRentalVolumeRate", "Not available"}};
  EXPECT_EQ(valuesOf(app::vehicleRateRows(bare, "en")), bareRates);

  const auto mixer = app::ApiVehicle::fromJson(Json::parse(R"({"id": "v2", "name": "Toupie 7", "category": "mixer",
      "capacityValue": 8.5, "capacityUnit": "m³", "operationalStatus": "active",
      "rentalDayRate": 25000, "rentalVolumeRate": 1250.5})"));
  const auto identity = valuesOf(app::vehicleIdentityRows(mixer, "fr"));
  // The first row has the category's French name and the second the category as the server sent
  // it.
  EXPECT_EQ(identity[0].second, "Camion malaxeur");
  EXPECT_EQ(identity[1].second, "mixer");
  EXPECT_EQ(identity[2].second, "8,5 m³");
  // Only checks that a status is found; its wording is not fixed here.
  EXPECT_NE(identity[3].second, "Non disponible");
  // The same rule as for dinars above: 25000 is whole and has no decimals, 1250.5 gets two.
  const std::vector<std::pair<std::string, std::string>> rates = {{"vehFieldRentalDayRate", "25\u202F000 DA"},
                                                                  {"vehFieldRentalVolumeRate", "1\u202F250,50 DA"}};
  EXPECT_EQ(valuesOf(app::vehicleRateRows(mixer, "fr")), rates);
}

TEST(TrackerInstallation, TheTrucksLatestInstallation) {
  // An empty string stands for a vehicle or device that the installation does not name.
  auto installation = [](const char* id, const char* vehicleId, const char* deviceId, const char* updatedAt) {
    app::GpsInstallation i;
    i.id = id;
    i.vehicleId = vehicleId;
    i.deviceId = deviceId;
    i.updatedAt = updatedAt;
    return i;
  };
  // The three trucks share the id "v1" and differ in the device alone: one named, none at all, and
  // one with a blank id.
  const auto truck = app::ApiVehicle::fromJson(Json::parse(R"({"id": "v1", "device": {"id": "dev9"}})"));
  const auto bare = app::ApiVehicle::fromJson(Json::parse(R"({"id": "v1"})"));
  const auto blankDevice = app::ApiVehicle::fromJson(Json::parse(R"({"id": "v1", "device": {"id": ""}})"));
  struct Case {
    const char* name;
    std::vector<app::GpsInstallation> list;
    // Points at one of the trucks above, which have to outlive the table.
    const app::ApiVehicle* vehicle;
    std::optional<std::string> found;
  };
  // The latest is the greatest updatedAt, compared as text. An equal text does not replace the one
  // already found, so the first listed wins. A match by device ranks with a match by vehicle: "a"
  // names no vehicle but has "dev9", and its March date beats the January one of "b". A blank
  // device id on both sides must not match, or every installation without a device would belong to
  // such a truck.
  const std::vector<Case> cases = {
      {"none", {}, &truck, std::nullopt},
      {"another truck's", {installation("a", "v2", "dev2", "2026-01-01")}, &truck, std::nullopt},
      {"two of the truck: the later text",
       {installation("a", "v1", "", "2026-01-01T10:00:00Z"), installation("b", "v1", "", "2026-02-01T09:00:00Z")},
       &truck,
       "b"},
      {"equal texts: the first listed",
       {installation("a", "v1", "", "2026-01-01"), installation("b", "v1", "", "2026-01-01")},
       &truck,
       "a"},
      {"by the device id",
       {installation("a", "", "dev9", "2026-03-01"), installation("b", "v1", "", "2026-01-01")},
       &truck,
       "a"},
      {"no device: the device id does not count", {installation("a", "", "dev9", "2026-03-01")}, &bare, std::nullopt},
      {"a blank device id matches nothing", {installation("a", "", "", "2026-03-01")}, &blankDevice, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = app::installationOf(c.list, *c.vehicle);
    // Comparing optional ids lets one check cover both the installation found and none found.
    EXPECT_EQ(found ? std::optional<std::string>(found->id) : std::nullopt, c.found);
  }
}
