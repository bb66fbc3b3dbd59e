// The vehicle edit sheet's rules without a window: numbers as the fields show them under
// a French locale, the checks of Save, and which fields an edit sends.
#include <gtest/gtest.h>

#include "features/fleet/vehicle_page/vehicle_edit_fields.h"
#include "support/locale_guard.h"

using app::vehicle_edit::Input;

namespace {

// Code, make, notes and the volume rate stay unset, so the cases can show both what clearing a
// stored value sends and what filling an empty field sends.
app::VehicleDetail mixer() {
  app::VehicleDetail v;
  v.id = "v1";
  v.name = "Toupie 1";
  v.plate = "123-45";
  v.year = 2019;
  v.capacityValue = 6;
  v.capacityUnit = "m³";
  v.rentalDayRate = 15000;
  return v;
}

// The fields as the sheet opens them on `v`.
Input opened(const app::VehicleDetail& v) {
  // Missing values become empty text, which has to count as unchanged when it is compared with the
  // record. unitChosen is left at its default, so the "m³" filled in for a vehicle without a unit
  // does not pass for a choice.
  Input in;
  in.name = v.name;
  in.plate = v.plate.value_or("");
  in.year = v.year ? std::to_string(*v.year) : "";
  in.capacity = v.capacityValue ? app::vehicle_edit::trimNumber(*v.capacityValue) : "";
  in.rentalDay = v.rentalDayRate ? app::vehicle_edit::trimNumber(*v.rentalDayRate) : "";
  in.capacityUnit = v.capacityUnit.value_or("m³");
  return in;
}

}  // namespace

TEST(VehicleEditFields, NumbersAreWrittenWithoutTheLocale) {
  // French writes a decimal comma, so a conversion that follows the locale would give "6,25".
  testsupport::LocaleGuard french("fr_FR.UTF-8");
  EXPECT_EQ(app::vehicle_edit::trimNumber(6.0), "6");
  EXPECT_EQ(app::vehicle_edit::trimNumber(6.25), "6.25");
  EXPECT_EQ(app::vehicle_edit::trimNumber(6.5), "6.5");
  // Default stream formatting, with its six significant digits, would turn this into 1e+08.
  EXPECT_EQ(app::vehicle_edit::trimNumber(100000000), "100000000");
}

TEST(VehicleEditFields, SaveChecksEachFieldOnItsOwnRule) {
  struct Case {
    std::string what;
    Input input;
    std::optional<std::string> error;
  };
  Input ok = opened(mixer());
  // Copies the valid input and changes the copy, so a row breaks one rule at most and its error
  // can come from that field alone.
  const auto with = [&](auto change) {
    Input in = ok;
    change(in);
    return in;
  };
  // The limits are tested from both sides where it matters: 1900 passes and 1899 fails, a rate of
  // 100,000,000 passes and half a unit more fails. A decimal comma is accepted in numbers, and an
  // empty year is valid because the field is optional.
  const std::vector<Case> cases = {
      {"as opened", ok, std::nullopt},
      {"blank name", with([](Input& in) { in.name = "   "; }), "vehNameReq"},
      {"121 characters", with([](Input& in) { in.name = std::string(121, 'a'); }), "vehNameReq"},
      {"120 letters é", with([](Input& in) {
         // 120 letters é take 240 bytes in UTF-8, so this passes only if the limit of 120 counts
         // characters and not bytes.
         in.name = [] {
           std::string s;
           for (int i = 0; i < 120; ++i) s += "é";
           return s;
         }();
       }),
       std::nullopt},
      {"year 1899", with([](Input& in) { in.year = "1899"; }), "vehYearInvalid"},
      {"year 2101", with([](Input& in) { in.year = "2101"; }), "vehYearInvalid"},
      {"year 1900", with([](Input& in) { in.year = "1900"; }), std::nullopt},
      {"empty year", with([](Input& in) { in.year = ""; }), std::nullopt},
      {"capacity -1", with([](Input& in) { in.capacity = "-1"; }), "vehCapacityInvalid"},
      {"capacity 6,5", with([](Input& in) { in.capacity = "6,5"; }), std::nullopt},
      {"capacity abc", with([](Input& in) { in.capacity = "abc"; }), "vehCapacityInvalid"},
      {"rate of 100,000,000", with([](Input& in) { in.rentalDay = "100000000"; }), std::nullopt},
      {"rate above", with([](Input& in) { in.rentalVolume = "100000000.5"; }), "vehRateInvalid"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::vehicle_edit::checkError(c.input), c.error) << c.what;
}

TEST(VehicleEditFields, OnlyWhatChangedIsSentInTheKeyOrder) {
  struct Case {
    std::string what;
    app::VehicleDetail record;
    std::function<void(Input&)> edit;
    fw::Json sent;
  };
  // Has a capacity but no unit, which separates the sheet's default unit from one the user picked.
  app::VehicleDetail noUnit = mixer();
  noUnit.capacityUnit.reset();
  // Has neither capacity nor unit. A unit picked alone has nothing to measure and is not sent; a
  // capacity of 8 takes the default unit along.
  app::VehicleDetail bare;
  bare.id = "v2";
  bare.name = "Nue";
  // A null in the expected object tells the server to clear the value, while an absent key leaves
  // it alone. Text is trimmed before the comparison, so a plate of one blank counts as cleared.
  // Emptying the capacity clears its unit as well.
  const std::vector<Case> cases = {
      {"nothing", mixer(), [](Input&) {}, fw::Json::object()},
      {"blanks around the name", mixer(), [](Input& in) { in.name = "  Toupie 1 "; }, fw::Json::object()},
      {"plate cleared", mixer(), [](Input& in) { in.plate = " "; }, {{"plate", nullptr}}},
      {"spaces in an empty code", mixer(), [](Input& in) { in.code = "   "; }, fw::Json::object()},
      {"year emptied", mixer(), [](Input& in) { in.year = ""; }, {{"year", nullptr}}},
      {"capacity 6,5", mixer(), [](Input& in) { in.capacity = "6,5"; }, {{"capacityValue", 6.5}}},
      {"unit switched",
       mixer(),
       [](Input& in) {
         in.capacityUnit = "t";
         in.unitChosen = true;
       },
       {{"capacityUnit", "t"}}},
      {"capacity cleared",
       mixer(),
       [](Input& in) { in.capacity = ""; },
       {{"capacityValue", nullptr}, {"capacityUnit", nullptr}}},
      // The sheet's "m³" default on a vehicle without a unit is not the user's choice.
      {"no unit on record, untouched", noUnit, [](Input&) {}, fw::Json::object()},
      {"no unit on record, m³ picked", noUnit, [](Input& in) { in.unitChosen = true; }, {{"capacityUnit", "m³"}}},
      {"no unit on record, t picked",
       noUnit,
       [](Input& in) {
         in.capacityUnit = "t";
         in.unitChosen = true;
       },
       {{"capacityUnit", "t"}}},
      {"a unit picked without capacity", bare,
       [](Input& in) {
         in.capacityUnit = "t";
         in.unitChosen = true;
       },
       fw::Json::object()},
      {"a capacity given to a bare vehicle",
       bare,
       [](Input& in) { in.capacity = "8"; },
       {{"capacityValue", 8.0}, {"capacityUnit", "m³"}}},
      {"every kind, in order",
       mixer(),
       [](Input& in) {
         // Assigned in another order than the expected object lists them. The unit is not sent,
         // since the capacity goes from 6 to 7 but stays in m³.
         in.rentalVolume = "900";
         in.rentalDay = "";
         in.capacity = "7";
         in.year = "2020";
         in.notes = "Révisée";
         in.make = "Liebherr";
         in.name = "Toupie 2";
       },
       {{"name", "Toupie 2"},
        {"make", "Liebherr"},
        {"notes", "Révisée"},
        {"year", 2020},
        {"capacityValue", 7.0},
        {"rentalDayRate", nullptr},
        {"rentalVolumeRate", 900.0}}},
  };
  for (const Case& c : cases) {
    Input in = opened(c.record);
    c.edit(in);
    const fw::Json sent = app::vehicle_edit::changedFields(c.record, in);
    // Compared as text, so 7.0 and 7 count as different although the JSON numbers would compare
    // equal.
    EXPECT_EQ(sent.dump(), c.sent.dump()) << c.what;
  }
}
