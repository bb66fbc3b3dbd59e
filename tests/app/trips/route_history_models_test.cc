// Route history readers, the texts of stops and the trip screens' dates, as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "base/time/iso_instant.h"
#include "components/trip_texts.h"
#include "data/tracking/history_position.h"
#include "data/tracking/route_history.h"
#include "features/trips/trip_label_card.h"

using fw::Json;

// The first key with a usable value wins: latitude before lat, lng before lon, fixTime before
// timestamp. A null counts as absent and lets the next key speak. Nothing here rejects a position;
// what can't be read becomes 0, an empty text or no address.
TEST(HistoryPositionReader, KeysInTheirOrderAndDecimalsOfAnyValue) {
  struct Case {
    const char* name;
    Json object;
    double latitude;
    double longitude;
    double speed;
    std::string fixTime;
    std::optional<std::string> address;
  };
  const std::vector<Case> cases = {
      {"latitude over lat", Json{{"latitude", 1.5}, {"lat", 9}}, 1.5, 0, 0, "", std::nullopt},
      {"lon alone", Json{{"lon", 3.25}}, 0, 3.25, 0, "", std::nullopt},
      {"lng over lon", Json{{"lng", 2}, {"lon", 3}}, 0, 2, 0, "", std::nullopt},
      {"lat as a text", Json{{"lat", "36.75"}}, 36.75, 0, 0, "", std::nullopt},
      {"a null lat without latitude", Json{{"lat", nullptr}}, 0, 0, 0, "", std::nullopt},
      {"a null latitude falls to lat", Json{{"latitude", nullptr}, {"lat", 4}}, 4, 0, 0, "", std::nullopt},
      {"lat as a truth value", Json{{"lat", true}}, 0, 0, 0, "", std::nullopt},
      {"speed under its second key", Json{{"speed", "42.5"}}, 0, 0, 42.5, "", std::nullopt},
      {"a numeric timestamp", Json{{"timestamp", 1714550400}}, 0, 0, 0, "1714550400", std::nullopt},
      {"fixTime over timestamp", Json{{"fixTime", "t1"}, {"timestamp", "t2"}}, 0, 0, 0, "t1", std::nullopt},
      {"an empty address", Json{{"address", ""}}, 0, 0, 0, "", std::nullopt},
      {"a numeric address", Json{{"address", 12}}, 0, 0, 0, "", std::nullopt},
      {"an address", Json{{"address", "Rue Didouche"}}, 0, 0, 0, "", "Rue Didouche"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = app::HistoryPosition::fromJson(c.object);
    // The expected decimals, such as 36.75 and 42.5, have exact binary forms, so plain equality
    // works for values sent as text too.
    EXPECT_EQ(p.latitude, c.latitude);
    EXPECT_EQ(p.longitude, c.longitude);
    EXPECT_EQ(p.speedKmh, c.speed);
    EXPECT_EQ(p.fixTime, c.fixTime);
    EXPECT_EQ(p.address, c.address);
  }
}

// These readers take what they can: entries that aren't objects are skipped, and a reply of the
// wrong shape gives empty lists instead of an error.
TEST(RouteReaders, PagesStopsEventsAndTheirFlags) {
  const auto page = app::RoutePage::fromJson(
      Json{{"route", Json::array({Json{{"lat", 1}}, 5, Json{{"lat", 2}}})}, {"nextCursor", "c2"}});
  ASSERT_EQ(page.positions.size(), 2u);
  EXPECT_EQ(page.nextCursor, "c2");
  struct CursorCase {
    Json reply;
    std::optional<std::string> cursor;
    std::size_t positions;
  };
  // Having no cursor means there is no further page to ask for. An empty text or a number must
  // therefore read as none, or a caller would continue with a cursor the server never gave.
  for (const CursorCase& c : {CursorCase{Json{{"route", Json::array()}, {"nextCursor", ""}}, std::nullopt, 0},
                              CursorCase{Json{{"route", "x"}, {"nextCursor", 5}}, std::nullopt, 0},
                              CursorCase{Json::array({Json{{"lat", 1}}}), std::nullopt, 0}}) {
    SCOPED_TRACE(c.reply.dump());
    const auto read = app::RoutePage::fromJson(c.reply);
    EXPECT_EQ(read.nextCursor, c.cursor);
    EXPECT_EQ(read.positions.size(), c.positions);
  }

  struct StopCase {
    Json duration;
    std::int64_t seconds;
  };
  // Halves round away from zero, so 89.5 becomes 90 and -89.5 becomes -90. A numeric text is
  // rounded as well, "120.4" to 120, and anything unreadable counts as 0 seconds.
  for (const StopCase& c :
       {StopCase{89.5, 90}, StopCase{-89.5, -90}, StopCase{"120.4", 120}, StopCase{"soon", 0}, StopCase{nullptr, 0}}) {
    SCOPED_TRACE(c.duration.dump());
    EXPECT_EQ(app::TripStop::fromJson(Json{{"startedAt", "s"}, {"durationSeconds", c.duration}}).durationSeconds,
              c.seconds);
  }
  EXPECT_EQ(app::TripStop::fromJson(Json{{"startedAt", nullptr}}).startedAt, "");

  struct FlagCase {
    Json truncated;
    bool flagged;
  };
  // Only a real true sets the flag. The text "true" and the number 1 don't, which is stricter than
  // the stale flag of the live positions.
  for (const FlagCase& c :
       {FlagCase{true, true}, FlagCase{"true", false}, FlagCase{1, false}, FlagCase{false, false}}) {
    SCOPED_TRACE(c.truncated.dump());
    // The first reply supplies the stops and the second the speed events, each with its own
    // truncated member.
    const auto m = app::VehicleMovement::fromJson(
        Json{{"stops", Json::array({Json{{"durationSeconds", 60}}})}, {"truncated", c.truncated}},
        Json{{"events", Json::array({Json{{"speedKmh", "95.6"}}, "x"})}, {"truncated", c.truncated}});
    EXPECT_EQ(m.stopsTruncated, c.flagged);
    EXPECT_EQ(m.eventsTruncated, c.flagged);
    ASSERT_EQ(m.stops.size(), 1u);
    ASSERT_EQ(m.speedEvents.size(), 1u);
    EXPECT_EQ(m.speedEvents[0].speedKmh, 95.6);
  }
  const auto none = app::VehicleMovement::fromJson(Json("x"), Json{{"events", Json::object()}});
  EXPECT_TRUE(none.stops.empty());
  EXPECT_TRUE(none.speedEvents.empty());
}

// Seconds are rounded to whole minutes before being split into hours. So 29 s gives 0 min and 30 s
// gives 1 min, and 3570 s, 59.5 minutes, becomes 1 h 00 and not 60 min. 7500 s is 125 minutes,
// shown as 2 h 05 with padded minutes.
TEST(TripTexts, StopDurations) {
  // English and French texts are isolated as left-to-right. The Arabic ones use the first-strong
  // isolate, which takes its direction from the first letter, since digits don't set one. The same
  // mark closes both.
  const std::string lri = "\u2066", fsi = "\u2068", pdi = "\u2069";
  struct Case {
    std::int64_t seconds;
    const char* language;
    std::string text;
  };
  for (const Case& c : {Case{29, "en", lri + "0 min" + pdi}, Case{30, "en", lri + "1 min" + pdi},
                        Case{3540, "fr", lri + "59 min" + pdi}, Case{3570, "en", lri + "1 h 00" + pdi},
                        Case{3600, "fr", lri + "1 h 00" + pdi}, Case{7500, "en", lri + "2 h 05" + pdi},
                        Case{36000, "en", lri + "10 h 00" + pdi}, Case{3540, "ar", fsi + "59 \u062F" + pdi},
                        Case{7500, "ar", fsi + "2 \u0633\u0627 05" + pdi}}) {
    SCOPED_TRACE(std::to_string(c.seconds) + " " + c.language);
    EXPECT_EQ(app::stopDurationText(c.seconds, c.language), c.text);
  }
}

TEST(TripTexts, InstantsAndDayNames) {
  using namespace std::chrono;
  // This second is 10:00:00 UTC on 1 May 2026. The odd microseconds show that the fraction is
  // written out in full and survives going back a day.
  const auto instant = system_clock::from_time_t(1777629600) + microseconds(123456);
  EXPECT_EQ(app::isoInstant(instant), "2026-05-01T10:00:00.123456Z");
  // A clock that stands still makes the results below exact.
  const app::InstantClock clock = [instant] { return instant; };
  EXPECT_EQ(app::isoDaysAgo(1, clock), "2026-04-30T10:00:00.123456Z");
  EXPECT_EQ(app::isoNow(clock), "2026-05-01T10:00:00.123456Z");
  struct Case {
    year_month_day day;
    const char* language;
    std::string text;
  };
  // Names come from the language, and an unknown one such as "de" falls back to English. The day
  // of the month isn't padded: 2 March gives "Mon 2 Mar".
  for (const Case& c :
       {Case{2026y / May / 1d, "en", "Fri 1 May"}, Case{2026y / April / 29d, "fr", "mer. 29 avr."},
        Case{2026y / April / 26d, "ar", "الأحد 26 أبريل"}, Case{2026y / March / 2d, "de", "Mon 2 Mar"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::TripLabelCard::dayName(c.day, c.language), c.text);
  }
}
