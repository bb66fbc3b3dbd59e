// What the board's trip card, calendar strip and progress bar compute: the arrival text
// and position label, the street-map address, the next step, an order's progress, the
// strip's calendar days (also across a summer-time change) and the bar's motion on a
// frame clock of the test's own.
#include <gtest/gtest.h>

#include <state/provider_container.h>
#include <nlohmann/json.hpp>

#include "base/time/iso_date_time.h"
#include "data/orgs/org_providers.h"
#include "data/production/calendar_strip_days.h"
#include "data/production/order_progress.h"
#include "data/production/trip_card_rules.h"
#include "features/production/production_board_hooks.h"
#include "features/production/progress_motion.h"
#include "support/zone_guard.h"

namespace {

// An absent key in the text stays absent in the trip, so `{}` stands for a trip with neither an
// estimate nor a position.
app::BoardTrip tripFrom(const std::string& text) { return app::BoardTrip::fromJson(fw::Json::parse(text)); }

// Dereferences the parse result without a check, so `iso` has to be a valid ISO date-time.
Glib::DateTime at(const char* iso) { return *app::parseIsoDateTime(iso); }

}  // namespace

// Several cases satisfy more than one rule, which pins the order. The "on site" trip also has a
// live basis and 4 minutes, yet its state decides; the delivered trip with a departure but no
// `etaAt` reads plain "Delivered". Minutes count with a live basis alone: "only the estimate"
// carries 12 minutes and still shows the time. Times appear in the zone passed in, so 09:05 UTC
// reads 10:05 in Algiers.
TEST(TripCardRules, TheArrivalTextFirstRuleWins) {
  struct Case {
    const char* name;
    const char* trip;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"no estimate", R"({})", "\u2014"},
      {"delivered at", R"({"eta": {"state": "delivered", "etaAt": "2025-03-04T09:05:00Z"}})", "Delivered at 10:05"},
      {"delivered", R"({"eta": {"state": "delivered", "departsAt": "2025-03-04T09:05:00Z"}})", "Delivered"},
      {"on site", R"({"eta": {"state": "on_site", "basis": "live", "etaAt": "2025-03-04T09:05:00Z", "minutes": 4}})",
       "The truck is on site"},
      {"live with minutes", R"({"eta": {"basis": "live", "etaAt": "2025-03-04T09:05:00Z", "minutes": 12}})",
       "Arrives in 12 min"},
      {"live without minutes", R"({"eta": {"basis": "live", "etaAt": "2025-03-04T09:05:00Z"}})",
       "Expected around 10:05"},
      {"only the estimate", R"({"eta": {"etaAt": "2025-03-04T09:05:00Z", "minutes": 12}})", "Expected around 10:05"},
      {"only the departure", R"({"eta": {"departsAt": "2025-03-04T06:30:00Z"}})", "Leaves the plant at 07:30"},
      {"nothing", R"({"eta": {"state": "scheduled"}})", "\u2014"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::etaText(tripFrom(c.trip), "Africa/Algiers", "en"), c.text);
  }
}

// Speed rounds to the nearest whole number (12.4 gives 12, 87.5 gives 88), while age drops its
// seconds: from 08:57:01 to 09:00:00 is 179 s, shown as 2 min and not 3. A missing speed or fix
// counts as 0, and a fix ahead of `now` gives 0 min, never a negative age.
TEST(TripCardRules, ThePositionLabelRoundsTheSpeedAndTruncatesTheAge) {
  // The Unicode first-strong-isolate and pop-directional-isolate marks. They keep a number and its
  // unit together as one run inside right-to-left text, and they are part of the compared string
  // although they don't show.
  const std::string fsi = "\u2068", pdi = "\u2069";
  const Glib::DateTime now = at("2025-03-04T09:00:00Z");
  struct Case {
    const char* name;
    const char* trip;
    const char* language;
    std::string label;
  };
  // The units in the language, each speed and age kept whole after its number in Arabic.
  const std::vector<Case> cases = {
      {"no speed, no fix", R"({"gps": {"latitude": 36, "longitude": 6}})", "en", "0 km/h \u00B7 0 min"},
      {"a fix 30 s in the future", R"({"gps": {"speedKmh": 12.4, "fixAt": "2025-03-04T09:00:30Z"}})", "fr",
       "12 km/h \u00B7 0 min"},
      {"87.5 km/h, 2 min 59 s old", R"({"gps": {"speedKmh": 87.5, "fixAt": "2025-03-04T08:57:01Z"}})", "en",
       "88 km/h \u00B7 2 min"},
      {"in Arabic", R"({"gps": {"speedKmh": 87.5, "fixAt": "2025-03-04T08:57:01Z"}})", "ar",
       fsi + "88 كم/سا" + pdi + " \u00B7 " + fsi + "2 د" + pdi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::tripPositionLabel(tripFrom(c.trip), now, c.language), c.label);
  }
}

// Each coordinate appears twice, in the query and in the fragment, and both copies must have the
// same form. A whole number gains ".0" (36 becomes 36.0), and 6.6147 keeps just the digits it
// needs.
TEST(TripCardRules, TheMapAddressWritesEachNumberShortestWithAPointZero) {
  EXPECT_EQ(app::streetMapAddress("https://map.example", 36, 6.6147),
            "https://map.example/?mlat=36.0&mlon=6.6147#map=15/36.0/6.6147");
  // A very small value goes to exponent form, and there no ".0" is added: 1e-7 stays as it is.
  EXPECT_EQ(app::streetMapAddress("https://map.example", -0.1, 1e-7),
            "https://map.example/?mlat=-0.1&mlon=1e-7#map=15/-0.1/1e-7");
}

// A step pairs a text key with the status the trip moves to, so the second field of one row is the
// status asked about in the next. The chain ends at "in_transit": from there on, and for a
// cancelled or unknown status, there is no next step.
TEST(TripCardRules, TheNextStepByStatus) {
  EXPECT_EQ(app::nextTripStep("planned"), (app::TripStep{"prodStartLoading", "loading"}));
  EXPECT_EQ(app::nextTripStep("loading"), (app::TripStep{"prodLoaded", "loaded"}));
  EXPECT_EQ(app::nextTripStep("loaded"), (app::TripStep{"prodDepart", "in_transit"}));
  for (const char* status : {"in_transit", "arrived", "delivered", "cancelled", "unknown"})
    EXPECT_EQ(app::nextTripStep(status), std::nullopt) << status;
}

// The trips are shared by all the cases, so each order has to pick out its own by `orderId`. The
// five numbers of a progress are the requested volume, then the volumes delivered, in transit,
// loading and planned.
TEST(OrderProgress, OfTheOrdersTripsByState) {
  const auto trips = app::ProductionDay::fromJson(fw::Json::parse(R"({"trips": [
      {"id": "a", "orderId": "o", "status": "delivered", "plannedVolumeM3": 8},
      {"id": "b", "orderId": "o", "status": "in_transit", "plannedVolumeM3": 6},
      {"id": "c", "orderId": "o", "status": "planned", "plannedVolumeM3": 4},
      {"id": "d", "orderId": "o", "status": "cancelled", "plannedVolumeM3": 8},
      {"id": "e", "orderId": "other", "status": "loading", "plannedVolumeM3": 9},
      {"id": "f", "status": "loading", "plannedVolumeM3": 5}]})"))
                         .trips;
  struct Case {
    const char* name;
    const char* order;
    app::OrderProgress progress;
    double left;
  };
  // For order "o" the cancelled 8 m³ is left out: 20 - (8 + 6 + 0 + 4) leaves 2. For "other" the
  // trips delivered nothing, so the order's own 5 is taken; with 9 loading that makes 14 against
  // 10 requested, and what is left stops at 0 instead of going to -4. Trip "f" has no order and
  // must not be matched by an order that has no id.
  const std::vector<Case> cases = {
      {"20 m³ with a cancelled trip", R"({"id": "o", "requestedVolumeM3": 20})", {20, 8, 6, 0, 4}, 2},
      {"the order's delivered volume when the trips delivered nothing",
       R"({"id": "other", "requestedVolumeM3": 10, "deliveredM3": 5})",
       {10, 5, 0, 9, 0},
       0},
      {"an order without id matches no trip without order", R"({"requestedVolumeM3": 3})", {3, 0, 0, 0, 0}, 3},
      {"nothing at all", R"({"id": "none"})", {0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::OrderProgress progress =
        app::OrderProgress::of(app::BoardOrder::fromJson(fw::Json::parse(c.order)), trips);
    EXPECT_EQ(progress, c.progress);
    EXPECT_EQ(progress.left(), c.left);
  }
}

// The strip runs from three days before the given day to three days after it. Its months are
// listed once each in order: a strip around 30 March reaches 2 April and needs two, while one
// around the 15th, from 12 to 18 March, needs one.
TEST(CalendarStrip, TheSevenDaysAndTheirMonths) {
  const auto days = app::calendarStripDays(Glib::DateTime::create_utc(2025, 3, 30, 12, 0, 0));
  std::vector<std::string> texts;
  for (const auto& day : days) texts.push_back(app::planDayKey(day));
  EXPECT_EQ(texts, (std::vector<std::string>{"2025-03-27", "2025-03-28", "2025-03-29", "2025-03-30", "2025-03-31",
                                             "2025-04-01", "2025-04-02"}));
  EXPECT_EQ(app::calendarStripMonths(days), (std::vector<std::string>{"2025-03", "2025-04"}));
  EXPECT_EQ(app::calendarStripMonths(app::calendarStripDays(Glib::DateTime::create_utc(2025, 3, 15, 0, 0, 0))),
            (std::vector<std::string>{"2025-03"}));
}

TEST(CalendarStrip, CalendarDaysAcrossASummerTimeChange) {
  // Has to stand before `create_local`, which reads its fields in the desktop's zone.
  testsupport::ZoneGuard paris("Europe/Paris");
  // 29 March 2025 at 23:30 in Paris: 24 hours later is 31 March at 00:30.
  const auto days = app::calendarStripDays(Glib::DateTime::create_local(2025, 3, 29, 23, 30, 0));
  std::vector<std::string> texts;
  // The hour is kept beside the date because it reveals a strip built by adding 24-hour spans: the
  // days past the change would then fall at 00:30, one date too far.
  for (const auto& day : days) texts.push_back(app::planDayKey(day) + " " + std::to_string(day.get_hour()));
  EXPECT_EQ(texts, (std::vector<std::string>{"2025-03-26 23", "2025-03-27 23", "2025-03-28 23", "2025-03-29 23",
                                             "2025-03-30 23", "2025-03-31 23", "2025-04-01 23"}));
}

// Index 0 is Monday and index 6 is Sunday, in each language.
TEST(CalendarStrip, WeekdaysByLanguageAndEnglishForAnyOther) {
  EXPECT_EQ(app::weekdayAbbreviations("fr")[0], "Lun");
  EXPECT_EQ(app::weekdayAbbreviations("ar")[6], "أح");
  EXPECT_EQ(app::weekdayAbbreviations("de")[2], "Wed");
}

TEST(ProgressMotion, GrowsOnceMovesToNewProgressAndSweepsWhileMoving) {
  const app::OrderProgress moving{20, 8, 6, 0, 4};
  app::ProgressMotion motion(moving);
  EXPECT_EQ(motion.growth(), 0);
  EXPECT_TRUE(motion.gliding()) << "the growth wants every frame";
  // Frame times are in microseconds. The first frame after the start sets the origin of the
  // growth, so it still shows 0 whatever its value.
  EXPECT_TRUE(motion.advance(1'000'000));
  EXPECT_EQ(motion.growth(), 0);
  // 450 ms after that first frame is half of a 900 ms growth, hence the easing of 0.5.
  motion.advance(1'450'000);
  EXPECT_NEAR(motion.growth(), app::easeOutCubic(0.5), 1e-9);
  motion.advance(2'000'000);
  EXPECT_EQ(motion.growth(), 1);
  EXPECT_TRUE(motion.sweeping());
  EXPECT_FALSE(motion.gliding()) << "the sweep alone goes by steps";
  EXPECT_TRUE(motion.animating());
  EXPECT_NEAR(motion.sweep(), 1.0 / 1.6 - 0.0, 1e-9);  // one second into a 1.6 s loop
  // 1.6 s after the origin is exactly one loop, so the position wraps to 0 and does not reach 1.
  motion.advance(2'600'000);
  EXPECT_NEAR(motion.sweep(), 0, 1e-9) << "the loop starts again";

  // The same progress again does not replay the growth.
  motion.setProgress(moving);
  motion.advance(2'700'000);
  EXPECT_EQ(motion.growth(), 1);
  EXPECT_EQ(motion.shown(), (std::array<double, 4>{8, 6, 0, 4}));

  // The last truck delivered: the sweep stops and the segments slide over 700 ms.
  const app::OrderProgress delivered{20, 14, 0, 0, 4};
  motion.setProgress(delivered);
  EXPECT_FALSE(motion.sweeping());
  EXPECT_TRUE(motion.gliding()) << "a slide wants every frame";
  // As with the growth, the first frame after the change is the slide's origin, so the old values
  // still show here.
  EXPECT_TRUE(motion.advance(3'000'000));
  EXPECT_EQ(motion.shown(), (std::array<double, 4>{8, 6, 0, 4}));
  EXPECT_EQ(motion.sweep(), 0);
  // 350 ms is half of the slide. The delivered segment moves from 8 towards 14 and the one in
  // transit from 6 towards 0 with the same eased fraction, so their sum stays 14 on the way.
  motion.advance(3'350'000);
  const double half = app::easeOutCubic(0.5);
  EXPECT_NEAR(motion.shown()[0], 8 + 6 * half, 1e-9);
  EXPECT_NEAR(motion.shown()[1], 6 - 6 * half, 1e-9);
  EXPECT_FALSE(motion.advance(3'700'000)) << "nothing moves any more";
  EXPECT_EQ(motion.shown(), (std::array<double, 4>{14, 0, 0, 4}));
  EXPECT_FALSE(motion.animating());
  EXPECT_FALSE(motion.gliding());

  // New moving progress starts the sweep again.
  motion.setProgress({20, 14, 0, 2, 4});
  EXPECT_TRUE(motion.sweeping());
  EXPECT_TRUE(motion.animating());
}

// In the second case the trips add up to 14, more than the 10 requested, and the scale grows to
// hold them. The floor of 0.1 keeps the scale above zero when there is no volume at all.
TEST(ProgressMotion, TheScaleIsTheLargestOfRequestedSumAndATenth) {
  EXPECT_EQ(app::ProgressMotion({20, 8, 6, 0, 4}).scale(), 20);
  EXPECT_EQ(app::ProgressMotion({10, 0, 0, 0, 14}).scale(), 14);
  EXPECT_EQ(app::ProgressMotion({0, 0, 0, 0, 0}).scale(), 0.1);
}

TEST(BoardClock, ReadsTheOrganisationsWallClockWhateverTheDesktopsZone) {
  // The board's today, its chosen day and its hours come from this clock's fields.
  testsupport::ZoneGuard guard("UTC");
  fw::ProviderContainer container({app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers"))});
  const Glib::DateTime now = container.read(app::boardClockProvider)();
  // GLib gives the offset in microseconds. With the desktop set to UTC, an hour's offset can come
  // from nowhere but the organisation's zone.
  EXPECT_EQ(now.get_utc_offset(), 3600LL * 1000 * 1000) << "Algiers is an hour ahead of UTC all year";
  const Glib::DateTime utc = Glib::DateTime::create_now_utc();
  // `difference` compares instants and ignores zones, so a clock that merely relabelled UTC fields
  // as Algiers time would be an hour off and fail. The minute of slack covers the time between the
  // two readings.
  EXPECT_LE(std::abs(now.difference(utc)), 60LL * 1000 * 1000) << "and it is the present instant";
}
