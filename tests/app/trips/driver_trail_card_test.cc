// The phone trail card under Xvfb over a scripted backend: its period, header, states,
// map and caption, the retry after a failure, and its history released once it is gone.
#include <gtest/gtest.h>

#include <map/marker_layer.h>
#include <map/polyline_layer.h>

#include <nlohmann/json.hpp>

#include "components/vehicle_mini_map.h"
#include "data/driver_live/driver_live_providers.h"
#include "features/trips/driver_trail_card.h"
#include "trips_rig.h"

using namespace tripstest;
using fw::Json;

namespace {

const char* kTrailPath = "/api/v1/gps/drivers/d1/history";

// `count` points going north-east from Algiers, the last fix at `lastFix`.
std::string trailOf(int count, const std::string& lastFix = "2026-05-01T09:30:00Z") {
  // Point i lies at 36.70 + i * 0.01 north and 3.00 + i * 0.01 east, so five points end at 36.74.
  // Earlier fixes share 08:00, which makes a caption built from the wrong point visible. With a
  // count of 1 the single point carries `lastFix`.
  Json points = Json::array();
  for (int i = 0; i < count; ++i)
    points.push_back(Json{{"latitude", 36.70 + i * 0.01},
                          {"longitude", 3.00 + i * 0.01},
                          {"fixAt", i + 1 == count ? lastFix : "2026-05-01T08:00:00Z"}});
  return Json{{"points", points}}.dump();
}

struct TrailRig : TripsRig {
  explicit TrailRig(std::vector<std::string> rights = {"gps.history.read"}, std::string language = "en")
      : TripsRig(std::move(rights), std::move(language)) {}
  // The card is managed, so the GTK container it is added to owns it. The returned reference holds
  // only while the card stays there.
  app::DriverTrailCard& open(std::optional<std::string> name = std::string("Amel")) {
    auto* card = Gtk::make_managed<app::DriverTrailCard>(container(), "d1", std::move(name));
    return show(*card);
  }
  bool settledOn(const char* name) { return waitShown(name); }
};

}  // namespace

// With the time at 10:00 UTC on 1 May the period starts exactly 24 hours earlier. Key and query
// must show the same two instants: a period computed anew on a rebuild would give a different key
// and load the history again.
TEST(DriverTrailCard, ThePeriodIsTheLastDayFixedAtTheFirstBuild) {
  TrailRig rig;
  rig.h.server.on("GET", kTrailPath, LoopbackReply::json(200, trailOf(1)));
  auto& card = rig.open();
  EXPECT_EQ(card.key(), (app::DriverHistoryParams{"d1", "2026-04-30T10:00:00.000Z", "2026-05-01T10:00:00.000Z"}));
  // The caption shows once the history has arrived, so waiting for it comes before looking at the
  // recorded requests.
  ASSERT_TRUE(rig.settledOn("driver-trail-caption"));
  ASSERT_EQ(rig.h.server.requests().size(), 1u);
  EXPECT_EQ(rig.h.server.requests()[0].rawQuery,
            "orgId=o1&from=2026-04-30T10%3A00%3A00.000Z&to=2026-05-01T10%3A00%3A00.000Z");
}

TEST(DriverTrailCard, TheMapFollowsTheNumberOfPoints) {
  struct Case {
    int count;
    std::size_t markers;
    // Integer division picks the point: 5 / 2 is index 2 and gives 36.72, 2 / 2 is index 1 and so
    // the last point, and 1 / 2 is index 0.
    double centreLatitude;  // the point at index count / 2
  };
  for (const Case& c : {Case{1, 1, 36.70}, Case{2, 2, 36.71}, Case{5, 2, 36.72}}) {
    SCOPED_TRACE(c.count);
    TrailRig rig;
    rig.h.server.on("GET", kTrailPath, LoopbackReply::json(200, trailOf(c.count)));
    auto& card = rig.open();
    ASSERT_TRUE(rig.settledOn("driver-trail-caption"));
    ASSERT_TRUE(card.map());
    const auto& camera = card.map()->map().camera();
    // Compared with a tolerance because sums such as 36.70 + 2 * 0.01 are rounded in binary.
    EXPECT_NEAR(camera.center().latitude, c.centreLatitude, 1e-9);
    EXPECT_EQ(camera.zoom(), 11);
    // GTK assigns sizes in a later layout pass, so the height is waited for and not read at once.
    EXPECT_TRUE(rig.waitFor([&] { return card.map()->get_allocated_height() == 180; }));
    ASSERT_TRUE(card.map()->markerLayer());
    const auto& markers = card.map()->markerLayer()->markers();
    ASSERT_EQ(markers.size(), c.markers);
    // One point is live; of more, the first is stopped and the last live.
    EXPECT_EQ(markers.back().label, "Moving");
    EXPECT_NEAR(markers.back().position.latitude, 36.70 + (c.count - 1) * 0.01, 1e-9);
    if (c.markers == 2) {
      EXPECT_EQ(markers.front().label, "Stopped");
      EXPECT_NEAR(markers.front().position.latitude, 36.70, 1e-9);
    }
    // A line needs two points, so it is checked from there on. It runs through the full trail,
    // although markers stand just at its ends.
    if (c.count > 1) {
      ASSERT_TRUE(card.map()->trailLayer());
      EXPECT_EQ(card.map()->trailLayer()->lines().at(0).points.size(), static_cast<std::size_t>(c.count));
      EXPECT_EQ(card.map()->trailLayer()->lines().at(0).color, fw::map::Rgba::hex(0xF79527));
    }
  }
}

TEST(DriverTrailCard, TheHeaderAndTheCaption) {
  struct Case {
    const char* name;
    // No name drops the separator as well, while an empty name keeps it, so the title then ends in
    // " · ".
    std::optional<std::string> driverName;
    int count;
    // When empty, the caption ends after the count, with neither separator nor time.
    std::string lastFix;
    std::string title;
    std::string caption;
  };
  const std::vector<Case> cases = {
      {"twelve points in organisation time", std::string("Amel"), 12, "2026-05-01T09:30:00Z",
       "Today’s phone trail · Amel", "12 phone fixes · \u20662026-05-01 10:30\u2069"},
      {"an empty last time", std::string(""), 3, "", "Today’s phone trail · ", "3 phone fixes"},
      {"no name", std::nullopt, 2, "2026-04-30T23:15:00Z", "Today’s phone trail",
       "2 phone fixes · \u20662026-05-01 00:15\u2069"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrailRig rig;
    rig.h.server.on("GET", kTrailPath, LoopbackReply::json(200, trailOf(c.count, c.lastFix)));
    auto& card = rig.open(c.driverName);
    ASSERT_TRUE(rig.settledOn("driver-trail-caption"));
    EXPECT_EQ(card.title(), c.title);
    EXPECT_EQ(rig.textOf("driver-trail-source"), "From the driver’s phone");
    EXPECT_EQ(rig.textOf("driver-trail-caption"), c.caption);
  }
}

// Two routes lead to the same view. With the reading right the server answers with no points; with
// gps.history.manage the provider gives an empty list without asking.
TEST(DriverTrailCard, NoPointsAndNoRightsShowTheEmptyView) {
  for (const std::vector<std::string>& rights :
       {std::vector<std::string>{"gps.history.read"}, std::vector<std::string>{"gps.history.manage"}}) {
    SCOPED_TRACE(rights[0]);
    TrailRig rig(rights);
    rig.h.server.on("GET", kTrailPath, LoopbackReply::json(200, R"({"points": []})"));
    auto& card = rig.open();
    ASSERT_TRUE(rig.settledOn("live-empty"));
    EXPECT_EQ(rig.textOf("live-empty-message"), "No position history in this period.");
    // The map isn't created for an empty trail, so callers of map() have to expect null.
    EXPECT_FALSE(card.map());
  }
}

// The sequence answers 500 first and four points next, so the trail can appear only through a
// second request.
TEST(DriverTrailCard, ARetryAfterAFailureBringsTheTrail) {
  TrailRig rig;
  rig.h.server.on("GET", kTrailPath,
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::json(500, R"({"message": "down"})"), LoopbackReply::json(200, trailOf(4))}));
  auto& card = rig.open();
  // The retry button belongs to the error view, so that view must be on screen before the press.
  ASSERT_TRUE(rig.settledOn("live-error"));
  EXPECT_FALSE(card.map());
  ASSERT_TRUE(rig.press("live-error-action"));
  ASSERT_TRUE(rig.settledOn("driver-trail-caption"));
  EXPECT_EQ(rig.textOf("driver-trail-caption"), "4 phone fixes · \u20662026-05-01 10:30\u2069");
  // One request for the failed load and one for the press.
  EXPECT_EQ(rig.requestsTo(kTrailPath), 2u);
}

TEST(DriverTrailCard, TheTextsInFrenchAndArabic) {
  struct Case {
    const char* language;
    std::string title;
    std::string caption;
  };
  for (const Case& c : {Case{"fr", "Trajet du téléphone aujourd’hui · Amel", "2 positions du téléphone"},
                        Case{"ar", "مسار الهاتف اليوم · Amel", "2 مواقع الهاتف"}}) {
    SCOPED_TRACE(c.language);
    TrailRig rig({"gps.history.read"}, c.language);
    // An empty last fix keeps the time out of the caption, which leaves the translated words and
    // the count to compare. The driver's name stays as it is in both languages.
    rig.h.server.on("GET", kTrailPath, LoopbackReply::json(200, trailOf(2, "")));
    auto& card = rig.open();
    ASSERT_TRUE(rig.settledOn("driver-trail-caption"));
    EXPECT_EQ(card.title(), c.title);
    EXPECT_EQ(rig.textOf("driver-trail-caption"), c.caption);
  }
}

TEST(DriverTrailCard, ItsHistoryIsReleasedOnceItHasLeftTheScreen) {
  TrailRig rig;
  rig.h.server.on("GET", kTrailPath, LoopbackReply::json(200, trailOf(3)));
  // Held by a unique_ptr instead of going through open(), because this test has to destroy the
  // card at a moment of its own choosing.
  auto card = std::make_unique<app::DriverTrailCard>(rig.container(), "d1", "Amel");
  rig.show(*card);
  // Copied, since the key is still needed after the card is gone.
  const app::DriverHistoryParams key = card->key();
  ASSERT_TRUE(rig.settledOn("driver-trail-caption"));
  EXPECT_TRUE(rig.container().exists(app::driverHistoryProvider(key)));
  // The card leaves its parent first and is destroyed afterwards, the same order as when it
  // disappears from a screen.
  rig.page.remove(*card);
  card.reset();
  // The release needn't happen at the moment of destruction, so the test waits for it.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.container().exists(app::driverHistoryProvider(key)); }));
}
