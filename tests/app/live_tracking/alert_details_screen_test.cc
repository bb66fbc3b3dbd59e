// The alert details screen under Xvfb against a scripted backend: one table over payloads
// (title, first line, geofence, kind, position, vehicle link), the vehicle's position now
// and the three lines of a position that failed, a missing alert.
#include <gtest/gtest.h>

#include <map/marker_layer.h>

#include "components/truck_link.h"
#include "features/live_tracking/alert_details_screen.h"
#include "live_tracking_rig.h"

using namespace livetest;

namespace {

// Scripts the reply for alert "a1" and opens the screen on that same id. Call alert() before
// open(), so that the answer is in place when the screen asks for it.
struct AlertRig : LiveRig {
  using LiveRig::LiveRig;
  void alert(const Json& body, int status = 200) {
    h.server.on("GET", "/api/v1/alerts/a1", LoopbackReply::json(status, body.dump()));
  }
  app::AlertDetailsScreen& open() {
    return show(*Gtk::make_managed<app::AlertDetailsScreen>(container(), *router, "a1"));
  }
};

// An empty vehicleId leaves the key out of the JSON instead of sending an empty text. createdAt is
// 08:30 UTC, and the rig's organisation is in Africa/Algiers, one hour ahead, so the screen shows
// 09:30.
Json alertOf(Json payload, const std::string& vehicleId = "v1") {
  Json alert = {{"id", "a1"}, {"kind", "geofence"}, {"createdAt", "2026-05-01T08:30:00Z"}, {"payload", payload}};
  if (!vehicleId.empty()) alert["vehicleId"] = vehicleId;
  return {{"alert", alert}};
}

// Must stay equal to what LiveRig::textOf() returns when it finds no label: a table row uses it to
// say that the line is absent, not blank.
const char* kNone = "<none>";

}  // namespace

TEST(AlertDetailsScreen, ReadsThePayload) {
  const struct {
    const char* name;
    Json payload;
    std::string vehicle;
    const char* title;
    const char* subtitle;
    const char* geofence;
    // Follows the transition, not the title: "enter" gives "Entered the zone" under the title
    // "Door open", and a payload without a transition gives "Alert".
    const char* kind;
    // Five decimals, rounded: 36.123456 reads 36.12346. The fix time follows when the payload has
    // one; a latitude sent as text drops the whole line, even beside a valid time.
    const char* position;
  } cases[] = {
      {"zone exit without title",
       {{"transition", "geofence_exit"}, {"geofenceName", "Plant A"}},
       "v1",
       "Left the zone",
       "Timestamp: \u20662026-05-01 09:30\u2069",
       "Geofences: Plant A",
       "Left the zone",
       kNone},
      {"a number message hides the text subtitle",
       {{"title", "Door open"}, {"message", 12}, {"subtitle", "Rear door"}, {"transition", "enter"}},
       "v1",
       "Door open",
       "Timestamp: \u20662026-05-01 09:30\u2069",
       kNone,
       "Entered the zone",
       kNone},
      {"a text body and a position",
       {{"body", "Crossed the line"},
        {"title", ""},
        {"position", {{"latitude", 36.123456}, {"longitude", 3.5}, {"fixTime", "2026-05-01T08:29:00Z"}}}},
       "v1",
       "Alert",
       "Crossed the line\nTimestamp: \u20662026-05-01 09:30\u2069",
       kNone,
       "Alert",
       "\u206636.12346, 3.50000\u2069 · \u20662026-05-01 09:29\u2069"},
      {"a text latitude gives no position",
       {{"position", {{"latitude", "36.1"}, {"longitude", 3.5}, {"fixTime", "2026-05-01T08:29:00Z"}}}},
       "v1",
       "Alert",
       "Timestamp: \u20662026-05-01 09:30\u2069",
       kNone,
       "Alert",
       kNone},
      {"no vehicle",
       {{"transition", "exit"}, {"position", {{"latitude", 36.1}, {"longitude", 3.5}}}},
       "",
       "Left the zone",
       "Timestamp: \u20662026-05-01 09:30\u2069",
       kNone,
       "Left the zone",
       "\u206636.10000, 3.50000\u2069"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AlertRig rig;
    rig.alert(alertOf(c.payload, c.vehicle));
    // Scripted for the row without a vehicle too, so that its count of zero requests means the
    // screen did not ask.
    rig.h.server.on("GET", "/api/v1/vehicles/v1/location",
                    LoopbackReply::json(200, R"({"latitude": 36.8, "longitude": 3.2, "stale": true})"));
    rig.open();
    ASSERT_TRUE(rig.waitShown("alert-details-card"));
    EXPECT_EQ(rig.textOf("alert-details-title"), c.title);
    EXPECT_EQ(rig.textOf("alert-details-subtitle"), c.subtitle);
    EXPECT_EQ(rig.textOf("alert-details-geofence"), c.geofence);
    EXPECT_EQ(rig.textOf("alert-details-kind"), c.kind);
    EXPECT_EQ(rig.textOf("alert-details-position"), c.position);
    if (c.vehicle.empty()) {
      ui_test::pumpPending();
      EXPECT_EQ(rig.textOf("alert-details-no-vehicle"), "—");
      EXPECT_EQ(rig.h.server.countOf("GET", "/api/v1/vehicles/v1/location"), 0u);
      // The payload of this row has a position at 36.1, yet the map stays on the fixed centre: the
      // alert's own position does not move it.
      EXPECT_NEAR(rig.map()->map().camera().center().latitude, 36.7538, 1e-9);
      EXPECT_EQ(rig.markerCount(), 0u);
    } else {
      // The location is a request of its own and may be answered after the card is shown, hence
      // the wait. A stale position still gets its marker.
      ASSERT_TRUE(rig.waitFor([&] { return rig.markerCount() == 1; }));
      EXPECT_NEAR(rig.map()->map().camera().center().latitude, 36.8, 1e-9);
      EXPECT_EQ(rig.map()->map().camera().zoom(), 12);
      auto* link = rig.findAs<app::TruckLink>("truck-link-v1");
      ASSERT_TRUE(link);
      // The name comes from the rig's vehicle list; the alert carries just the id.
      EXPECT_EQ(link->text(), "Mixer 1");
    }
  }
}

// Both 404 replies differ in the error code of the body alone, so the line has to be chosen by
// that code and not by the status.
TEST(AlertDetailsScreen, APositionThatFailedWithoutValueSaysWhy) {
  const struct {
    int status;
    const char* body;
    const char* line;
  } cases[] = {
      {404, R"({"error":"not_mapped"})", "No GPS device mapped to this vehicle."},
      {404, R"({"error":"no_fix"})", "No live position for this vehicle."},
      {500, R"({"error":"boom"})", "Could not load live data. Check connection and retry."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    AlertRig rig;
    rig.alert(alertOf({{"transition", "enter"}}));
    rig.h.server.on("GET", "/api/v1/vehicles/v1/location", LoopbackReply::json(c.status, c.body));
    rig.open();
    ASSERT_TRUE(rig.waitShown("alert-details-tracking"));
    EXPECT_EQ(rig.textOf("alert-details-tracking"), c.line);
    EXPECT_NEAR(rig.map()->map().camera().center().latitude, 36.7538, 1e-9);
    EXPECT_EQ(rig.markerCount(), 0u);
  }
}

TEST(AlertDetailsScreen, AMissingAlertIsNotFoundAndTheLinkOpensTheVehicle) {
  {
    AlertRig rig;
    rig.alert({{"error", "not_found"}}, 404);
    rig.open();
    ASSERT_TRUE(rig.waitShown("alert-details-not-found"));
    EXPECT_EQ(rig.textOf("live-empty-message"), "Not found.");
  }
  AlertRig rig({"gps.live.read", "vehicles.read"});
  rig.alert(alertOf({{"transition", "enter"}}));
  // The reply has no longitude: the link has to appear without a complete position.
  rig.h.server.on("GET", "/api/v1/vehicles/v1/location", LoopbackReply::json(200, R"({"latitude": 36.8})"));
  rig.open();
  ASSERT_TRUE(rig.waitShown("truck-link-v1"));
  auto* link = rig.findAs<app::TruckLink>("truck-link-v1");
  ASSERT_TRUE(link->tappable());
  link->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/vehicles/v1"; }));
}
