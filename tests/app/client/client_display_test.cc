// The portal's display texts: the arrival line over its rules in order, the status texts
// that exist, and the isolated volumes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/client/client_display.h"

namespace {

app::ClientEta etaOf(const char* json) { return app::ClientEta::fromJson(fw::Json::parse(json)); }

}  // namespace

TEST(ClientDisplay, TheArrivalLineTakesTheFirstRuleThatApplies) {
  // Algiers is one hour ahead of UTC, so 09:05Z reads 10:05. Some cases carry fields that a later
  // rule would use: on site wins although live minutes are given, and minutes count only with a
  // live basis, so a plan with 12 minutes still gives the clock time.
  const struct {
    const char* name;
    const char* eta;
    const char* line;
  } cases[] = {
      {"delivered at a time", R"({"state": "delivered", "etaAt": "2025-03-07T09:05:00Z"})", "Delivered at 10:05"},
      {"delivered without a time", R"({"state": "delivered"})", "Delivered"},
      {"on site", R"({"state": "on_site", "etaAt": "2025-03-07T09:05:00Z", "basis": "live", "minutes": 3})",
       "The truck is on site"},
      {"cancelled", R"({"state": "cancelled"})", "Cancelled"},
      {"no arrival, leaving at a time", R"({"departsAt": "2025-03-07T07:40:00Z", "basis": "plan"})",
       "Leaves the plant at 08:40"},
      {"no arrival, no departure", R"({"basis": "live", "minutes": 4})", "Time to be confirmed"},
      {"live with minutes", R"({"etaAt": "2025-03-07T09:05:00Z", "basis": "live", "minutes": 12})",
       "Arrives in 12 min"},
      {"live without minutes", R"({"etaAt": "2025-03-07T09:05:00Z", "basis": "live"})", "Expected around 10:05"},
      {"planned with minutes", R"({"etaAt": "2025-03-07T09:05:00Z", "basis": "plan", "minutes": 12})",
       "Expected around 10:05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::clientEtaLine(etaOf(c.eta), "Africa/Algiers", "en"), c.line);
  }
}

TEST(ClientDisplay, StatusTextsVolumesAndDays) {
  // The text is optional: a status without one gives nothing, rather than its key or raw name, so
  // a caller must check before showing it.
  EXPECT_EQ(app::clientStatusText("clientTrip_", "in_transit", "en"), "On the way");
  EXPECT_FALSE(app::clientStatusText("clientOrder_", "confirmed", "en"));
  EXPECT_FALSE(app::clientStatusText("clientTrip_", "teleported", "en"));
  // Volumes in the language's decimal mark and unit; in Arabic each one piece, unit last.
  const struct {
    // Whole volumes drop their decimals, 12 and not 12.0. In Arabic U+2068 and U+2069 isolate each
    // volume, so that right-to-left order cannot part a number from its unit; the slash stays
    // outside.
    const char* language;
    const char* pair;
    const char* one;
  } volumes[] = {
      {"en", "4.5 m³ / 12 m³", "8 m³"},
      {"fr", "4,5 m³ / 12 m³", "8 m³"},
      {"ar", "\u20684.5 م³\u2069 / \u206812 م³\u2069", "\u20688 م³\u2069"},
  };
  for (const auto& v : volumes) {
    SCOPED_TRACE(v.language);
    EXPECT_EQ(app::clientM3Pair(4.5, 12, v.language), v.pair);
    EXPECT_EQ(app::clientM3(8, v.language), v.one);
  }
  // 23:30 UTC on 4 March is 00:30 on 5 March in Algiers: the day is taken in the given zone, not
  // in UTC.
  EXPECT_EQ(app::clientDay(Glib::DateTime::create_utc(2025, 3, 4, 23, 30, 0), "Africa/Algiers"), "05/03/2025");
}
