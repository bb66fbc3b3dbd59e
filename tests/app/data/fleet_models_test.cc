/*
 * Parses small JSON literals into the fleet value types and compares the results with expected
 * values, mostly through tables in which a row stands for one rule about uneven server data.
 * Members that are absent or of the wrong type are expected to end up as empty strings, nullopt or
 * empty lists, not as exceptions. The tests share no state. In the last one the steps build on
 * each other: the parsed driver list yields a roster by vehicle, and the roster, the list and a
 * parsed vehicle together yield the contact to show.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/fleet/device_info.h"
#include "data/fleet/driver.h"
#include "data/fleet/driver_invite_result.h"
#include "data/fleet/fleet_lists.h"
#include "data/fleet/truck_driver_contact.h"
#include "data/fleet/truck_label.h"
#include "data/fleet/vehicle_detail.h"
#include "data/fleet/vehicle_driver_ref.h"

using fw::Json;

// The label joins name and plate with a middle dot, uses whichever one is present, and turns to
// the fallback id only when both are blank.
TEST(TruckLabel, Table) {
  using O = std::optional<std::string>;
  struct Case {
    O name, plate;
    std::string fallback, label;
  };
  // Trimming comes before the comparison: " ABC-1" and "ABC-1 " count as equal and appear once.
  // The fallback is cut to eight characters, so "3f2a9c1e-77b0-4d" becomes "3f2a9c1e" while the
  // seven of "1234567" stay whole. The last row counts characters, not bytes: nine two-byte
  // letters shrink to eight, where a cut after eight bytes would leave four.
  const std::vector<Case> cases = {
      {"Mixer 7", "12345-116-16", "id", "Mixer 7 \u00B7 12345-116-16"},
      {"  Mixer 7 ", " 12345 ", "id", "Mixer 7 \u00B7 12345"},
      {"ABC-1", "ABC-1", "id", "ABC-1"},
      {" ABC-1", "ABC-1 ", "id", "ABC-1"},
      {"Mixer 7", std::nullopt, "id", "Mixer 7"},
      {"Mixer 7", "   ", "id", "Mixer 7"},
      {std::nullopt, "12345", "id", "12345"},
      {"", "12345", "id", "12345"},
      {std::nullopt, std::nullopt, "3f2a9c1e-77b0-4d", "3f2a9c1e"},
      {"  ", "", "12345678", "12345678"},
      {std::nullopt, std::nullopt, "1234567", "1234567"},
      {std::nullopt, std::nullopt, "", ""},
      {std::nullopt, std::nullopt, "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9", "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(app::truckLabel(c.name, c.plate, c.fallback), c.label);
  }
  // The fallback may be left out, and with nothing else to show the label is then empty.
  EXPECT_EQ(app::truckLabel(std::nullopt, std::nullopt), "");
}

TEST(ApiVehicle, ReadsEveryMemberAndNamesItself) {
  const auto v = app::ApiVehicle::fromJson(Json::parse(R"({
    "id": 17, "orgId": "o1", "name": "Mixer 7", "plate": "P-1", "code": " M7 ", "category": "",
    "make": "MAN", "model": null, "year": "2019", "color": "white", "notes": "  ",
    "capacityValue": "9.5", "capacityUnit": "m3", "rentalDayRate": 12000, "rentalVolumeRate": "x",
    "operationalStatus": "active", "driver": {"id": 4, "name": "Ali", "phone": " 0555 ", "photoUrl": "p.png"}
  })"));
  // A numeric id is turned into text, so ids compare as strings whichever way the server wrote
  // them.
  EXPECT_EQ(v.id, "17");
  // The input has only orgId, which stands in for organizationId.
  EXPECT_EQ(v.organizationId, "o1");
  EXPECT_EQ(v.name, "Mixer 7");
  EXPECT_EQ(v.plate, "P-1");
  EXPECT_EQ(v.code, "M7");
  // An empty string counts as no value for the optional members, as does the blank "notes" below.
  EXPECT_EQ(v.category, std::nullopt);
  EXPECT_EQ(v.make, "MAN");
  EXPECT_EQ(v.model, std::nullopt);
  // The year arrives as the text "2019" and is read as a number; the rental rate "x" further down
  // cannot be and becomes nullopt.
  EXPECT_EQ(v.year, 2019);
  EXPECT_EQ(v.notes, std::nullopt);
  EXPECT_EQ(v.capacityValue, 9.5);
  EXPECT_EQ(v.rentalDayRate, 12000.0);
  EXPECT_EQ(v.rentalVolumeRate, std::nullopt);
  EXPECT_EQ(v.operationalStatus, "active");
  ASSERT_TRUE(v.driver.has_value());
  // The reference holds id, name and trimmed phone; photoUrl is not part of it. The extra
  // parentheses are needed because the macro would otherwise split its arguments at the commas
  // inside the braces.
  EXPECT_EQ(*v.driver, (app::VehicleDriverRef{"4", "Ali", "0555"}));
  EXPECT_EQ(v.device, std::nullopt);
  EXPECT_EQ(v.displayName(), "Mixer 7 \u00B7 P-1");
}

// Values that are not objects at all, such as a list or a string, must parse to the same defaults
// as an empty object.
TEST(ApiVehicle, DefaultsForAnEmptyOrOddObject) {
  for (const char* text : {R"({})", R"([])", R"("vehicle")", R"({"id": null, "name": ["x"], "driver": "Ali"})"}) {
    SCOPED_TRACE(text);
    const auto v = app::ApiVehicle::fromJson(Json::parse(text));
    EXPECT_EQ(v.id, "");
    EXPECT_EQ(v.plate, "");
    EXPECT_EQ(v.driver, std::nullopt);
    EXPECT_EQ(v.year, std::nullopt);
    // Plate and id are both empty for these inputs, so the label has nothing to add to the name.
    EXPECT_EQ(v.displayName(), v.name);
  }
  // A null organizationId does not block orgId, but a real one wins over it.
  EXPECT_EQ(app::ApiVehicle::fromJson(Json::parse(R"({"organizationId": null, "orgId": "o2"})")).organizationId, "o2");
  EXPECT_EQ(app::ApiVehicle::fromJson(Json::parse(R"({"organizationId": "o1", "orgId": "o2"})")).organizationId, "o1");
  // Without name and plate the vehicle passes its id as the fallback, so "0123456789" shows as its
  // first eight characters.
  EXPECT_EQ(app::ApiVehicle::fromJson(Json::parse(R"({"id": "0123456789"})")).displayName(), "01234567");
}

TEST(ApiVehicle, YearAndCapacityRules) {
  struct Case {
    const char* object;
    std::optional<std::int64_t> year;
    std::optional<double> capacity;
  };
  // Whole numbers and their text form are accepted for the year. 2019.0 is refused because the
  // JSON parser stores it as floating point, and true is not read as 1. The capacity takes any
  // number, so the integer 8 becomes 8.0, while empty or wordy text gives nullopt.
  const std::vector<Case> cases = {
      {R"({"year": 2019, "capacityValue": 9.5})", 2019, 9.5},
      {R"({"year": "2019", "capacityValue": "9.5"})", 2019, 9.5},
      {R"({"year": 2019.0, "capacityValue": ""})", std::nullopt, std::nullopt},
      {R"({"year": "twenty", "capacityValue": "lots"})", std::nullopt, std::nullopt},
      {R"({"year": null, "capacityValue": null})", std::nullopt, std::nullopt},
      {R"({"year": true, "capacityValue": 8})", std::nullopt, 8.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const auto v = app::ApiVehicle::fromJson(Json::parse(c.object));
    EXPECT_EQ(v.year, c.year);
    EXPECT_EQ(v.capacityValue, c.capacity);
    // The detail type is run on the same object so that both readers keep to the same number
    // rules.
    const auto d = app::VehicleDetail::fromJson(Json::parse(c.object));
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.capacityValue, c.capacity);
  }
}

// What decides is whether the row has a deviceId key at all. Without it the nested device is taken
// as it stands; with it the flat value rules, and the nested object may only fill gaps when its id
// is the same.
TEST(DeviceInfo, NestedAndFlatFormsMerge) {
  using app::DeviceInfo;
  struct Case {
    const char* vehicle;
    std::optional<DeviceInfo> device;
  };
  // A deviceId that is empty, null or a number means no device, even beside a complete nested
  // object. With deviceId "d1" and a nested "d1", the flat "FLAT" beats "IMEI1", but an empty flat
  // identifier lets "IMEI1" through. With deviceId "d2" the nested "d1" describes another device,
  // so its identifier and its 7 are both dropped. The nested id, unlike the flat one, may be
  // numeric.
  const std::vector<Case> cases = {
      {R"({})", std::nullopt},
      {R"({"device": {"id": "d1", "identifier": "IMEI1", "traccarDeviceId": 7}})", DeviceInfo{"d1", "IMEI1", 7}},
      {R"({"device": {"id": 5, "traccarDeviceId": "12"}})", DeviceInfo{"5", "", 12}},
      {R"({"device": {"id": "d1", "traccarDeviceId": 7.0}})", DeviceInfo{"d1", "", std::nullopt}},
      {R"({"device": "d1"})", std::nullopt},
      {R"({"deviceId": "", "device": {"id": "d1", "identifier": "IMEI1", "traccarDeviceId": 7}})", std::nullopt},
      {R"({"deviceId": null, "device": {"id": "d1"}})", std::nullopt},
      {R"({"deviceId": 5, "device": {"id": "5"}})", std::nullopt},
      {R"({"deviceId": "d1", "device": {"id": "d1", "identifier": "IMEI1", "traccarDeviceId": "7"}})",
       DeviceInfo{"d1", "IMEI1", 7}},
      {R"({"deviceId": "d1", "deviceIdentifier": "FLAT", "device": {"id": "d1", "identifier": "IMEI1"}})",
       DeviceInfo{"d1", "FLAT", std::nullopt}},
      {R"({"deviceId": "d1", "deviceIdentifier": "", "device": {"id": "d1", "identifier": "IMEI1"}})",
       DeviceInfo{"d1", "IMEI1", std::nullopt}},
      {R"({"deviceId": "d2", "device": {"id": "d1", "identifier": "IMEI1", "traccarDeviceId": 7}})",
       DeviceInfo{"d2", "", std::nullopt}},
      {R"({"deviceId": "d2", "deviceIdentifier": "IMEI2"})", DeviceInfo{"d2", "IMEI2", std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vehicle);
    EXPECT_EQ(DeviceInfo::ofVehicleRow(Json::parse(c.vehicle)), c.device);
    // The vehicle parser must reach the same device from the whole row.
    EXPECT_EQ(app::ApiVehicle::fromJson(Json::parse(c.vehicle)).device, c.device);
  }
}

TEST(VehicleDriverRef, OnlyObjectsWithAnId) {
  using app::VehicleDriverRef;
  struct Case {
    const char* value;
    std::optional<VehicleDriverRef> ref;
  };
  // Without a non-empty id there is no reference, whatever else is known. A numeric phone is kept
  // as text here, whereas Driver below drops one.
  const std::vector<Case> cases = {
      {R"({"id": "d1", "name": "Ali", "phone": "0555"})", VehicleDriverRef{"d1", "Ali", "0555"}},
      {R"({"id": 9, "phone": "  "})", VehicleDriverRef{"9", "", std::nullopt}},
      {R"({"id": 9, "phone": 555})", VehicleDriverRef{"9", "", "555"}},
      {R"({"id": "", "name": "Ali"})", std::nullopt},
      {R"({"name": "Ali"})", std::nullopt},
      {R"("d1")", std::nullopt},
      {R"(null)", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(VehicleDriverRef::tryParse(Json::parse(c.value)), c.ref);
  }
}

TEST(VehicleDetail, BlankPlateIsNone) {
  const auto d = app::VehicleDetail::fromJson(Json::parse(R"({"id": "v1", "name": "", "plate": "  "})"));
  EXPECT_EQ(d.plate, std::nullopt);
  EXPECT_EQ(d.displayName(), "v1");
  const auto v = app::ApiVehicle::fromJson(Json::parse(R"({"id": "v1", "name": "", "plate": "  "})"));
  // ApiVehicle keeps the blank plate as received while VehicleDetail turns it into nullopt. Both
  // labels still fall back to the id, because the label ignores blank text.
  EXPECT_EQ(v.plate, "  ");
  EXPECT_EQ(v.displayName(), "v1");
}

TEST(Driver, MembersTable) {
  struct Case {
    const char* object;
    std::optional<std::string> phone, userId, accountEmail;
  };
  // The nested user.email is consulted only when the accountEmail key is absent. A null or a 7
  // under that key already ends the search with nullopt. Numbers are not converted for phone and
  // userId, though they are for the driver's id.
  const std::vector<Case> cases = {
      {R"({"phone": " 0555 12 ", "userId": "u1", "accountEmail": "a@x.dz"})", "0555 12", "u1", "a@x.dz"},
      {R"({"phone": "   "})", std::nullopt, std::nullopt, std::nullopt},
      {R"({"phone": 555123, "userId": 12})", std::nullopt, std::nullopt, std::nullopt},
      {R"({"accountEmail": null, "user": {"email": "u@x.dz"}})", std::nullopt, std::nullopt, std::nullopt},
      {R"({"user": {"email": "u@x.dz"}})", std::nullopt, std::nullopt, "u@x.dz"},
      {R"({"user": {"email": 5}})", std::nullopt, std::nullopt, std::nullopt},
      {R"({"user": "u@x.dz"})", std::nullopt, std::nullopt, std::nullopt},
      {R"({"accountEmail": 7, "user": {"email": "u@x.dz"}})", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const auto d = app::Driver::fromJson(Json::parse(c.object));
    EXPECT_EQ(d.phone, c.phone);
    EXPECT_EQ(d.userId, c.userId);
    EXPECT_EQ(d.accountEmail, c.accountEmail);
  }
}

TEST(Driver, VehiclesAndRoundTrip) {
  const auto d = app::Driver::fromJson(Json::parse(R"({
    "id": 3, "organizationId": "o1", "name": "Ali", "phone": "0555", "userId": "u1",
    "accountEmail": "a@x.dz",
    "vehicles": [{"id": "v1", "name": "Mixer", "plate": "P1"}, "v2", {"id": 9, "plate": 42}]
  })"));
  // The bare string "v2" is skipped, not read as an id, which leaves two of three entries. The
  // numeric plate 42 becomes nullopt.
  ASSERT_EQ(d.vehicles.size(), 2u);
  EXPECT_EQ(d.vehicles[0], (app::DriverVehicle{"v1", "Mixer", "P1"}));
  EXPECT_EQ(d.vehicles[1], (app::DriverVehicle{"9", "", std::nullopt}));

  const Json written = d.toJson();
  // Comparing the dumped text pins the key order too. The account email is written under user,
  // where reading finds it again because no accountEmail key is written.
  EXPECT_EQ(written.dump(),
            R"({"id":"3","organizationId":"o1","name":"Ali","phone":"0555","userId":"u1","user":{"email":"a@x.dz"},)"
            R"("vehicles":[{"id":"v1","name":"Mixer","plate":"P1"},{"id":"9","name":"","plate":null}]})");
  EXPECT_EQ(app::Driver::fromJson(written), d);

  const auto bare = app::Driver::fromJson(Json::parse(R"({"id": "d", "name": "N", "vehicles": {"id": "v1"}})"));
  EXPECT_TRUE(bare.vehicles.empty());
  // Absent phone, userId and email leave no key behind, whereas a vehicle without a plate is
  // written with an explicit null.
  EXPECT_EQ(bare.toJson().dump(), R"({"id":"d","organizationId":"","name":"N","vehicles":[]})");
  EXPECT_EQ(app::Driver::fromJson(bare.toJson()), bare);
}

// The text "true" and the number 1 both read as false.
TEST(DriverInviteResult, OnlyJsonTrueCounts) {
  EXPECT_EQ(app::DriverInviteResult::fromJson(Json::parse(R"({"accountCreated": true, "setupEmailQueued": "true"})")),
            (app::DriverInviteResult{true, false}));
  EXPECT_EQ(app::DriverInviteResult::fromJson(Json::parse(R"({"accountCreated": 1, "setupEmailQueued": true})")),
            (app::DriverInviteResult{false, true}));
}

TEST(FleetLists, ReplyShapes) {
  struct Case {
    const char* reply;
    std::vector<std::string> vehicleIds, driverIds;
  };
  // A reply may be a bare list or an object holding the list under its own name, "data" or
  // "items". A null under its own name lets the search go on to "data", but any other non-list
  // value there ends it with an empty result. Entries that are not objects are skipped.
  const std::vector<Case> cases = {
      {R"([{"id": "a"}, 1, {"id": "b"}])", {"a", "b"}, {"a", "b"}},
      {R"({"vehicles": [{"id": "v"}], "drivers": [{"id": "d"}]})", {"v"}, {"d"}},
      {R"({"data": [{"id": "x"}]})", {"x"}, {"x"}},
      {R"({"items": [{"id": "y"}]})", {"y"}, {"y"}},
      {R"({"vehicles": {"id": "v"}, "drivers": "no", "data": [{"id": "x"}]})", {}, {}},
      {R"({"vehicles": null, "drivers": null, "data": [{"id": "x"}]})", {"x"}, {"x"}},
      {R"("vehicles")", {}, {}},
      {R"(null)", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    std::vector<std::string> vehicleIds, driverIds;
    for (const auto& v : app::parseVehicles(Json::parse(c.reply))) vehicleIds.push_back(v.id);
    for (const auto& d : app::parseDrivers(Json::parse(c.reply))) driverIds.push_back(d.id);
    EXPECT_EQ(vehicleIds, c.vehicleIds);
    EXPECT_EQ(driverIds, c.driverIds);
  }
}

TEST(TruckDriverContact, CombinesVehicleRefAndRoster) {
  // Both drivers list v2, which makes the order of this list matter for the roster.
  const auto drivers = app::parseDrivers(Json::parse(R"([
    {"id": "d1", "name": "First", "phone": "0551", "userId": "u1", "vehicles": [{"id": "v1"}, {"id": "v2"}]},
    {"id": "d2", "name": "Second", "phone": "0552", "userId": "u2", "vehicles": [{"id": "v2"}, {"id": "v3"}]}
  ])"));
  const auto roster = app::rosterByVehicle(drivers);
  ASSERT_EQ(roster.size(), 3u);
  EXPECT_EQ(roster.at("v2").id, "d1");  // the first driver in the list keeps the vehicle
  EXPECT_EQ(roster.at("v3").id, "d2");

  struct Case {
    const char* name;
    const char* vehicle;
    // This is a user id, matched against a driver's userId and not against the driver's id.
    std::optional<std::string> me;
    app::TruckDriverContact contact;
  };
  // The vehicle's own reference comes first for name and phone, and the roster fills what it
  // lacks: d9 has no phone, so v3 shows "Own" with the roster's 0552. When the driver is the
  // current user, the phone is blanked and the name stays. Vehicle v9 is not in the roster, so its
  // d1 is looked up in the driver list to find u1; d7 is not found there, and its phone stays.
  const std::vector<Case> cases = {
      {"roster only", R"({"id": "v3"})", std::nullopt, {"Second", "0552"}},
      {"first driver wins", R"({"id": "v2"})", std::nullopt, {"First", "0551"}},
      {"own ref without phone", R"({"id": "v3", "driver": {"id": "d9", "name": " Own "}})", std::nullopt, {"Own", "0552"}},
      {"own ref complete", R"({"id": "v3", "driver": {"id": "d2", "name": "Own", "phone": "0777"}})", std::nullopt,
       {"Own", "0777"}},
      {"nothing known", R"({"id": "v9"})", std::nullopt, {"", ""}},
      {"the driver is me", R"({"id": "v3"})", "u2", {"Second", ""}},
      {"someone else is me", R"({"id": "v3"})", "u1", {"Second", "0552"}},
      {"own ref id is me", R"({"id": "v9", "driver": {"id": "d1", "name": "Own", "phone": "0777"}})", "u1",
       {"Own", ""}},
      {"unknown ref id", R"({"id": "v9", "driver": {"id": "d7", "name": "Own", "phone": "0777"}})", "u1",
       {"Own", "0777"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto vehicle = app::ApiVehicle::fromJson(Json::parse(c.vehicle));
    EXPECT_EQ(app::truckDriverContact(vehicle, roster, drivers, c.me), c.contact);
  }
}
