// The live vehicle screen under Xvfb against a scripted backend, its refresh on a manual
// clock: the map's centre and marker, the notices of a failed location, the details and
// the 8 s refresh, which stops with the screen.
#include <gtest/gtest.h>

#include <map/marker_layer.h>

#include <deque>

#include "data/tracking/history_params.h"
#include "data/tracking/trip_providers.h"
#include "features/live_tracking/live_vehicle_screen.h"
#include "framework/ui/finalised.h"
#include "live_tracking_rig.h"

using namespace livetest;

namespace {

// Both paths name v1, and so do the helpers built on them; a test for another vehicle scripts its
// own paths.
const char* kLocation = "/api/v1/vehicles/v1/location";
const char* kHistory = "/api/v1/vehicles/v1/history";

struct ScreenRig : LiveRig {
  using LiveRig::LiveRig;

  // Each location request takes the next reply; the last one stays.
  void locations(std::vector<LoopbackReply> replies) {
    // Shared with the handler, which outlives this call. The list must hold at least one reply,
    // because the handler takes front() without a check. With two replies, the first request gets
    // the first and later ones get the second.
    auto queue = std::make_shared<std::deque<LoopbackReply>>(replies.begin(), replies.end());
    h.server.on("GET", kLocation, [queue](const RecordedRequest&) {
      LoopbackReply reply = queue->front();
      if (queue->size() > 1) queue->pop_front();
      return reply;
    });
  }
  void history(const std::string& body) { h.server.on("GET", kHistory, LoopbackReply::json(200, body)); }
  app::LiveVehicleScreen& open(const std::string& id = "v1") {
    return show(*Gtk::make_managed<app::LiveVehicleScreen>(container(), *router, id));
  }
  // Opened over these location answers and a history of three points.
  app::LiveVehicleScreen& following(std::vector<LoopbackReply> fixes) {
    locations(std::move(fixes));
    history(positionsOf(3));
    return open();
  }
  // Says that both requests reached the server and that the details are shown, not that the
  // answers are drawn; tests wait again for the marker or the trail. It counts requests for v1, so
  // it cannot serve a screen opened on "v2" or "v9".
  bool settled() {
    return waitFor(
               [this] { return h.server.countOf("GET", kLocation) > 0 && h.server.countOf("GET", kHistory) > 0; }) &&
           waitFor([this] { return shows("live-vehicle-details"); });
  }
};

// The defaults show up in the expected texts: 41.6 is rounded to 42 km/h, and 09:58 UTC reads
// 10:58 in Algiers.
LoopbackReply fixAt(double latitude, double longitude, bool stale = false, double speed = 41.6,
                    const char* fixTime = "2026-05-01T09:58:00Z") {
  return LoopbackReply::json(
      200,
      Json{
          {"latitude", latitude}, {"longitude", longitude}, {"speedKmh", speed}, {"fixTime", fixTime}, {"stale", stale}}
          .dump());
}

}  // namespace

// A fix at latitude 0 and longitude 0 counts as no position. With 35 points the centre is point
// 29, at 36.70 + 0.29 = 36.99; the last point of all would give 37.04. With no points the fixed
// centre is left.
TEST(LiveVehicleScreen, ALocationAtZeroHasNoMarkerAndCentresOnTheTrailOrTheFixedCentre) {
  const struct {
    int points;
    double latitude;
    double longitude;
    std::size_t trail;
  } cases[] = {
      {35, 36.70 + 29 * 0.01, 3.06, 30},  // the last of the first 30, not of all 35
      {0, 36.7538, 3.0588, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    ScreenRig rig;
    rig.locations({fixAt(0, 0)});
    rig.history(positionsOf(c.points));
    rig.open();
    ASSERT_TRUE(rig.settled());
    // The trail comes with the history's answer, which may be later than the details. Without
    // points there may be no trail to wait for.
    if (c.points) {
      ASSERT_TRUE(rig.waitFor([&] { return rig.map() && rig.map()->trailLayer(); }));
    }
    auto* map = rig.map();
    ASSERT_TRUE(map);
    EXPECT_NEAR(map->map().camera().center().latitude, c.latitude, 1e-9);
    EXPECT_NEAR(map->map().camera().center().longitude, c.longitude, 1e-9);
    EXPECT_EQ(map->map().camera().zoom(), 10);
    EXPECT_EQ(rig.markerCount(), 0u);
    // A missing layer and a layer without lines both count as 0 points, so the empty history
    // passes either way.
    const std::size_t drawn =
        map->trailLayer() && !map->trailLayer()->lines().empty() ? map->trailLayer()->lines().front().points.size() : 0;
    EXPECT_EQ(drawn, c.trail);
  }
}

TEST(LiveVehicleScreen, TitleDetailsAndMarkerOfALivePosition) {
  ScreenRig rig;
  rig.locations({fixAt(36.75, 3.1, false, 41.6)});
  rig.history(positionsOf(3));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.settled());
  // The details can be there before the position is, so the marker is what tells that the location
  // was read.
  ASSERT_TRUE(rig.waitFor([&] { return rig.markerCount() == 1; }));
  EXPECT_NEAR(rig.map()->map().camera().center().latitude, 36.75, 1e-9);
  EXPECT_EQ(rig.textOf("live-vehicle-status"), "Connected · updating");
  EXPECT_EQ(rig.textOf("live-vehicle-speed"), "Speed 42 km/h · \u20662026-05-01 10:58\u2069");
  EXPECT_EQ(rig.textOf("live-vehicle-engine"), "Mixer 1 · Engine TRK-0042");
  EXPECT_FALSE(rig.shows("stale-bar"));
  EXPECT_TRUE(screen.switchOn());
  // The history of the last 24 hours, 200 at most.
  const auto asked = rig.requestsTo(kHistory);
  // Stops here when nothing was asked, because front() on an empty vector is undefined.
  ASSERT_FALSE(asked.empty());
  // The window is in UTC, unlike the labels: the clock starts at 10:00Z on 1 May, and 24 hours
  // earlier is 10:00Z on 30 April. %3A is the encoded colon.
  EXPECT_EQ(asked.front().rawQuery, "from=2026-04-30T10%3A00%3A00.000Z&to=2026-05-01T10%3A00%3A00.000Z&limit=200");
}

// Runs with both values of the reply's stale flag to keep two things apart: the bar answers to a
// refresh that failed, the status line to the flag of the last good reply.
TEST(LiveVehicleScreen, AFailedRefreshKeepsTheLocationUnderTheStaleBar) {
  for (bool stale : {false, true}) {
    SCOPED_TRACE(stale);
    ScreenRig rig;
    rig.locations({fixAt(36.75, 3.1, stale), LoopbackReply::json(503, R"({"error":"unavailable"})")});
    rig.history(positionsOf(2));
    rig.open();
    ASSERT_TRUE(rig.settled());
    // Holds for stale = true as well: an old position that was fetched without error raises no
    // bar.
    EXPECT_FALSE(rig.shows("stale-bar"));
    rig.advance(std::chrono::seconds(8));
    // Exactly two: the request on opening and one refresh after 8 seconds. The second gets the
    // 503.
    ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", kLocation) == 2; }));
    ASSERT_TRUE(rig.waitShown("stale-bar"));
    EXPECT_EQ(rig.textOf("stale-bar-text"), "Stale — last known · \u20662026-05-01 10:58\u2069");
    EXPECT_FALSE(rig.shows("live-vehicle-location-error"));
    EXPECT_EQ(rig.markerCount(), 1u);
    EXPECT_NEAR(rig.map()->map().camera().center().latitude, 36.75, 1e-9);
    // The failure leaves this line alone, so with a fresh last position it still reads "Connected
    // · updating" under the bar.
    EXPECT_EQ(rig.textOf("live-vehicle-status"),
              stale ? "Timestamp: \u20662026-05-01 10:58\u2069" : "Connected · updating");
  }
}

// With no earlier position to fall back on, one notice has to show and the others stay away, the
// stale bar included. The two 404 replies are told apart by the error code in the body.
TEST(LiveVehicleScreen, ALocationThatNeverCameShowsWhy) {
  const struct {
    int status;
    const char* body;
    const char* shown;
  } cases[] = {
      {404, R"({"error":"not_mapped"})", "live-vehicle-not-mapped"},
      {404, R"({"error":"no_fix"})", "live-vehicle-no-fix"},
      {500, R"({"error":"boom"})", "live-vehicle-location-error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    ScreenRig rig;
    rig.locations({LoopbackReply::json(c.status, c.body)});
    rig.history(positionsOf(0));
    rig.open();
    ASSERT_TRUE(rig.settled());
    ASSERT_TRUE(rig.waitShown(c.shown));
    for (const char* other :
         {"live-vehicle-not-mapped", "live-vehicle-no-fix", "live-vehicle-location-error", "stale-bar"})
      if (std::string(other) != c.shown) {
        EXPECT_FALSE(rig.shows(other)) << other;
      }
    // The engine line still names the tracker of the vehicle list.
    EXPECT_EQ(rig.textOf("live-vehicle-engine"), "Mixer 1 · Engine TRK-0042");
    // The same text for all three failures, the 500 included; the reason is told by the notice,
    // not by this line.
    EXPECT_EQ(rig.textOf("live-vehicle-speed"), "Speed — · No live position for this vehicle.");
    EXPECT_EQ(rig.markerCount(), 0u);
  }
}

TEST(LiveVehicleScreen, AVehicleOutsideTheListIsNotFoundAndOneWithoutTrackerIsNotMapped) {
  {
    ScreenRig rig;
    rig.locations({fixAt(36.75, 3.1)});
    rig.history(positionsOf(0));
    // The rig's list holds v1 and v2, so "v9" is rejected by the list, whatever the backend would
    // say about it.
    rig.open("v9");
    ASSERT_TRUE(rig.waitShown("live-vehicle-not-found"));
    EXPECT_EQ(rig.textOf("live-empty-message"), "Not found.");
  }
  ScreenRig rig;
  // A good position is scripted on purpose: the missing tracker in the engine line then comes from
  // the vehicle list, where v2 has no device, and not from a failed location.
  rig.h.server.on("GET", "/api/v1/vehicles/v2/location", fixAt(36.75, 3.1));
  rig.h.server.on("GET", "/api/v1/vehicles/v2/history", LoopbackReply::json(200, positionsOf(0)));
  rig.open("v2");
  ASSERT_TRUE(rig.waitShown("live-vehicle-engine"));
  EXPECT_EQ(rig.textOf("live-vehicle-engine"), "Pump 2 · Engine No GPS device mapped to this vehicle.");
}

// Watches whether widgets are destroyed, since a rebuilt map would look the same in its texts and
// numbers. Two refreshes with equal content must leave map and column in place; the third moves
// the truck from 36.75 to 36.79 and must replace the map.
TEST(LiveVehicleScreen, ARefreshThatBringsNothingNewKeepsTheScreenAndAMoveRebuildsIt) {
  ui_test::Finalised firstMap, firstBody;  // outlive the rig's widgets
  ScreenRig rig;
  // The tracker reports again within the minute the screen shows: nothing shown changes.
  auto& screen = rig.following({fixAt(36.75, 3.1), fixAt(36.75, 3.1, false, 41.6, "2026-05-01T09:58:08Z"),
                                fixAt(36.75, 3.1, false, 41.6, "2026-05-01T09:58:16Z"), fixAt(36.79, 3.1)});
  ASSERT_TRUE(rig.settled());
  // Asks the screen for its map at each call, because a pointer kept from before would dangle
  // after a rebuild.
  const auto trailPoints = [&] {
    const auto& trail = screen.map() ? screen.map()->trailLayer() : nullptr;
    return trail && !trail->lines().empty() ? trail->lines().front().points.size() : 0u;
  };
  // Waits for the trail before watching, so that the watched map is the one that already shows
  // both position and history.
  ASSERT_TRUE(rig.waitFor([&] { return trailPoints() == 3u; }));
  firstMap.watch(*screen.map());
  firstBody.watch(*rig.find("live-vehicle-body"));
  const auto mapGone = [&] { return firstMap.alive() == 0; };
  const auto bodyGone = [&] { return firstBody.alive() == 0; };
  // The opening made request 1, so the first refresh is number 2 and the tick equals the expected
  // count.
  for (std::size_t tick = 2; tick <= 3; ++tick) {
    rig.advance(std::chrono::seconds(8));
    ASSERT_TRUE(rig.waitFor([&] {
      return rig.h.server.countOf("GET", kLocation) == tick && rig.h.server.countOf("GET", kHistory) == tick;
    }));
    // The condition is never true, so this runs the loop for the full 500 ms. The counts rise when
    // the server gets a request, before the screen has its answer; without the pause the checks
    // below could pass before a rebuild had its chance.
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(500));  // the answers are read
    EXPECT_FALSE(mapGone()) << "tick " << tick << ": the same position and trail build no new map";
    EXPECT_FALSE(bodyGone()) << "tick " << tick << ": nor a new column (its scroll stays)";
    EXPECT_EQ(trailPoints(), 3u) << "the trail stays";
  }
  rig.advance(std::chrono::seconds(8));
  ASSERT_TRUE(rig.waitFor([&] { return mapGone(); })) << "a truck that moved is shown where it is";
  // The old map is gone by now, so the new one is fetched from the screen and may be null for a
  // moment.
  ASSERT_TRUE(rig.waitFor(
      [&] { return screen.map() && std::abs(screen.map()->map().camera().center().latitude - 36.79) < 1e-9; }));
}

TEST(LiveVehicleScreen, EveryEightSecondsTheLocationAndANewHistoryWindowUntilClosed) {
  ScreenRig rig;
  auto& screen = rig.following({fixAt(36.75, 3.1), fixAt(36.76, 3.1), fixAt(36.77, 3.1), fixAt(36.78, 3.1)});
  ASSERT_TRUE(rig.settled());
  const std::string from = screen.historyFrom();
  // Records the parameters of every window asked for, to look them up in the container at the end.
  // They have to match the screen's own, the limit of 200 included, or the lookup finds nothing.
  std::vector<app::HistoryParams> windows{{"v1", from, screen.historyTo(), 200}};
  for (int tick = 1; tick <= 3; ++tick) {
    rig.advance(std::chrono::seconds(7));
    // After 7 seconds nothing new may have been asked: in the first round the count is still 1,
    // from the opening, and the eighth second makes it 2.
    EXPECT_EQ(rig.h.server.countOf("GET", kLocation), static_cast<std::size_t>(tick));
    rig.advance(std::chrono::seconds(1));
    ASSERT_TRUE(rig.waitFor([&] {
      return rig.h.server.countOf("GET", kLocation) == static_cast<std::size_t>(tick + 1) &&
             rig.h.server.countOf("GET", kHistory) == static_cast<std::size_t>(tick + 1);
    }));
    const double latitude = 36.75 + 0.01 * tick;
    // Lets the new position arrive before the clock moves on: 36.76, 36.77, then 36.78.
    ASSERT_TRUE(rig.waitFor(
        [&] { return rig.map() && std::abs(rig.map()->map().camera().center().latitude - latitude) < 1e-9; }));
    EXPECT_EQ(screen.historyFrom(), from);
    windows.push_back({"v1", from, screen.historyTo(), 200});
  }
  // Each window ends 8 s after the one before; the start stays.
  const auto asked = rig.requestsTo(kHistory);
  // One request on opening and three refreshes. The last window ends at 3 × 8 = 24 seconds past
  // 10:00.
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_NE(asked[3].rawQuery.find("to=2026-05-01T10%3A00%3A24.000Z"), std::string::npos) << asked[3].rawQuery;
  EXPECT_NE(asked[3].rawQuery.find("from=2026-04-30T10%3A00%3A00.000Z"), std::string::npos);

  // Over 30 more ticks only the watched history members stay.
  for (int tick = 0; tick < 30; ++tick) {
    rig.advance(std::chrono::seconds(8));
    // Adds 30 windows to the first four, so 34 are looked up below.
    windows.push_back({"v1", from, screen.historyTo(), 200});
  }
  ui_test::pumpPending();
  std::size_t kept = 0;
  for (const auto& w : windows) kept += rig.container().exists(app::historyProvider(w)) ? 1 : 0;
  // The upper bound catches histories that pile up with every refresh. The lower bound proves the
  // lookup itself: if the recorded parameters did not match, the count would be 0 and the upper
  // bound would pass for nothing.
  EXPECT_LE(kept, 2u);
  EXPECT_GE(kept, 1u);

  // Closed, nothing more is asked.
  rig.close();
  // Counted after closing, so that requests made up to that moment are not taken for new ones.
  const std::size_t locationsAsked = rig.h.server.countOf("GET", kLocation);
  const std::size_t historiesAsked = rig.h.server.countOf("GET", kHistory);
  // Three refresh periods, enough for a timer that survived the screen to show itself.
  rig.advance(std::chrono::seconds(24));
  EXPECT_EQ(rig.h.server.countOf("GET", kLocation), locationsAsked);
  EXPECT_EQ(rig.h.server.countOf("GET", kHistory), historiesAsked);
  // Also rules out a timer that is still set but would ask nothing when it fires.
  EXPECT_TRUE(rig.clock.pendingDelays().empty());
}
