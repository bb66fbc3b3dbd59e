// The route playback screen under Xvfb against a scripted backend, its ticks on a manual
// clock: the lock, a new range against a new vehicle, the route's notices, the map buttons'
// side, a fresh map per vehicle, a run to the end and nothing after the close.
#include <gtest/gtest.h>

#include <map/map_view.h>
#include <map/marker_layer.h>
#include <ui/dropdown.h>

#include "features/live_tracking/route_playback_screen.h"
#include "live_tracking_rig.h"

using namespace livetest;

namespace {

std::string routeOf(int count, double latitude = 36.70) {
  Json route = Json::array();
  for (int i = 0; i < count; ++i)
    route.push_back({{"latitude", latitude + 0.01 * i},
                     {"longitude", 3.06},
                     {"speedKmh", 30 + i},
                     {"fixTime", "2026-05-01T08:" + std::to_string(10 + i) + ":00Z"}});
  return Json{{"route", route}}.dump();
}

struct PlaybackRig : LiveRig {
  explicit PlaybackRig(std::vector<std::string> rights = {"gps.history.read"}, std::string language = "en")
      : LiveRig(std::move(rights), std::move(language)) {}
  void route(const std::string& vehicle, const std::string& body, int status = 200) {
    h.server.on("GET", "/api/v1/vehicles/" + vehicle + "/route", LoopbackReply::json(status, body));
  }
  app::RoutePlaybackScreen& open(std::optional<std::string> vehicle = std::string("v1")) {
    return show(*Gtk::make_managed<app::RoutePlaybackScreen>(container(), *router, std::move(vehicle)));
  }
  bool docked() { return waitShown("pb-dock"); }
  // Moves the clock by one tick of 200 ms.
  void tickOnce() {
    clock.advance(std::chrono::milliseconds(200));
    ui_test::pumpPending();
  }
};

}  // namespace

TEST(RoutePlaybackScreen, WithoutHistoryRightsTheLockAloneAndNothingAsked) {
  PlaybackRig rig({"gps.events.read"});
  rig.route("v1", routeOf(3));
  rig.open();
  ASSERT_TRUE(rig.waitShown("playback-locked"));
  ui_test::pumpPending();
  EXPECT_EQ(rig.h.server.countOf("GET", "/api/v1/vehicles/v1/route"), 0u);
  EXPECT_FALSE(rig.shows("playback-range"));
}

TEST(RoutePlaybackScreen, ARangeResetsAndPausesWhileAVehicleKeepsBoth) {
  PlaybackRig rig;
  rig.route("v1", routeOf(11));
  rig.route("v2", routeOf(5, 36.9));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.docked());
  EXPECT_EQ(screen.progress(), 0.3);
  EXPECT_EQ(screen.from(), "2026-04-30T23:00:00.000Z");
  EXPECT_EQ(screen.to(), "2026-05-01T23:00:00.000Z");
  auto* firstMap = screen.map();
  ASSERT_TRUE(firstMap);
  EXPECT_EQ(firstMap->get_name(), "pb-map-v1-2026-04-30T23:00:00.000Z");
  ASSERT_TRUE(rig.press("pb-play"));
  rig.tickOnce();
  rig.tickOnce();
  EXPECT_NEAR(screen.progress(), 0.32, 1e-9);
  EXPECT_TRUE(screen.playing());

  // Another vehicle: the same progress, still playing, on a fresh map.
  screen.selectVehicle("v2");
  ASSERT_TRUE(
      rig.waitFor([&] { return screen.map() && screen.map()->get_name() == "pb-map-v2-2026-04-30T23:00:00.000Z"; }));
  ASSERT_TRUE(rig.docked());
  EXPECT_NEAR(screen.progress(), 0.32, 1e-9);
  EXPECT_TRUE(screen.playing());
  rig.tickOnce();
  EXPECT_NEAR(screen.progress(), 0.33, 1e-9);

  // A new range: back to the start, paused, the period's days whole.
  using namespace std::chrono;
  screen.applyRange({year(2026), April, day(28)}, {year(2026), April, day(30)});
  EXPECT_EQ(screen.progress(), 0.0);
  EXPECT_FALSE(screen.playing());
  EXPECT_EQ(screen.from(), "2026-04-27T23:00:00.000Z");
  EXPECT_EQ(screen.to(), "2026-04-30T23:00:00.000Z");
  ASSERT_TRUE(rig.docked());
  EXPECT_TRUE(rig.clock.pendingDelays().empty());
}

TEST(RoutePlaybackScreen, ARunAtSixteenTimesEndsAtTheEndAndTheCloseStopsTheTick) {
  PlaybackRig rig;
  rig.route("v1", routeOf(2));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.docked());
  screen.selectPoint(0, 2);
  ASSERT_TRUE(rig.press("pb-speed-16"));
  EXPECT_EQ(screen.speed(), 16);
  ASSERT_TRUE(rig.docked());
  ASSERT_TRUE(rig.press("pb-play"));
  const std::size_t builds = screen.builds();
  int ticks = 0;
  while (screen.playing() && ticks < 50) {
    rig.tickOnce();
    ++ticks;
  }
  EXPECT_EQ(ticks, 7);
  EXPECT_EQ(screen.progress(), 1.0);
  EXPECT_EQ(screen.builds(), builds);  // ticks rebuild nothing
  EXPECT_EQ(rig.findAs<Gtk::Button>("pb-play")->get_label(), "Play");
  EXPECT_FALSE(rig.findAs<Gtk::Button>("pb-next")->get_sensitive());
  EXPECT_TRUE(rig.findAs<Gtk::Button>("pb-previous")->get_sensitive());

  // Playing again, then closed: no tick is left.
  ASSERT_TRUE(rig.press("pb-previous"));
  EXPECT_EQ(screen.progress(), 0.0);
  ASSERT_TRUE(rig.press("pb-play"));
  EXPECT_FALSE(rig.clock.pendingDelays().empty());
  rig.close();
  EXPECT_TRUE(rig.clock.pendingDelays().empty());
  rig.clock.advance(std::chrono::seconds(2));
  ui_test::pumpPending();
}

TEST(RoutePlaybackScreen, TheRoutesNoticesLeaveThePickerUsable) {
  {
    PlaybackRig rig;
    rig.route("v1", R"({"error":"not_mapped"})", 404);
    rig.open();
    ASSERT_TRUE(rig.waitShown("pb-notice"));
    EXPECT_EQ(rig.textOf("live-empty-message"), "No GPS device mapped to this vehicle.");
    EXPECT_TRUE(rig.shows("playback-vehicle"));
    EXPECT_FALSE(rig.shows("pb-dock"));
  }
  {
    PlaybackRig rig;
    rig.route("v1", routeOf(0));
    rig.open();
    ASSERT_TRUE(rig.waitShown("pb-notice"));
    EXPECT_EQ(rig.textOf("live-empty-message"), "No position history in this period.");
  }
  // A route of more pages than one playback loads.
  PlaybackRig rig;
  auto page = std::make_shared<int>(0);
  rig.h.server.on("GET", "/api/v1/vehicles/v1/route", [page](const RecordedRequest&) {
    Json body = Json::parse(routeOf(2));
    body["nextCursor"] = "c" + std::to_string(++*page);
    return LoopbackReply::json(200, body.dump());
  });
  rig.open();
  ASSERT_TRUE(rig.docked());
  EXPECT_TRUE(rig.shows("route-truncated"));
}

TEST(RoutePlaybackScreen, TheMapButtonsStandOnTheEndSide) {
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    const bool rtl = std::string(language) == "ar";
    ui_test::DirectionGuard direction(rtl ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
    PlaybackRig rig({"gps.history.read"}, language);
    rig.route("v1", routeOf(3));
    rig.open();
    ASSERT_TRUE(rig.docked());
    auto* buttons = rig.find("pb-buttons");
    ASSERT_TRUE(buttons);
    ASSERT_TRUE(rig.waitFor([&] { return buttons->get_allocated_width() > 1; }));
    int x = 0;
    int y = 0;
    buttons->translate_coordinates(rig.window, 0, 0, x, y);
    EXPECT_EQ(x < 450, rtl) << x;
  }
}

// A tick that stays between the same two points moves the pin and the slider alone: the
// time, the speed, the place and the play button are left as they are (each change of
// them, to the same text too, laid the window out again, and made the button's label anew).
TEST(RoutePlaybackScreen, TicksBetweenTwoPointsLeaveTheDockAsItIs) {
  PlaybackRig rig;
  rig.route("v1", routeOf(3));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.docked());
  screen.selectPoint(0, 3);
  ASSERT_TRUE(rig.press("pb-play"));
  auto* play = rig.findAs<Gtk::Button>("pb-play");
  ASSERT_TRUE(play);
  Gtk::Widget* const playText = play->get_child();
  int changes = 0;
  std::vector<sigc::connection> watching;
  for (const char* name : {"pb-time", "pb-speed", "pb-coords"})
    if (auto* label = rig.findAs<Gtk::Label>(name))
      watching.push_back(label->property_label().signal_changed().connect([&changes] { ++changes; }));
  ASSERT_FALSE(watching.empty());
  const double before = screen.progress();
  rig.tickOnce();
  rig.tickOnce();
  EXPECT_GT(screen.progress(), before);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(play->get_child(), playText) << "the play button's label made anew";
  for (auto& connection : watching) connection.disconnect();
}
