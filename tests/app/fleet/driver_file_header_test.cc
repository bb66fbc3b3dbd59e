// Who a driver file's header shows, the truck he is on and his avatar's letter.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "components/avatar_identity.h"
#include "data/fleet/api_vehicle.h"
#include "features/fleet/driver_file_header.h"

using fw::Json;

namespace {

// The default is an empty array, not a missing member, so the record says that the driver has no
// vehicle.
app::Driver headerDriver(const std::string& id, const std::string& name, Json vehicles = Json::array()) {
  return app::Driver::fromJson(Json{{"id", id}, {"name", name}, {"phone", "+213550123456"}, {"vehicles", vehicles}});
}

// The id is worked into the name and plate, "v2" giving "Mixer v2" and "16-v2", so an expected
// label tells which vehicle was picked. The driver part has the same name and phone whatever his
// id is.
app::ApiVehicle drivenVehicle(const std::string& id, const std::string& driverId) {
  return app::ApiVehicle::fromJson(Json{{"id", id},
                                        {"name", "Mixer " + id},
                                        {"plate", "16-" + id},
                                        {"organizationId", "org-1"},
                                        {"driver", {{"id", driverId}, {"name", "Karim"}, {"phone", "0661"}}}});
}

}  // namespace

// The sources are tried in order: the driver's own record, the list of drivers, then the driver
// named inside a vehicle. Each gives him a different name here, so the name shown reveals which
// source was used.
TEST(DriverFileHeader, TheDriverComesFromTheFirstSourceThatNamesHim) {
  // The wanted driver is second in this list, and second among the vehicles too, so code that took
  // the first entry without comparing ids would fail.
  const std::vector<app::Driver> drivers = {headerDriver("d2", "Other"), headerDriver("d1", "Listed")};
  const std::vector<app::ApiVehicle> vehicles = {drivenVehicle("v1", "d9"), drivenVehicle("v2", "d1"),
                                                 drivenVehicle("v3", "d1")};
  struct Case {
    const char* name;
    std::optional<app::Driver> detail;
    std::vector<app::Driver> drivers;
    std::vector<app::ApiVehicle> vehicles;
    std::optional<std::string> shown;
  };
  const std::vector<Case> cases = {
      {"the record", headerDriver("d1", "Record"), drivers, vehicles, "Record"},
      {"the list when the record failed", std::nullopt, drivers, vehicles, "Listed"},
      {"a vehicle when both failed", std::nullopt, {}, vehicles, "Karim"},
      {"nobody names him", std::nullopt, {headerDriver("d2", "Other")}, {drivenVehicle("v1", "d9")}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shown = app::resolveFileDriver("d1", c.detail, c.drivers, c.vehicles);
    // Asserted before the names are compared, so the expected name is read only in cases that have
    // one.
    ASSERT_EQ(shown.has_value(), c.shown.has_value());
    if (shown) EXPECT_EQ(shown->name, *c.shown);
  }
  // A driver built from a vehicle takes his id, name and phone from its driver part, but the
  // organisation from the vehicle itself. His vehicles stay empty although v2 and v3 both name
  // him.
  const auto made = app::resolveFileDriver("d1", std::nullopt, {}, vehicles);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->id, "d1");
  EXPECT_EQ(made->phone, "0661");
  EXPECT_EQ(made->organizationId, "org-1");
  EXPECT_TRUE(made->vehicles.empty());
}

// The record's first vehicle wins over the vehicle list; the list serves when the record is absent
// or its first vehicle has no id to link to.
TEST(DriverFileHeader, TheCurrentTruck) {
  const std::vector<app::ApiVehicle> vehicles = {drivenVehicle("v1", "d9"), drivenVehicle("v2", "d1")};
  struct Case {
    const char* name;
    std::optional<app::Driver> driver;
    std::vector<app::ApiVehicle> vehicles;
    std::optional<app::FileTruck> truck;
  };
  // The label joins name and plate, as in "Pump · 31-7". In the first case the list would have
  // given v2, so v7 proves that the record comes first. In the last, a truck driven by d9 must not
  // be shown for d1.
  const std::vector<Case> cases = {
      {"the record's first vehicle",
       headerDriver("d1", "A", Json::array({{{"id", "v7"}, {"name", "Pump"}, {"plate", "31-7"}}, {{"id", "v8"}}})),
       vehicles, app::FileTruck{"v7", "Pump \u00B7 31-7"}},
      {"a first vehicle without id falls to the list", headerDriver("d1", "A", Json::array({{{"name", "Pump"}}})),
       vehicles, app::FileTruck{"v2", "Mixer v2 \u00B7 16-v2"}},
      {"no record", std::nullopt, vehicles, app::FileTruck{"v2", "Mixer v2 \u00B7 16-v2"}},
      {"no vehicle names him", headerDriver("d1", "A"), {drivenVehicle("v1", "d9")}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::currentTruckOf("d1", c.driver, c.vehicles), c.truck);
  }
}

TEST(DriverFileHeader, TheAvatarShowsTheFirstWholeCharacter) {
  struct Case {
    const char* name;
    const char* letter;
  };
  // Leading blanks are skipped and the letter is put in upper case. An "e" followed by the
  // combining accent U+0301 stays one character and becomes "E" with its accent, and the Arabic
  // letter keeps its vowel mark, so cutting at the first byte or code point would fail. A blank or
  // empty name gives "?".
  for (const Case& c : {Case{" \u00E9mile Dupont", "\u00C9"}, Case{"e\u0301mile", "E\u0301"},
                        Case{"\u0639\u064E\u0644\u064A", "\u0639\u064E"}, Case{"  ", "?"}, Case{"", "?"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::avatarLetter(std::string(c.name)), c.letter);
  }
  // A name that is absent altogether is treated like a blank one.
  EXPECT_EQ(app::avatarLetter(std::nullopt), "?");
}
