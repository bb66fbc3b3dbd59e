// The order screen and the track screen under Xvfb over a loopback backend: what each kind
// of order and trip offers, the withdrawal and its answers with the reloads after it,
// ordering again, and the truck's map on a test clock: where it opens, the single fit, the
// card's lines and no request after the close.
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/manual_clock.h"
#include "client_rig.h"
#include "features/client/client_order_screen.h"
#include "features/client/client_timers.h"
#include "features/client/client_track_screen.h"

using namespace clienttest;
using namespace std::chrono_literals;
using fw::Json;

namespace {

const char* kOrder = "/api/v1/client/orders/o1";

// Builds the whole answer, with the order wrapped under "order". The extra keys are assigned last
// and so replace the base ones: passing requestedVolumeM3 12.3 overrides the 8 set here.
std::string orderWith(const char* status, Json extra = Json::object()) {
  Json order = {{"id", "o1"},
                {"requestNumber", "DC-7"},
                {"status", status},
                {"requestedVolumeM3", 8},
                {"mix", {{"id", "m1"}, {"code", "B25"}}}};
  for (auto& [key, value] : extra.items()) order[key] = value;
  return Json{{"order", order}}.dump();
}

struct OrderRig : ClientRig {
  OrderRig() {
    // The override is added in the constructor, ahead of the container() calls in openOrder and
    // openTrack, so the screens get timers that move only when a test advances the clock.
    h.extraOverrides.push_back(app::clientTimersProvider.overrideWithValue(clock.timers()));
    h.server.on("GET", "/api/v1/client/me", LoopbackReply::json(200, R"({"customer": {"name": "Amrani"}})"));
  }
  // The route is pushed and the screen is then shown by hand. Later checks of path() therefore see
  // what a press did to the router, not a screen built by it.
  void openOrder() {
    router->push("/client/orders/o1");
    show(*Gtk::make_managed<app::ClientOrderScreen>(container(), *router, "o1"));
  }
  // Returns the live screen because the track tests read its camera, its pins and whether it has
  // fitted, none of which has a widget id to look up.
  app::ClientTrackScreen& openTrack() {
    router->push("/client/orders/o1/trips/t1");
    return show(*Gtk::make_managed<app::ClientTrackScreen>(container(), *router, "t1"));
  }
  // Method and path must match exactly. An empty query leaves the raw query unchecked, so such a
  // count covers requests with any query.
  std::size_t count(const std::string& method, const std::string& path, const std::string& query = "") const {
    std::size_t n = 0;
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == path && (query.empty() || r.rawQuery == query)) ++n;
    return n;
  }
  sync_testing::ManualClock clock;
};

}  // namespace

TEST(ClientOrder, WhatEachOrderOffers) {
  const struct {
    const char* name;
    std::string answer;
    // In these rows withdrawing and ordering again exclude each other: a submitted request can be
    // withdrawn, and the others can be ordered again. The pin prompt needs a site that has an id
    // but no coordinates.
    bool withdraw, again, pinPrompt;
    const char* reason;  // nullptr: no reason card
  } cases[] = {
      {"submitted", orderWith("submitted"), true, false, false, nullptr},
      {"delivered", orderWith("delivered"), false, true, false, nullptr},
      {"cancelled with a reason", orderWith("cancelled", {{"cancelReason", "Site closed"}}), false, true, false,
       "Site closed"},
      {"cancelled for a reason the plant has a code for",
       orderWith("cancelled", {{"cancelReason", "Le chantier n'était pas prêt le jour prévu."},
                               {"cancelReasonCode", "site_not_ready"}}),
       false, true, false, "The site was not ready on the planned day."},
      {"cancelled with a code the portal does not know",
       orderWith("cancelled", {{"cancelReason", "Site closed"}, {"cancelReasonCode", "strike"}}), false, true, false,
       "Site closed"},
      {"cancelled without a reason", orderWith("cancelled"), false, true, false,
       "No reason given. Call the plant to know more."},
      {"a site not pinned", orderWith("in_progress", {{"site", {{"id", "s1"}, {"name", "Villa"}}}}), false, true, true,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each row keeps the request log, the route and the widgets of one case out of
    // the next.
    OrderRig rig;
    rig.h.server.on("GET", kOrder, LoopbackReply::json(200, c.answer));
    rig.openOrder();
    ASSERT_TRUE(rig.waitShown("client-order-summary"));
    EXPECT_EQ(rig.findAs<fw::ui::AppBar>("client-order-bar")->title(), "DC-7");
    EXPECT_EQ(rig.shows("client-order-cancel"), c.withdraw);
    EXPECT_EQ(rig.shows("client-order-again"), c.again);
    EXPECT_EQ(rig.shows("client-order-pin-prompt"), c.pinPrompt);
    EXPECT_EQ(rig.shows("client-cancel-reason"), c.reason != nullptr);
    // A code the portal knows wins over the written reason and brings its own sentence, so the
    // French text is not shown. With the unknown code "strike" the written reason is used, and
    // with neither a fixed sentence asks the client to call.
    if (c.reason) EXPECT_EQ(rig.textOf("client-cancel-reason-text"), c.reason);
    if (c.pinPrompt) {
      ASSERT_TRUE(rig.press("client-order-pin"));
      EXPECT_EQ(rig.path(), "/client/sites/s1/pin");
    }
  }
}

TEST(ClientOrder, WhatEachTripOffers) {
  OrderRig rig;
  rig.h.server.on(
      "GET", kOrder,
      LoopbackReply::json(
          200,
          orderWith("in_progress",
                    {{"trips",
                      {{{"id", "p"}, {"status", "planned"}, {"tripNumber", 1}},
                       {{"id", "m"}, {"status", "in_transit"}, {"tripNumber", 2}, {"vehicle", {{"name", "Toupie 2"}}}},
                       {{"id", "d"},
                        {"status", "delivered"},
                        {"tripNumber", 3},
                        {"deliveryNoteNumber", "BL-9"},
                        {"deliveredVolumeM3", 7.5},
                        {"vehicle", {{"name", "Toupie 3"}, {"plate", "001-16"}}}}}}})));
  rig.openOrder();
  ASSERT_TRUE(rig.waitShown("client-trip-d"));
  // A missing widget is looked up with find, since these parts are not built at all for the trip,
  // rather than built and hidden.
  EXPECT_FALSE(rig.find("client-media-p"));
  EXPECT_TRUE(rig.shows("client-media-m"));
  EXPECT_FALSE(rig.find("client-bl-m"));
  EXPECT_TRUE(rig.shows("client-bl-d"));
  // Tracking is offered only for the trip in transit, not for the planned or the delivered one.
  // The delivery note button likewise follows the trip that has a note number.
  EXPECT_TRUE(rig.shows("client-track-m"));
  EXPECT_FALSE(rig.find("client-track-d"));
  EXPECT_FALSE(rig.find("client-track-p"));
  // The line joins the delivered volume and the vehicle. The plate is preferred when there is one,
  // so trip d shows 001-16 and not "Toupie 3", while trip m has only a name, and its missing
  // volume reads 0.
  EXPECT_EQ(rig.textOf("client-trip-d-line"), "7.5 m³ · 001-16");
  EXPECT_EQ(rig.textOf("client-trip-m-line"), "0 m³ · Toupie 2");
  EXPECT_EQ(rig.textOf("client-trip-m-status"), "On the way");
  ASSERT_TRUE(rig.press("client-track-m"));
  EXPECT_EQ(rig.path(), "/client/orders/o1/trips/m");
}

TEST(ClientOrder, TheWithdrawalAndItsAnswers) {
  const struct {
    const char* name;
    const char* button;
    // Empty marks the row where the client keeps the request. No cancel route is registered for
    // it, and the loop takes its early branch.
    std::optional<LoopbackReply> reply;
    const char* snack;
  } cases[] = {
      {"kept", "client-order-cancel-keep", std::nullopt, ""},
      {"withdrawn", "client-order-cancel-confirm", LoopbackReply::json(200, orderWith("cancelled")),
       "Request cancelled"},
      {"approved meanwhile", "client-order-cancel-confirm", LoopbackReply::json(409, R"({"message": "approved"})"),
       "The plant has already approved it. Call the plant to change it."},
      {"another refusal", "client-order-cancel-confirm", LoopbackReply::json(500, R"({"message": "down"})"),
       "The site could not be saved."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderRig rig;
    rig.h.server.on("GET", kOrder, LoopbackReply::json(200, orderWith("submitted")));
    rig.h.server.on("GET", "/api/v1/client/orders", LoopbackReply::json(200, R"({"orders": []})"));
    if (c.reply) rig.h.server.on("POST", "/api/v1/client/orders/o1/cancel", *c.reply);
    rig.openOrder();
    ASSERT_TRUE(rig.press("client-order-cancel"));
    ASSERT_TRUE(rig.press(c.button));
    if (!c.reply) {
      // Nothing is expected to happen here, so there is no event to wait for. Pending work is run
      // first, so that a request already queued would show up in the counts.
      ui_test::pumpPending();
      EXPECT_EQ(rig.count("POST", "/api/v1/client/orders/o1/cancel"), 0u);
      EXPECT_EQ(rig.count("GET", kOrder), 1u);
      continue;
    }
    // A 409 gets its own sentence about the approval, and the 500 gets a general one. The server's
    // words "approved" and "down" are not shown in either case.
    ASSERT_TRUE(rig.waitSnack(c.snack));
    EXPECT_EQ(rig.count("POST", "/api/v1/client/orders/o1/cancel"), 1u);
    // The order is read again after a refusal as well as after a success, since a 409 means that
    // the screen's copy is out of date. One read on opening and one after the answer make 2. The
    // reload follows the snack asynchronously, hence the wait.
    EXPECT_TRUE(rig.waitFor([&] { return rig.count("GET", kOrder) == 2u; }));
  }
}

TEST(ClientOrder, OrderAgainOpensTheSheetFromTheOrderAndGoesHome) {
  OrderRig rig;
  rig.h.server.on("GET", kOrder,
                  LoopbackReply::json(200, orderWith("delivered", {{"requestedVolumeM3", 12.3},
                                                                   {"site", {{"id", "s1"}, {"name", "Villa"}}}})));
  // The mix and site lists carry the same ids as the order, m1 and s1, so the sheet can find the
  // order's choices among them.
  rig.h.server.on("GET", "/api/v1/client/mixes",
                  LoopbackReply::json(200, R"({"mixes": [{"id": "m1", "code": "B25"}]})"));
  rig.h.server.on("GET", "/api/v1/client/sites",
                  LoopbackReply::json(200, R"({"sites": [{"id": "s1", "name": "Villa"}]})"));
  rig.h.server.on("POST", "/api/v1/client/orders", LoopbackReply::json(201, R"({"order": {"id": "o2"}})"));
  rig.openOrder();
  ASSERT_TRUE(rig.press("client-order-again"));
  ASSERT_TRUE(rig.waitShown("client-request-volume"));
  // The sheet does not copy the volume as it stands: 12.3 m³ in the old order opens as 12.5.
  EXPECT_EQ(rig.textOf("client-request-volume"), "12.5 m³");
  ASSERT_TRUE(rig.press("client-request-send"));
  // Going home follows the sending, so this wait must come before the body is read. Without it
  // at(0) could throw on an empty list.
  ASSERT_TRUE(rig.waitFor([&] { return rig.path() == "/client"; }));
  const Json sent = Json::parse(rig.sent("POST", "/api/v1/client/orders").at(0).body);
  EXPECT_EQ(sent["mixId"], "m1");
  EXPECT_EQ(sent["constructionSiteId"], "s1") << "the order's site comes with it";
}

TEST(ClientTrack, NoPointsOpenOnTheFixedCentreAndNeverFit) {
  OrderRig rig;
  // The site has an id but no coordinates and there is no truck, so neither answer gives the map a
  // point.
  rig.h.server.on(
      "GET", "/api/v1/client/trips/t1/track",
      LoopbackReply::json(200, R"({"trip": {"id": "t1", "eta": {"state": "scheduled"}}, "site": {"id": "s"}})"));
  auto& screen = rig.openTrack();
  ASSERT_TRUE(rig.waitShown("client-track-card"));
  // The track is polled every 15 seconds. One step of the clock brings the second request, which
  // shows that a later answer without points does not fit either.
  rig.clock.advance(15s);
  ASSERT_TRUE(rig.waitFor([&] { return rig.count("GET", "/api/v1/client/trips/t1/track") == 2u; }));
  // The count rises when the server receives the request, which can be before the screen has
  // handled the reply. The checks below assert that nothing changed, so pending work gets its turn
  // first.
  ui_test::pumpPending();
  EXPECT_FALSE(screen.fitted());
  EXPECT_EQ(screen.map().camera().zoom(), 13);
  EXPECT_NEAR(screen.map().camera().center().latitude, 36.7538, 1e-9);
  EXPECT_EQ(rig.textOf("client-track-no-fix"), "Truck position not available yet.");
  EXPECT_TRUE(rig.shows("client-track-no-fix"));
  // The prompt to pin the site appears because the site has no coordinates. In the next test the
  // site has them and the prompt stays hidden.
  EXPECT_TRUE(rig.shows("client-track-pin-for-eta"));
}

TEST(ClientTrack, APositionOnTheSecondTickFitsOnceAndTheCardFollows) {
  OrderRig rig;
  const std::string site = R"("site": {"id": "s", "latitude": 36.76, "longitude": 2.96})";
  // One answer per poll: the site alone, then the site with a truck and a live estimate, then the
  // same site with the truck moved. A fit needs both points, so it can first happen on the second
  // answer.
  rig.h.server.on("GET", "/api/v1/client/trips/t1/track",
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::json(200, R"({"trip": {"id": "t1"}, )" + site + "}"),
                       LoopbackReply::json(200, R"({"trip": {"id": "t1", "eta": {"state": "en_route", "basis": "live",
                                      "etaAt": "2025-03-07T09:05:00Z", "minutes": 9, "distanceKm": 7.44}}, )" +
                                                    site + R"(, "truck": {"latitude": 36.80, "longitude": 2.99}})"),
                       LoopbackReply::json(200, R"({"trip": {"id": "t1"}, )" + site +
                                                    R"(, "truck": {"latitude": 36.78, "longitude": 2.97}})")}));
  auto& screen = rig.openTrack();
  ASSERT_TRUE(rig.waitShown("client-track-card"));
  // With the site as the only point the map opens centred on it, which does not count as the fit.
  EXPECT_NEAR(screen.map().camera().center().latitude, 36.76, 1e-9);
  EXPECT_FALSE(screen.fitted());
  rig.clock.advance(15s);
  ASSERT_TRUE(rig.waitFor([&] { return screen.fitted(); }));
  // The camera is copied by value, so the comparison after the third answer is made against the
  // view as it was just after the fit.
  const fw::map::MapCamera fitted = screen.map().camera();
  // The fit is capped at zoom 15, so that two points close together do not zoom the map in too
  // far.
  EXPECT_LE(fitted.zoom(), 15);
  EXPECT_EQ(rig.textOf("client-track-eta"), "Arrives in 9 min");
  EXPECT_EQ(rig.textOf("client-track-distance"), "7.4 km");
  EXPECT_FALSE(rig.shows("client-track-no-fix"));
  EXPECT_FALSE(rig.shows("client-track-pin-for-eta"));
  rig.clock.advance(15s);
  ASSERT_TRUE(rig.waitFor([&] { return rig.count("GET", "/api/v1/client/trips/t1/track") == 3u; }));
  ui_test::pumpPending();
  // The truck has moved from latitude 36.80 to 36.78, yet zoom and centre are unchanged. Fitting
  // again on each poll would pull the map away from wherever the client had moved it.
  EXPECT_EQ(screen.map().camera().zoom(), fitted.zoom());
  EXPECT_EQ(screen.map().camera().center().latitude, fitted.center().latitude);
  rig.close();
  // Sixty seconds would be four more polls at the 15 second interval, so a timer that outlived the
  // close would raise the count above 3. The pending count of 0 further shows that none is left
  // waiting.
  rig.clock.advance(60s);
  ui_test::pumpPending();
  EXPECT_EQ(rig.count("GET", "/api/v1/client/trips/t1/track"), 3u);
  EXPECT_EQ(rig.clock.pendingCount(), 0u);
}

TEST(ClientTrack, AnEstimateIsLiveOnlyWithTheTrucksPosition) {
  OrderRig rig;
  const std::string live = R"({"trip": {"id": "t1", "eta": {"state": "en_route", "basis": "live",
      "etaAt": "2025-03-07T09:05:00Z", "minutes": 9}}})";
  // Cuts the closing brace of the first answer and adds the truck as another top-level member with
  // a new brace. The estimate is thus identical in both answers, and only the position can explain
  // the difference on the card.
  const std::string withTruck = live.substr(0, live.size() - 1) + R"(, "truck": {"latitude": 36.8, "longitude": 2.9}})";
  rig.h.server.on(
      "GET", "/api/v1/client/trips/t1/track",
      testsupport::LoopbackServer::sequence({LoopbackReply::json(200, live), LoopbackReply::json(200, withTruck)}));
  auto& screen = rig.openTrack();
  // The pins are drawn on the map and are not widgets, so the truck's pin is searched for by its
  // marker id. The lambda reads the markers anew on each call, which lets waitFor poll it.
  const auto hasTruckPin = [&] {
    for (const auto& marker : screen.pins().markers())
      if (marker.id == "client-track-truck") return true;
    return false;
  };
  ASSERT_TRUE(rig.waitShown("client-track-card"));
  // Without a position the card gives a clock time and not the 9 minutes, even though the basis
  // says "live". 09:05 UTC reads 10:05 in Africa/Algiers, which is one hour ahead.
  EXPECT_EQ(rig.textOf("client-track-eta"), "Expected around 10:05");
  EXPECT_FALSE(rig.shows("client-eta-basis-text")) << "no live mark without a position";
  EXPECT_TRUE(rig.shows("client-track-no-fix"));
  EXPECT_FALSE(hasTruckPin());
  rig.clock.advance(15s);
  ASSERT_TRUE(rig.waitFor([&] { return rig.count("GET", "/api/v1/client/trips/t1/track") == 2u; }));
  // The second request alone does not prove that its answer has been applied. The pin appears only
  // with the truck's position, so the card's texts are read after it.
  ASSERT_TRUE(rig.waitFor(hasTruckPin));
  EXPECT_EQ(rig.textOf("client-track-eta"), "Arrives in 9 min");
  EXPECT_EQ(rig.textOf("client-eta-basis-text"), "Live GPS");
  EXPECT_FALSE(rig.shows("client-track-no-fix"));
}
