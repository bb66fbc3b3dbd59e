// The concrete labels: statuses, plan times on the organisation's clock under a desktop
// zone far from it and a French process locale, plan dates, volume texts and the truck
// and pump labels in each language.
#include <gtest/gtest.h>

#include <state/state.h>
#include <state/widget_ref.h>

#include "base/i18n/locale_provider.h"
#include "data/concrete/concrete_labels.h"
#include "data/orgs/org_providers.h"
#include "support/locale_guard.h"
#include "support/zone_guard.h"

namespace {

// U+2069 ends an isolate and U+2068 starts one that takes its direction from its first strong
// character. Both are invisible, so naming them keeps the expected Arabic texts readable.
const std::string kPdi = "\u2069";
const std::string kFsi = "\u2068";

// Availability is left at its default, which the labels below show as free. Tests change single
// fields on their own copy.
app::TruckOption mixer3() {
  app::TruckOption truck;
  truck.id = "v3";
  truck.name = "Mixer 3";
  truck.plate = "AB-12";
  truck.capacityM3 = 8;
  truck.tripsToday = 2;
  return truck;
}

}  // namespace

TEST(ConcreteLabels, StatusesKnownAndUnknown) {
  struct Case {
    const char* status;
    std::string orderKey;
    std::uint32_t orderColor;
    std::string tripKey;
    std::uint32_t tripColor;
  };
  // Orders and trips have separate sets of known statuses: "planned" is known only for trips and
  // "completed" only for orders, while "cancelled" is known for both under different keys. A
  // status unknown to one side gives itself as the key and the grey 0xFF94A3B8.
  const std::vector<Case> cases = {
      {"pending", "planOrderPending", 0xFF6364F1, "pending", 0xFF94A3B8},
      {"completed", "planOrderCompleted", 0xFF16A34A, "completed", 0xFF94A3B8},
      {"partially_delivered", "planOrderPartial", 0xFF14B8A7, "partially_delivered", 0xFF94A3B8},
      {"cancelled", "planOrderCancelled", 0xFFF87171, "planStatusCancelled", 0xFFF87171},
      {"planned", "planned", 0xFF94A3B8, "planStatusPlanned", 0xFF3B82F6},
      {"in_transit", "in_transit", 0xFF94A3B8, "planStatusInTransit", 0xFF14B8A7},
      {"delivered", "delivered", 0xFF94A3B8, "planStatusDelivered", 0xFF16A34A},
      {"on_hold", "on_hold", 0xFF94A3B8, "on_hold", 0xFF94A3B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(app::orderStatusKey(c.status), c.orderKey);
    EXPECT_EQ(app::orderStatusColor(c.status), c.orderColor);
    EXPECT_EQ(app::tripStatusKey(c.status), c.tripKey);
    EXPECT_EQ(app::tripStatusColor(c.status), c.tripColor);
  }
  fw::ProviderContainer container({app::localeProvider.overrideWithValue("fr")});
  // The rebuild callback is empty because the labels are read just once.
  fw::WidgetRef ref(container, [] {});
  EXPECT_EQ(app::orderStatusLabel(ref, "pending"), "À approuver");
  // With no translation for the key, the raw status is the label.
  EXPECT_EQ(app::tripStatusLabel(ref, "on_hold"), "on_hold");
}

TEST(ConcreteLabels, PlanTimesOnTheOrganisationsClock) {
  // The desktop zone is far from the organisation's on purpose: 06:45Z is 07:45 in Algiers but
  // 02:45 in New York, so using the wrong clock cannot pass unnoticed.
  testsupport::ZoneGuard zone("America/New_York");
  testsupport::LocaleGuard locale("fr_FR.UTF-8");
  struct Case {
    std::optional<std::string> value;
    const char* zone;
    const char* language;
    std::string expected;
  };
  // An offset in the value is honoured: 06:45+02:00 is 04:45Z, hence 05:45 in Algiers. An unknown
  // zone falls back to UTC, text that is no time comes back unchanged, and an empty or absent
  // value gives a dash.
  const std::vector<Case> cases = {
      {"2026-03-14T06:45:00Z", "Africa/Algiers", "en", "2026-03-14 07:45"},
      {"2026-03-14T06:45:00Z", "Africa/Algiers", "ar", "2026-03-14 07:45"},
      {"2026-03-14T06:45:00Z", "Nowhere/Atlantis", "fr", "2026-03-14 06:45"},
      {"2026-03-14T06:45:00+02:00", "Africa/Algiers", "en", "2026-03-14 05:45"},
      {"not a time", "Africa/Algiers", "en", "not a time"},
      {"", "Africa/Algiers", "en", "—"},
      {std::nullopt, "Africa/Algiers", "en", "—"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("<none>") + " " + c.zone + " " + c.language);
    EXPECT_EQ(app::formatPlanTimeIn(c.value, c.zone, c.language), c.expected);
  }
}

TEST(ConcreteLabels, PlanTimeWatchesTheZoneAndLanguage) {
  testsupport::ZoneGuard zone("America/New_York");
  fw::ProviderContainer container({app::localeProvider.overrideWithValue("ar"),
                                   app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers"))});
  fw::WidgetRef ref(container, [] {});
  // Neither zone nor language is passed in; both must come from the providers overridden above.
  EXPECT_EQ(app::formatPlanTime(ref, "2026-03-14T06:45:00Z"), "2026-03-14 07:45");
  EXPECT_EQ(app::formatPlanTime(ref, std::nullopt), "—");
}

TEST(ConcreteLabels, PlanDates) {
  struct Case {
    const char* value;
    const char* expected;
  };
  // The date is taken as written, with no zone shift: 23:30-05:00 is already 15 March in UTC but
  // stays 14/03/2026. Text that is not a full date, or has something other than a time after it,
  // comes back unchanged.
  for (const Case& c : std::vector<Case>{{"2026-03-14", "14/03/2026"},
                                         {"2026-03-14T08:00:00Z", "14/03/2026"},
                                         {"2026-03-14T23:30:00-05:00", "14/03/2026"},
                                         {"14/03/2026", "14/03/2026"},
                                         {"2026-03", "2026-03"},
                                         {"2026-03-14-01", "2026-03-14-01"},
                                         {"", ""}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(app::formatPlanDate(c.value), c.expected);
  }
}

TEST(ConcreteLabels, VolumesWithAtMostTwoDecimals) {
  // This locale writes decimals with a comma, so the points expected below show that the process
  // locale has no say in the format.
  testsupport::LocaleGuard locale("fr_FR.UTF-8");
  struct Case {
    double m3;
    const char* expected;
  };
  // Rounds to two decimals and then drops trailing zeros, so 7.999 gives "8" and not "8.00". 0.125
  // is exact in binary and a true tie, and it must round up to 0.13, not to the even 0.12.
  for (const Case& c : std::vector<Case>{{8, "8 m³"},
                                         {7.5, "7.5 m³"},
                                         {7.256, "7.26 m³"},
                                         {7.999, "8 m³"},
                                         {0.125, "0.13 m³"},
                                         {12.25, "12.25 m³"},
                                         {0.05, "0.05 m³"},
                                         {-2.5, "-2.5 m³"},
                                         {0, "0 m³"}}) {
    SCOPED_TRACE(c.m3);
    EXPECT_EQ(app::planVolume(c.m3, "en"), c.expected);
  }
}

// The decimal mark and the unit are the language's; in Arabic each volume stays one
// isolated piece with its unit after the number, and the arrow points the way it reads.
TEST(ConcreteLabels, VolumesInEachLanguage) {
  struct Case {
    const char* language;
    std::string volume, pair, truck, pump;
  };
  // Only French changes the decimal mark. Arabic keeps Latin digits and the point, but wraps each
  // number with its unit in its own isolate, leaving the arrow between two isolates.
  for (const Case& c : {
           Case{"en", "7.5 m³", "8 m³ → 7.5 m³", "Mixer 3 · AB-12 — 8.25 m³ (free · open runs 2)",
                "Pump 1 · PX-4 — 36 m (free)"},
           Case{"fr", "7,5 m³", "8 m³ → 7,5 m³", "Mixer 3 · AB-12 — 8,25 m³ (libre · rotations en cours 2)",
                "Pump 1 · PX-4 — 36 m (libre)"},
           Case{"ar", kFsi + "7.5 م³" + kPdi, kFsi + "8 م³" + kPdi + " ← " + kFsi + "7.5 م³" + kPdi,
                "Mixer 3 · AB-12 — " + kFsi + "8.25 م³" + kPdi + " (متاح · رحلات مفتوحة 2)",
                "Pump 1 · PX-4 — " + kFsi + "36 م" + kPdi + " (متاح)"},
       }) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(app::planVolume(7.5, c.language), c.volume);
    // Without a second volume the pair is the same text as a single volume, with no arrow.
    EXPECT_EQ(app::planVolumePair(8, std::nullopt, c.language), app::planVolume(8, c.language));
    EXPECT_EQ(app::planVolumePair(8, 7.5, c.language), c.pair);
    app::TruckOption truck = mixer3();
    // A fractional capacity makes the decimal mark visible inside the truck label too.
    truck.capacityM3 = 8.25;
    EXPECT_EQ(app::truckOptionLabelIn(truck, c.language), c.truck);
    app::FleetPumpOption pump;
    pump.name = "Pump 1";
    pump.plate = "PX-4";
    pump.boomMeters = 36;
    pump.availability = "available";
    EXPECT_EQ(app::fleetPumpLabelIn(pump, c.language), c.pump);
  }
}

TEST(ConcreteLabels, TruckLabels) {
  // Capacity and runs are left unset and the plate is empty, so the label must drop each part
  // together with its separator.
  app::TruckOption bare;
  bare.name = "Mixer 9";
  bare.plate = "";
  bare.availability = "maintenance";
  app::TruckOption busy = mixer3();
  busy.availability = "busy";
  busy.capacityM3.reset();
  // Zero runs are left out of the label rather than shown as 0.
  busy.tripsToday = 0;
  struct Case {
    const char* name;
    app::TruckOption truck;
    const char* language;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"the English example", mixer3(), "en", "Mixer 3 · AB-12 — 8 m³ (free · open runs 2)"},
      {"in French", mixer3(), "fr", "Mixer 3 · AB-12 — 8 m³ (libre · rotations en cours 2)"},
      {"in Arabic", mixer3(), "ar", "Mixer 3 · AB-12 — " + kFsi + "8 م³" + kPdi + " (متاح · رحلات مفتوحة 2)"},
      {"no plate, capacity or runs", bare, "en", "Mixer 9 (out of service)"},
      {"busy, no capacity, no runs", busy, "en", "Mixer 3 · AB-12 (busy)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::truckOptionLabelIn(c.truck, c.language), c.expected);
  }
}

TEST(ConcreteLabels, PumpLabels) {
  app::FleetPumpOption pump;
  pump.name = "Pump 1";
  pump.plate = "PX-4";
  pump.boomMeters = 36;
  pump.availability = "busy";
  pump.busyWith = app::PumpOccupant{"booking", "B-7"};
  // Starts as a copy of the busy pump, so only the fields changed below account for the different
  // label.
  app::FleetPumpOption onOrder = pump;
  onOrder.plate.reset();
  onOrder.boomMeters.reset();
  onOrder.busyWith = app::PumpOccupant{"order", "CR-12"};
  app::FleetPumpOption free = pump;
  free.availability = "available";
  // The occupant is cleared along with the status, so the free label has nothing to add after
  // "free".
  free.busyWith.reset();
  struct Case {
    const char* name;
    app::FleetPumpOption pump;
    std::string expected;
  };
  // The kind of occupant picks the wording, "booked B-7" for a booking and "on order CR-12" for an
  // order. Without a boom length the dash before it goes as well.
  const std::vector<Case> cases = {
      {"boom and booking", pump, "Pump 1 · PX-4 — 36 m (busy · booked B-7)"},
      {"on an order, no boom", onOrder, "Pump 1 (busy · on order CR-12)"},
      {"free", free, "Pump 1 · PX-4 — 36 m (free)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::fleetPumpLabelIn(c.pump, "en"), c.expected);
  }
}
