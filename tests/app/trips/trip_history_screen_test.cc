// The trip history screen and the route movement card under Xvfb over a scripted
// backend: the lock, the vehicle shown, the map of the track and its selection, the
// summary and the positions with their failures, the movement's rows and texts.
#include <gtest/gtest.h>

#include <map/marker_layer.h>
#include <router/router.h>
#include <ui/dropdown.h>
#include <ui/segmented_choice.h>

#include <nlohmann/json.hpp>

#include "app/support/label_pages.h"
#include "components/route_movement_card.h"
#include "components/vehicle_mini_map.h"
#include "data/fleet/fleet_providers.h"
#include "data/tracking/route_providers.h"
#include "data/tracking/trip_providers.h"
#include "features/trips/trip_history_screen.h"
#include "trips_rig.h"

using namespace tripstest;
using fw::Json;

namespace {

using Vehicles = std::vector<app::ApiVehicle>;

// Opens the trip history screen and the movement card, operates them through named widgets and
// compares texts, map camera and recorded requests with the scripted replies. ScreenRig supplies
// the vehicle list itself and routes the labels and the first vehicle's summary; a test adds the
// history replies and then calls open(), in that order, since opening starts the reads.
// MovementRig does the same with stops and speed events for a card that the test owns. Replies
// arrive asynchronously, so a test waits for a named widget before it reads texts or maps.
fw::Task<Vehicles> theseVehicles(Vehicles vehicles) { co_return vehicles; }

app::ApiVehicle vehicleOf(const std::string& id, const std::string& name) {
  app::ApiVehicle v;
  v.id = id;
  v.name = name;
  v.plate = "P-" + id;
  return v;
}

// The colons are percent-encoded and the times carry milliseconds, so a change in how the screen
// formats its period shows up as a different query.
const char* kFrom = "from=2026-04-30T10%3A00%3A00.000Z&to=2026-05-01T10%3A00%3A00.000Z";

// Makes a track going north: position i lies at latitude 36.70 + i * 0.01, runs at 41.6 + i km/h
// and is fixed at half past hour i. The hour is written as a 0 followed by i, so count must not
// exceed 10, or the times stop being valid.
std::string positionsOf(int count) {
  Json positions = Json::array();
  for (int i = 0; i < count; ++i)
    positions.push_back(Json{{"latitude", 36.70 + i * 0.01},
                             {"longitude", 3.06},
                             {"speedKmh", 41.6 + i},
                             {"fixTime", "2026-05-01T0" + std::to_string(i) + ":30:00Z"}});
  return Json{{"positions", positions}}.dump();
}

struct ScreenRig : TripsRig {
  explicit ScreenRig(std::vector<std::string> rights = {"gps.history.read"}, std::string language = "en")
      : TripsRig(std::move(rights), std::move(language)) {
    // The override reads the rig's vehicles each time the provider runs, so a test can change the
    // list and invalidate the provider to have the screen see it. The task takes its list by value
    // and is not affected by a later change.
    h.extraOverrides.push_back(app::vehiclesProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return theseVehicles(vehicles); }));
    router = std::make_unique<fw::Router>(apptest::labelPages({"/home", "/trips"}, "/home"));
    // The handlers hold what they answer: the server may still serve while the rig goes.
    h.server.on("GET", "/api/v1/trip-labels", [labels = labels](const RecordedRequest&) {
      return LoopbackReply::json(200, Json{{"labels", *labels}}.dump());
    });
    // Captures the shared pointer, not the reply, so what trips() stores later is served from the
    // next request on. Both shared members have their initial values before this constructor body
    // runs.
    h.server.on("GET", "/api/v1/vehicles/v1/trips", [reply = tripsReply](const RecordedRequest&) { return *reply; });
  }
  // The first vehicle's summary is the rig's; another's is routed on its first call.
  void trips(const std::string& body, int status = 200, const std::string& vehicle = "v1") {
    // For v1 the reply is replaced behind the pointer and the route stays as it is.
    if (vehicle == "v1")
      *tripsReply = LoopbackReply::json(status, body);
    else
      h.server.on("GET", "/api/v1/vehicles/" + vehicle + "/trips", LoopbackReply::json(status, body));
  }
  // Takes a handler where the answers must differ from one request to the next, as in a read
  // followed by a failed refresh. The overload below gives a fixed reply.
  void history(testsupport::LoopbackHandler handler, const std::string& vehicle = "v1") {
    h.server.on("GET", "/api/v1/vehicles/" + vehicle + "/history", std::move(handler));
  }
  void history(const std::string& body, int status = 200, const std::string& vehicle = "v1") {
    h.server.on("GET", "/api/v1/vehicles/" + vehicle + "/history", LoopbackReply::json(status, body));
  }
  // Closes before the members are destroyed, while the router the screen refers to and the
  // vehicles the override reads still exist.
  ~ScreenRig() { close(); }
  app::TripHistoryScreen& open() { return show(*Gtk::make_managed<app::TripHistoryScreen>(container(), *router)); }
  app::VehicleMiniMap* mapNamed(const std::string& name) { return findAs<app::VehicleMiniMap>(name); }
  // Reduces the map's markers to position and live flag for comparison. Live is read from the
  // literal label "Moving", so the helper suits a rig in English. A map without a marker layer
  // gives an empty list, the same as a layer with no markers.
  std::vector<app::MiniMapMarker> markersOf(app::VehicleMiniMap& map) {
    std::vector<app::MiniMapMarker> markers;
    if (!map.markerLayer()) return markers;
    for (const auto& m : map.markerLayer()->markers())
      markers.push_back({m.position.latitude, m.position.longitude, m.label == "Moving"});
    return markers;
  }

  Vehicles vehicles{vehicleOf("v1", "Mixer 1"), vehicleOf("v2", "Pump 2")};
  std::shared_ptr<Json> labels = std::make_shared<Json>(Json::array());
  std::shared_ptr<LoopbackReply> tripsReply = std::make_shared<LoopbackReply>(LoopbackReply::json(
      200, R"({"count": 3, "distanceKm": 12.345, "durationMin": 45.6, "from": "2026-05-01T08:00:00Z",
              "to": "2026-05-01T09:00:00Z"})"));
  std::unique_ptr<fw::Router> router;
};

}  // namespace

TEST(TripHistoryScreen, WithoutHistoryRightsALockAndNothingSent) {
  // This right concerns events and not history, so the screen has to lock although the user holds
  // a GPS right.
  ScreenRig rig({"gps.events.read"});
  rig.open();
  ASSERT_TRUE(rig.waitShown("trips-locked"));
  EXPECT_EQ(rig.textOf("trips-no-permission"), "No history access");
  EXPECT_EQ(rig.textOf("trips-no-permission-desc"), "Your role does not include the view GPS history permission.");
  // Lets queued work run first; otherwise a request about to be sent would be missed and the check
  // would pass too early.
  ui_test::pumpPending();
  EXPECT_TRUE(rig.h.server.requests().empty());
}

TEST(TripHistoryScreen, ThePeriodIsFixedAtOpeningAndSentWithEachRead) {
  ScreenRig rig;
  rig.history(positionsOf(2));
  auto& screen = rig.open();
  // The period is the 24 hours up to 10:00 UTC on 1 May. It is compared as text because the same
  // strings go into the queries.
  EXPECT_EQ(screen.from(), "2026-04-30T10:00:00.000Z");
  EXPECT_EQ(screen.to(), "2026-05-01T10:00:00.000Z");
  ASSERT_TRUE(rig.waitShown("trips-position-1"));
  ASSERT_TRUE(rig.waitShown("trips-summary"));
  // A single history read serves both the map and the rows.
  EXPECT_EQ(rig.h.server.countOf("GET", "/api/v1/vehicles/v1/history"), 1u);
  EXPECT_EQ(rig.h.server.countOf("GET", "/api/v1/vehicles/v1/trips"), 1u);
  // Other requests, such as the one for labels, may be recorded too, so the query is checked by
  // path. The history carries a limit of 200 and the summary has none.
  for (const auto& r : rig.h.server.requests()) {
    if (r.path == "/api/v1/vehicles/v1/history") {
      EXPECT_EQ(r.rawQuery, std::string(kFrom) + "&limit=200");
    }
    if (r.path == "/api/v1/vehicles/v1/trips") {
      EXPECT_EQ(r.rawQuery, kFrom);
    }
  }
}

TEST(TripHistoryScreen, TheMapFollowsThePositions) {
  struct Case {
    int count;
    app::MiniMapMarker centre;  // live unused
    double zoom;
    std::vector<app::MiniMapMarker> markers;
  };
  // The centre is the position at index count / 2, not an average: with 2 positions that is index
  // 1 at 36.71, with 5 it is index 2 at 36.72. Only the ends of the track get markers and the last
  // one is live; a single position is its own live end. Without positions the map falls back to a
  // fixed centre and a wider zoom.
  const std::vector<Case> cases = {
      {0, {36.7538, 3.0588, false}, 6, {}},
      {1, {36.70, 3.06, false}, 10, {{36.70, 3.06, true}}},
      {2, {36.71, 3.06, false}, 10, {{36.70, 3.06, false}, {36.71, 3.06, true}}},
      {5, {36.72, 3.06, false}, 10, {{36.70, 3.06, false}, {36.74, 3.06, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ScreenRig rig;
    rig.history(positionsOf(c.count));
    rig.open();
    // Waits for the widget that proves the history has arrived, which differs for an empty track.
    ASSERT_TRUE(rig.waitShown(c.count ? "trips-position-0" : "trips-positions-empty"));
    auto* map = rig.mapNamed("trail-v1-all");
    ASSERT_TRUE(map);
    // Latitudes come out of floating-point sums, so they are compared with a tolerance.
    EXPECT_NEAR(map->map().camera().center().latitude, c.centre.latitude, 1e-9);
    EXPECT_NEAR(map->map().camera().center().longitude, c.centre.longitude, 1e-9);
    EXPECT_EQ(map->map().camera().zoom(), c.zoom);
    const auto markers = rig.markersOf(*map);
    ASSERT_EQ(markers.size(), c.markers.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
      EXPECT_NEAR(markers[i].latitude, c.markers[i].latitude, 1e-9);
      EXPECT_EQ(markers[i].live, c.markers[i].live);
    }
  }
}

TEST(TripHistoryScreen, SelectingAPositionMovesTheMapAndSelectingItAgainClearsIt) {
  ScreenRig rig;
  rig.history(positionsOf(5));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("trips-position-3"));
  // Position 3 is fixed at 03:30 UTC and displayed one hour ahead, as 04:30. Its speed of 41.6 + 3
  // = 44.6 is rounded to 45. The escapes are the Unicode marks that isolate left-to-right text.
  EXPECT_EQ(rig.textOf("trips-position-3-title"), "\u20662026-05-01 04:30\u2069");
  EXPECT_EQ(rig.textOf("trips-position-3-subtitle"), "\u206636.7300, 3.0600\u2069 · 45 km/h");
  ASSERT_TRUE(rig.press("trips-position-3"));
  // The map's name ends in the fix time of the selected position, or in "all" when none is
  // selected. Waiting for the name proves the selection reached the map, which is then looked up
  // anew under that name.
  ASSERT_TRUE(rig.waitShown("trail-v1-2026-05-01T03:30:00Z"));
  auto* map = rig.mapNamed("trail-v1-2026-05-01T03:30:00Z");
  EXPECT_NEAR(map->map().camera().center().latitude, 36.73, 1e-9);
  EXPECT_EQ(map->map().camera().zoom(), 14);
  // While a position is selected its marker replaces the two at the ends of the track.
  ASSERT_EQ(rig.markersOf(*map).size(), 1u);
  EXPECT_TRUE(rig.markersOf(*map)[0].live);
  EXPECT_TRUE(rig.find("trips-position-3-selected"));
  EXPECT_FALSE(rig.find("trips-position-2-selected"));
  ASSERT_TRUE(rig.press("trips-position-3"));
  ASSERT_TRUE(rig.waitShown("trail-v1-all"));
  EXPECT_FALSE(screen.selectedPosition());
  // With the selection cleared the centre returns to the middle of the track, index 2 of 5.
  EXPECT_NEAR(rig.mapNamed("trail-v1-all")->map().camera().center().latitude, 36.72, 1e-9);
  EXPECT_FALSE(rig.find("trips-position-3-selected"));
}

TEST(TripHistoryScreen, AVanishedSelectedVehicleFallsBackToTheFirst) {
  ScreenRig rig;
  rig.history(positionsOf(1));
  rig.history(positionsOf(2), 200, "v2");
  // A summary with a count of zero is shown as the empty view, not as a row of zeros.
  rig.trips(R"({"count": 0})", 200, "v2");
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("trail-v1-all"));
  rig.findAs<fw::ui::Dropdown>("trips-vehicle")->setSelected("v2");
  ASSERT_TRUE(rig.waitShown("trail-v2-all"));
  ASSERT_TRUE(rig.waitShown("trips-summary-empty"));
  EXPECT_EQ(rig.textOf("live-empty-message"), "No trips in this period.");
  EXPECT_TRUE(rig.find("trip-label-v2"));
  // The list must change before the invalidation, because the override reads it when the provider
  // runs again. The new v3 needs no routes, as the fallback goes to the first vehicle, v1.
  rig.vehicles = {vehicleOf("v1", "Mixer 1"), vehicleOf("v3", "Tanker 3")};
  rig.container().invalidate(app::vehiclesProvider);
  ASSERT_TRUE(rig.waitShown("trail-v1-all"));
  // The screen keeps the id that was chosen, although the dropdown, the map and the label card now
  // show v1. selectedVehicleId() is therefore not always the vehicle on display.
  EXPECT_EQ(screen.selectedVehicleId(), "v2");
  EXPECT_EQ(rig.findAs<fw::ui::Dropdown>("trips-vehicle")->selected(), "v1");
  EXPECT_TRUE(rig.find("trip-label-v1"));
}

TEST(TripHistoryScreen, TheSummaryTexts) {
  struct Case {
    const char* name;
    std::string body;
    std::string totals;
    std::string period;
    std::string language = "en";
  };
  // Distances keep at most one decimal: 12.345 gives 12.3, 0.05 gives 0.1 and 4 stays 4. Minutes
  // are rounded, so 45.6 gives 46, and 90 becomes 1 h 30 min. Times are displayed one hour ahead
  // of UTC, 08:00 as 09:00. A missing end leaves the arrow with nothing after it, while a period
  // with neither time is an empty text.
  const std::vector<Case> cases = {
      {"a whole period",
       R"({"count": 3, "distanceKm": 12.345, "durationMin": 45.6, "from": "2026-05-01T08:00:00Z", "to": "2026-05-01T09:00:00Z"})",
       "3 · 12.3 km · 46 min", "\u20662026-05-01 09:00 → 2026-05-01 10:00\u2069"},
      {"no end", R"({"count": 1, "distanceKm": 0.05, "durationMin": 2, "from": "2026-05-01T08:00:00Z"})",
       "1 · 0.1 km · 2 min", "\u20662026-05-01 09:00 → \u2069"},
      {"no start", R"({"count": 2, "distanceKm": 4, "durationMin": 10})", "2 · 4 km · 10 min", ""},
      // French decimals take a comma; in Arabic each figure keeps its unit after it, isolated.
      {"in French", R"({"count": 2, "distanceKm": 12.345, "durationMin": 90})", "2 · 12,3 km · 1 h 30 min", "", "fr"},
      {"in Arabic", R"({"count": 2, "distanceKm": 12.345, "durationMin": 45})",
       "\u20662\u2069 · \u206812.3 كم\u2069 · \u206845 د\u2069", "", "ar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenRig rig({"gps.history.read"}, c.language);
    rig.trips(c.body);
    rig.history(positionsOf(1));
    rig.open();
    ASSERT_TRUE(rig.waitShown("trips-summary"));
    EXPECT_EQ(rig.textOf("trips-summary-title"), "Mixer 1 · P-v1");
    EXPECT_EQ(rig.textOf("trips-summary-totals"), c.totals);
    EXPECT_EQ(rig.textOf("trips-summary-period"), c.period);
  }
}

TEST(TripHistoryScreen, NotMappedIsAnEmptyViewAndOtherFailuresARetry) {
  ScreenRig rig;
  // Here the 404 says that the vehicle has no device, a normal state that a retry would not
  // change, so no error view may appear.
  rig.trips(R"({"error": "not_mapped"})", 404);
  rig.history(R"({"error": "not_mapped"})", 404);
  rig.open();
  ASSERT_TRUE(rig.waitShown("trips-summary-empty"));
  ASSERT_TRUE(rig.waitShown("trips-positions-empty"));
  // Both empty views contain a label of the same name, so the search is made inside each view and
  // not across the page.
  for (const char* name : {"trips-summary-empty", "trips-positions-empty"}) {
    auto* view = rig.find(name);
    ASSERT_TRUE(view);
    auto* message = fw::ui::findWidgetAs<Gtk::Label>(*view, "live-empty-message");
    ASSERT_TRUE(message) << name;
    EXPECT_EQ(message->get_text(), "No GPS device mapped to this vehicle.") << name;
  }
  EXPECT_FALSE(rig.find("trips-summary-error"));

  // A second rig with its own server and screen, so nothing the first one loaded can affect the
  // error views.
  ScreenRig other;
  other.trips(R"({"error": "internal"})", 500);
  other.history(R"({"message": "down"})", 500);
  other.open();
  ASSERT_TRUE(other.waitShown("trips-summary-error"));
  ASSERT_TRUE(other.waitShown("trips-positions-error"));
}

TEST(TripHistoryScreen, AFailedRefreshKeepsThePositionsBehindTheStaleBar) {
  ScreenRig rig;
  // The first request gets two positions and the refresh gets the failure.
  rig.history(testsupport::LoopbackServer::sequence(
      {LoopbackReply::json(200, positionsOf(2)), LoopbackReply::json(500, R"({"message": "down"})")}));
  auto& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("trips-position-1"));
  EXPECT_FALSE(rig.find("stale-bar"));
  // The key must equal the screen's own in all four fields, limit 200 included. A different key
  // would refresh another entry and leave the screen unchanged.
  rig.container().refresh(app::historyProvider(app::HistoryParams{"v1", screen.from(), screen.to(), 200}));
  ASSERT_TRUE(rig.waitShown("stale-bar"));
  // The time is that of the newest position held, fixed at 01:30 UTC and displayed as 02:30.
  EXPECT_EQ(rig.textOf("stale-bar-text"), "Stale — last known · \u20662026-05-01 02:30\u2069");
  EXPECT_FALSE(rig.find("trips-positions-error"));
  // The rows are gone after the failed refresh, but the map still draws both ends of the track
  // from the earlier answer.
  EXPECT_FALSE(rig.find("trips-position-0"));
  EXPECT_EQ(rig.markersOf(*rig.mapNamed("trail-v1-all")).size(), 2u);
}

TEST(TripHistoryScreen, AVehiclesDayLabelledAndUnlabelledFromTheScreen) {
  ScreenRig rig({"gps.history.read", "gps.history.manage"});
  rig.history(positionsOf(3), 200, "v2");
  rig.trips(R"({"count": 1, "distanceKm": 3, "durationMin": 9})", 200, "v2");
  // Stores what the card sent and adds an id, so the next read of the labels returns it. Handler,
  // label route and test share one list through the pointer.
  rig.h.server.on("PUT", "/api/v1/trip-labels", [labels = rig.labels](const RecordedRequest& r) {
    Json label = Json::parse(r.body);
    label["id"] = "l1";
    *labels = Json::array({label});
    return LoopbackReply::json(200, Json{{"label", label}}.dump());
  });
  rig.h.server.on("DELETE", "/api/v1/trip-labels/l1", [labels = rig.labels](const RecordedRequest&) {
    *labels = Json::array();
    return LoopbackReply::json(204, "");
  });
  rig.open();
  ASSERT_TRUE(rig.waitShown("trips-vehicle"));
  rig.findAs<fw::ui::Dropdown>("trips-vehicle")->setSelected("v2");
  ASSERT_TRUE(rig.waitShown("trips-position-2"));
  ASSERT_TRUE(rig.press("trips-position-1"));
  ASSERT_TRUE(rig.waitShown("trail-v2-2026-05-01T01:30:00Z"));
  // Index 1 is yesterday, 30 April, while the selected position is from 1 May. The stored day
  // checked below follows the dropdown and not the position.
  rig.findAs<fw::ui::Dropdown>("trip-label-day")->setSelected("1");
  ASSERT_TRUE(rig.waitShown("trip-label-business"));
  rig.findAs<Gtk::RadioButton>("trip-label-business")->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Trip purpose saved."; }));
  // Waits for the control to be usable again as well as for its new value, since the next step
  // clicks it. It is looked up on every try and may be absent for a moment.
  ASSERT_TRUE(rig.waitFor([&] {
    auto* choice = rig.findAs<fw::ui::SegmentedChoice>("trip-label-purpose");
    return choice && choice->selected() == 0 && choice->is_sensitive();
  }));
  // 11:00 UTC is noon on the chosen day at one hour ahead of UTC.
  EXPECT_EQ(rig.labels->at(0).at("day"), "2026-04-30T11:00:00.000Z");
  EXPECT_EQ(rig.labels->at(0).at("vehicleId"), "v2");
  // The first message is taken away so that the one awaited after the deletion can only come from
  // the deletion.
  rig.host.snackBars().dismiss();
  rig.findAs<Gtk::RadioButton>("trip-label-none")->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("DELETE", "/api/v1/trip-labels/l1") == 1u; }));
  ASSERT_TRUE(rig.waitFor([&] {
    auto* choice = rig.findAs<fw::ui::SegmentedChoice>("trip-label-purpose");
    // Segment 2 is the unlabelled one and segment 0 is business.
    return choice && choice->selected() == 2 && choice->is_sensitive() && rig.host.snackBars().showing();
  }));
}

namespace {

struct MovementRig : TripsRig {
  MovementRig() : TripsRig({"gps.history.read"}) {}
  // Must be called before open(). The truncated flag goes into the stops reply alone.
  void answer(Json stops, Json events, bool truncated = false) {
    h.server.on("GET", "/api/v1/vehicles/v1/stops",
                LoopbackReply::json(200, Json{{"stops", stops}, {"truncated", truncated}}.dump()));
    h.server.on("GET", "/api/v1/vehicles/v1/speed-events", LoopbackReply::json(200, Json{{"events", events}}.dump()));
  }
  // The caller owns the card and can destroy it while the rig lives on. Held in a variable
  // declared after the rig, it is also destroyed before the rig.
  std::unique_ptr<app::RouteMovementCard> open() {
    auto card = std::make_unique<app::RouteMovementCard>(container(), key);
    show(*card);
    return card;
  }
  app::HistoryParams key{"v1", "2026-04-30T10:00:00Z", "2026-05-01T10:00:00Z", 2000};
};

// Takes the duration as Json, so a test can pass a value of another type; an empty startedAt
// stands for an unknown time.
Json stopOf(Json seconds, const char* startedAt = "2026-05-01T08:00:00Z") {
  return Json{{"startedAt", startedAt}, {"durationSeconds", seconds}};
}

}  // namespace

TEST(RouteMovementCard, StopsAndEventsWithTheirTexts) {
  MovementRig rig;
  // The durations sit at the edges of rounding to minutes: 29 s gives 0, 3570 s is 59.5 min and
  // becomes a full hour, and 7500 s is 125 min, written 2 h 05. The second event has no time and a
  // speed that is text.
  rig.answer(Json::array({stopOf(29), stopOf(3600, ""), stopOf(3570), stopOf(7500)}),
             Json::array({Json{{"fixTime", "2026-05-01T07:15:00Z"}, {"speedKmh", 91.4}, {"overByKmh", 11.5}},
                          Json{{"speedKmh", "fast"}, {"overByKmh", 3}}}));
  auto card = rig.open();
  ASSERT_TRUE(rig.waitShown("route-stops-title"));
  EXPECT_EQ(rig.textOf("route-stops-title"), "Stops (4)");
  const std::vector<std::string> durations = {"0 min", "1 h 00", "1 h 00", "2 h 05"};
  for (std::size_t i = 0; i < durations.size(); ++i)
    EXPECT_EQ(rig.textOf("route-stop-" + std::to_string(i) + "-duration"), "\u2066" + durations[i] + "\u2069");
  EXPECT_EQ(rig.textOf("route-stop-0-time"), "\u20662026-05-01 09:00\u2069");
  // An empty start time is displayed as a dash, and the row stays.
  EXPECT_EQ(rig.textOf("route-stop-1-time"), "—");
  EXPECT_EQ(rig.textOf("route-events-title"), "Over-speed events (2)");
  EXPECT_EQ(rig.textOf("route-event-0-time"), "\u20662026-05-01 08:15\u2069");
  // Speed and excess are rounded separately, 91.4 to 91 and 11.5 to 12. A speed that is not a
  // number counts as 0 in the row below, while its excess of 3 is still displayed.
  EXPECT_EQ(rig.textOf("route-event-0-speed"), "91 km/h (+12)");
  EXPECT_EQ(rig.textOf("route-event-1-speed"), "0 km/h (+3)");
  EXPECT_FALSE(rig.find("route-truncated"));
  EXPECT_FALSE(rig.find("route-stops-none"));
}

TEST(RouteMovementCard, FiveRowsOfManyTheNoticeAndTheEmptyTexts) {
  MovementRig rig;
  Json stops = Json::array();
  for (int i = 0; i < 12; ++i) stops.push_back(stopOf(60));
  rig.answer(stops, Json::array(), true);
  auto card = rig.open();
  ASSERT_TRUE(rig.waitShown("route-stops-title"));
  // The title counts the 12 stops received, although rows exist for indices 0 to 4 alone.
  EXPECT_EQ(rig.textOf("route-stops-title"), "Stops (12)");
  EXPECT_TRUE(rig.find("route-stop-4"));
  EXPECT_FALSE(rig.find("route-stop-5"));
  // The notice speaks of stops and events together, even when just the stops were cut short.
  EXPECT_EQ(rig.textOf("route-truncated-text"),
            "Very long period: stops and over-speed events cover only its first part.");
  EXPECT_EQ(rig.textOf("route-events-title"), "Over-speed events (0)");
  EXPECT_EQ(rig.textOf("route-events-none"), "No over-speed events in this period.");
}

TEST(RouteMovementCard, AFailureIsOneGreyLineAndTheEntryGoesWithTheCard) {
  MovementRig rig;
  // The stops succeed here, yet their title must not appear: one failed half turns the whole card
  // into the error line.
  rig.h.server.on("GET", "/api/v1/vehicles/v1/stops", LoopbackReply::json(200, R"({"stops": []})"));
  rig.h.server.on("GET", "/api/v1/vehicles/v1/speed-events", LoopbackReply::json(502, "{}"));
  auto card = rig.open();
  ASSERT_TRUE(rig.waitShown("route-movement-error"));
  EXPECT_EQ(rig.textOf("route-movement-error"), "Could not load live data. Check connection and retry.");
  EXPECT_FALSE(rig.find("route-stops-title"));
  // Proves that the entry exists while the card is there, without which the wait for its release
  // would prove nothing.
  EXPECT_TRUE(rig.container().exists(app::vehicleMovementProvider(rig.key)));
  rig.page.remove(*card);
  card.reset();
  ASSERT_TRUE(rig.waitFor([&] { return !rig.container().exists(app::vehicleMovementProvider(rig.key)); }));
}
