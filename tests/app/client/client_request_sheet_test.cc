// The concrete request sheet under Xvfb over a loopback backend: the mix chosen or cleared
// after the list, the volume's ends, the days offered, a site made from the sheet, a request
// refused without a site, what a send carries, a failed send, and how the sheet completes.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <ui/action_button.h>
#include <ui/day_grid.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>

#include <nlohmann/json.hpp>

#include "base/time/org_time.h"
#include "client_rig.h"
#include "components/modal_closed.h"
#include "components/position_source_provider.h"
#include "components/tall_sheet.h"
#include "data/client/client_providers.h"
#include "features/client/client_order_request_sheet.h"
#include "features/client/client_site_pin_screen.h"
#include "framework/ui/ui_test_support.h"

using namespace clienttest;
using fw::Json;

namespace {

// Opens the sheet from a coroutine on the main loop and works it through its named widgets, while
// the test goes on beside it. Each test registers the mixes and, where it sends, the order reply
// before opening, since the sheet asks for its lists as it opens. The choices are read back from
// the sheet, and the outgoing body from the requests the server recorded. The sheet's answer lands
// in the rig's result, which stays empty as long as the sheet is open.
const char* kSheetMixes = "/api/v1/client/mixes";
const char* kSheetSites = "/api/v1/client/sites";
const char* kSheetOrders = "/api/v1/client/orders";

// Adds to the portal rig a label the sheet is opened from, one known site and a way to close the
// sheet and collect its answer.
struct SheetRig : ClientRig {
  SheetRig() {
    // The first function answers false and the second a default point, so no test depends on where
    // the machine is.
    h.extraOverrides.push_back(app::positionSourceProvider.overrideWithValue(
        app::PositionSource{[]() -> fw::Task<bool> { co_return false; },
                            []() -> fw::Task<fw::map::LatLng> { co_return fw::map::LatLng{}; }}));
    // One site is offered unless a test registers another answer for this path.
    h.server.on("GET", kSheetSites, LoopbackReply::json(200, R"({"sites": [{"id": "s1", "name": "Villa"}]})"));
  }
  // Returns once the send button is shown, which can be before the mixes have arrived. Tests that
  // send wait for the button to become sensitive as well.
  void open(std::optional<app::ClientOrder> from = std::nullopt, std::string zone = "Africa/Algiers") {
    show(anchor);
    fw::spawn(run(this, std::move(from), std::move(zone)), "request sheet test: ");
    ASSERT_TRUE(waitShown("client-request-send"));
    sheet = findAs<app::ClientOrderRequestSheet>("client-request-sheet");
  }
  // The order and the zone are taken by value, so they live in the coroutine after open() has
  // returned. The rig is held by a bare pointer and must outlive the sheet, which the destructor
  // sees to.
  static fw::Task<void> run(SheetRig* self, std::optional<app::ClientOrder> from, std::string zone) {
    fw::Task<bool> showing =
        app::showClientOrderRequest(self->anchor, self->container(), *self->router, std::move(zone), std::move(from));
    self->result = co_await std::move(showing);
  }
  // Closes the sheet as Escape or a click beside it does, and waits for its answer.
  void dismiss() {
    // The sheet is looked up again by name, so a sheet that is already gone is left alone and the
    // stored pointer is not used.
    if (auto* open = findAs<app::ClientOrderRequestSheet>("client-request-sheet"))
      if (auto* layer = app::enclosingModal(*open)) layer->close();
    waitFor([&] { return result.has_value(); });
  }
  // Closing an open sheet here lets the coroutine write its result while the rig's members still
  // exist.
  ~SheetRig() {
    if (!result) dismiss();
  }
  app::ClientOrder order(const char* json) { return app::ClientOrder::fromJson(Json::parse(json)); }

  Gtk::Label anchor{"portal"};
  // Null until open() finds the sheet; the widget belongs to the window, not to the rig.
  app::ClientOrderRequestSheet* sheet = nullptr;
  // Empty while the sheet is open, true after a request was sent, false when it was closed unsent.
  std::optional<bool> result;
};

}  // namespace

TEST(ClientRequestSheet, TheOnlyMixIsChosenWithoutATap) {
  SheetRig rig;
  rig.h.server.on("GET", kSheetMixes, LoopbackReply::json(200, R"({"mixes": [{"id": "m1", "code": "B25"}]})"));
  rig.open();
  // The button becomes sensitive once the list has arrived and a mix is set, although no site is
  // chosen yet: the site is checked on the press.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("client-request-send"); }));
  EXPECT_EQ(rig.sheet->mixId(), "m1");
  rig.host.snackBars().dismiss();
}

TEST(ClientRequestSheet, AMixNoLongerOfferedIsClearedAfterTheList) {
  SheetRig rig;
  rig.h.server.on("GET", kSheetMixes,
                  LoopbackReply::json(200, R"({"mixes": [{"id": "m1", "code": "B25"}, {"id": "m2", "code": "B30"}]})"));
  rig.open(rig.order(R"({"mix": {"id": "gone"}, "requestedVolumeM3": 12.3, "pumpRequired": true,
                         "site": {"id": "s1"}, "requestedStartAt": "2025-01-01T06:30:00Z",
                         "deliveryDate": "2020-01-01T00:00:00Z"})"));
  ASSERT_TRUE(rig.waitShown("client-request-mix-combo"));
  // The copied mix can be judged only against the list, so the test waits for it to be cleared.
  // With two mixes on offer none is picked in its place, and sending stays blocked.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.sheet->mixId(); }));
  EXPECT_FALSE(rig.sensitive("client-request-send"));
  // 12.3 goes to the nearest half: 24.6 halves round to 25, which is 12.5.
  EXPECT_EQ(rig.sheet->volume(), 12.5);
  EXPECT_EQ(rig.sheet->siteId(), "s1");
  ASSERT_TRUE(rig.sheet->time());
  // The copied start of 06:30Z is 07:30 on an Algiers clock, and the sheet keeps that wall time.
  EXPECT_EQ(rig.sheet->time()->hour, 7);
  EXPECT_EQ(rig.sheet->time()->minute, 30);
  EXPECT_TRUE(rig.shows("client-request-time-clear"));
  EXPECT_TRUE(rig.findAs<Gtk::Switch>("client-request-pump-switch")->get_active());
  // The day is never copied: tomorrow.
  EXPECT_EQ(std::chrono::sys_days(rig.sheet->day()) - std::chrono::sys_days(rig.sheet->today()), std::chrono::days(1));
}

TEST(ClientRequestSheet, TheVolumeStaysWithinItsEnds) {
  const struct {
    const char* order;
    const char* disabled;
    // Both volumes lie outside the range and are moved to its nearer end: 0.2 becomes 0.5 and 800
    // becomes 500. The button that would go further is then insensitive.
    const char* text;
  } cases[] = {{R"({"requestedVolumeM3": 0.2})", "client-request-less", "0.5 m³"},
               {R"({"requestedVolumeM3": 800})", "client-request-more", "500 m³"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    SheetRig rig;
    rig.h.server.on("GET", kSheetMixes, LoopbackReply::json(200, R"({"mixes": []})"));
    rig.open(rig.order(c.order));
    EXPECT_FALSE(rig.sensitive(c.disabled));
    EXPECT_EQ(rig.textOf("client-request-volume"), c.text);
    ASSERT_TRUE(rig.waitShown("client-request-no-mix"));
  }
  SheetRig rig;
  rig.h.server.on("GET", kSheetMixes, LoopbackReply::json(200, R"({"mixes": []})"));
  rig.open();
  // Without an order to copy, the volume starts at 8, and one press adds half a cubic metre.
  EXPECT_EQ(rig.textOf("client-request-volume"), "8 m³");
  ASSERT_TRUE(rig.press("client-request-more"));
  EXPECT_EQ(rig.textOf("client-request-volume"), "8.5 m³");
}

TEST(ClientRequestSheet, TheDaysOnOfferRunFromTodayFor120Days) {
  SheetRig rig;
  rig.h.server.on("GET", kSheetMixes, LoopbackReply::json(200, R"({"mixes": []})"));
  rig.open();
  const auto today = app::orgToday("Africa/Algiers");
  EXPECT_EQ(rig.sheet->today(), today);
  auto* picker = rig.findAs<fw::ui::DatePicker>("client-request-date");
  ASSERT_TRUE(picker);
  const std::chrono::sys_days first(today);
  // Glib::Date wants its own day, month and year types, and the chrono parts convert only
  // explicitly, so each goes through a plain number first.
  const auto glib = [](std::chrono::sys_days d) {
    const std::chrono::year_month_day ymd(d);
    return Glib::Date(static_cast<Glib::Date::Day>(static_cast<unsigned>(ymd.day())),
                      static_cast<Glib::Date::Month>(static_cast<unsigned>(ymd.month())),
                      static_cast<Glib::Date::Year>(static_cast<int>(ymd.year())));
  };
  // Julian day numbers compare the two dates as single integers.
  EXPECT_EQ(picker->date()->get_julian(), glib(first + std::chrono::days(1)).get_julian());
  fw::ui::DayGrid& grid = picker->dayGrid();
  // A day is chosen, not a position.
  auto* confirm = grid.get_parent()
                      ? fw::ui::findWidgetAs<fw::ui::ActionButton>(*grid.get_parent(), "client-request-date-confirm")
                      : nullptr;
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->labelText(), "Choose");
  const struct {
    int offset;
    // Both ends are tested with the day just beyond them: today and day 120 can be chosen,
    // yesterday and day 121 cannot.
    bool allowed;
  } days[] = {{-1, false}, {0, true}, {120, true}, {121, false}};
  for (const auto& d : days) {
    SCOPED_TRACE(d.offset);
    const Glib::Date day = glib(first + std::chrono::days(d.offset));
    // press() takes only a day of the month, so the grid must show the right month first;
    // otherwise the same number would mean another date.
    grid.showMonth(day);
    EXPECT_EQ(grid.press(day.get_day()), d.allowed);
  }
}

TEST(ClientRequestSheet, ASentRequestCarriesTheChoicesAndCompletesTrue) {
  SheetRig rig;
  rig.h.server.on("GET", kSheetMixes, LoopbackReply::json(200, R"({"mixes": [{"id": "m1", "code": "B25"}]})"));
  rig.h.server.on("POST", kSheetOrders, LoopbackReply::json(201, R"({"order": {"id": "o1"}})"));
  rig.open(rig.order(R"({"mix": {"id": "m1"}, "requestedVolumeM3": 6, "site": {"id": "s1"},
                         "requestedStartAt": "2025-01-01T06:30:00Z"})"));
  // A press before the mixes have arrived would send nothing, since the button is still
  // insensitive.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("client-request-send"); }));
  // The surrounding spaces are there to show that the note is trimmed in the body.
  rig.findAs<Gtk::TextView>("client-request-note")->get_buffer()->set_text("  Portail B ");
  ASSERT_TRUE(rig.press("client-request-send"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.result.has_value(); }));
  EXPECT_TRUE(*rig.result);
  EXPECT_TRUE(rig.waitSnack("Sent — the planner will confirm"));
  const auto sent = rig.sent("POST", kSheetOrders);
  ASSERT_EQ(sent.size(), 1u);
  const Json body = Json::parse(sent[0].body);
  // Tomorrow is counted from the organisation's day in its own zone, which can differ from the
  // machine's.
  const auto tomorrow =
      std::chrono::year_month_day(std::chrono::sys_days(app::orgToday("Africa/Algiers")) + std::chrono::days(1));
  // Ten characters and the closing null fit with room to spare.
  char ymd[16];
  std::snprintf(ymd, sizeof ymd, "%04d-%02u-%02u", static_cast<int>(tomorrow.year()),
                static_cast<unsigned>(tomorrow.month()), static_cast<unsigned>(tomorrow.day()));
  // The start joins tomorrow's date to the copied wall time: 06:30Z was read as 07:30 in Algiers
  // and goes back out as 06:30Z, with nothing left of the order's own date. Comparing the dumps
  // checks the key order as well.
  EXPECT_EQ(body.dump(), Json({{"mixId", "m1"},
                               {"deliveryDate", ymd},
                               {"requestedVolumeM3", 6.0},
                               {"constructionSiteId", "s1"},
                               {"requestedStartAt", std::string(ymd) + "T06:30:00.000Z"},
                               {"pumpRequired", false},
                               {"instructions", "Portail B"}})
                             .dump());
}

TEST(ClientRequestSheet, WithoutATimeNoStartIsSentAndAFailureKeepsTheChoices) {
  SheetRig rig;
  rig.h.server.on("GET", kSheetMixes, LoopbackReply::json(200, R"({"mixes": [{"id": "m1", "code": "B25"}]})"));
  rig.h.server.on("POST", kSheetOrders, LoopbackReply::json(503, "{}"));
  rig.open(rig.order(R"({"mix": {"id": "m1"}, "requestedVolumeM3": 6, "site": {"id": "s1"},
                         "requestedStartAt": "2025-01-01T06:30:00Z"})"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("client-request-send"); }));
  ASSERT_TRUE(rig.press("client-request-time-clear"));
  // The clear button goes away with the time it clears.
  EXPECT_FALSE(rig.shows("client-request-time-clear"));
  ASSERT_TRUE(rig.press("client-request-send"));
  ASSERT_TRUE(rig.waitSnack("Not sent. Check the connection and try again."));
  // The button comes back after the failure, so the user can try again with the same choices.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("client-request-send"); }));
  EXPECT_FALSE(rig.sheet->busy());
  EXPECT_EQ(rig.sheet->mixId(), "m1");
  EXPECT_EQ(rig.sheet->volume(), 6);
  // No result means that the sheet is still open.
  EXPECT_FALSE(rig.result.has_value());
  const Json body = Json::parse(rig.sent("POST", kSheetOrders).at(0).body);
  // The key is left out altogether, not sent as null.
  EXPECT_FALSE(body.contains("requestedStartAt"));
  EXPECT_EQ(rig.sheet->siteId(), "s1");
}

TEST(ClientRequestSheet, ARequestWithoutASiteIsRefusedBesideTheSiteField) {
  SheetRig rig;
  rig.h.server.on("GET", kSheetMixes, LoopbackReply::json(200, R"({"mixes": [{"id": "m1", "code": "B25"}]})"));
  rig.h.server.on("POST", kSheetOrders, LoopbackReply::json(201, R"({"order": {"id": "o1"}})"));
  rig.open();
  ASSERT_TRUE(rig.waitShown("client-request-site-combo"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("client-request-send"); }));
  EXPECT_FALSE(rig.shows("client-request-site-missing"));
  // The button is sensitive without a site, so the press gets through and brings up the
  // explanation instead of a request.
  ASSERT_TRUE(rig.press("client-request-send"));
  EXPECT_TRUE(rig.shows("client-request-site-missing"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("client-request-site-missing")->get_text(),
            "Choose the site the concrete goes to, or add a new site.");
  EXPECT_FALSE(rig.sheet->busy());
  EXPECT_FALSE(rig.result.has_value());

  rig.findAs<fw::ui::Dropdown>("client-request-site")->setSelected("s1");
  // Choosing a site takes the message away at once, without another press.
  EXPECT_FALSE(rig.shows("client-request-site-missing"));
  ASSERT_TRUE(rig.press("client-request-send"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.result.has_value(); }));
  const auto sent = rig.sent("POST", kSheetOrders);
  ASSERT_EQ(sent.size(), 1u) << "only the request with its site went out";
  EXPECT_EQ(Json::parse(sent[0].body).value("constructionSiteId", ""), "s1");
}

TEST(ClientRequestSheet, ASiteMadeFromTheSheetIsChosenBeforeTheListReloads) {
  SheetRig rig;
  rig.h.server.on("GET", kSheetMixes, LoopbackReply::json(200, R"({"mixes": [{"id": "m1", "code": "B25"}]})"));
  rig.h.server.on("POST", kSheetSites, LoopbackReply::json(201, R"({"site": {"id": "s9", "name": "Dépôt"}})"));
  rig.open();
  // The first list has to be in before its answer is replaced below; otherwise the sheet's own
  // first load would be held too.
  ASSERT_TRUE(rig.waitShown("client-request-site-combo"));
  // The list that the pin screen's save reloads does not come back during the test.
  rig.h.server.on("GET", kSheetSites, LoopbackReply::heldUntilReleased(LoopbackReply::json(200, R"({"sites": []})")));
  ASSERT_TRUE(rig.press("client-request-new-site"));
  ASSERT_TRUE(rig.waitShown("client-site-name-entry"));
  // The pin screen lies over the request sheet, which stays open beneath it with its choices.
  EXPECT_EQ(rig.host.openModals(), 2);
  // Saving a new site needs both a pin and a name, so both are given before the press.
  rig.findAs<app::ClientSitePinScreen>("client-site-pin")->choose({36.7, 3.2});
  rig.type("client-site-name-entry", "Dépôt");
  ASSERT_TRUE(rig.press("client-site-save"));
  // The id can come only from the answer to the POST, because the list request is held.
  ASSERT_TRUE(rig.waitFor([&] { return rig.sheet->siteId() == std::optional<std::string>("s9"); }));
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 1; }));
  // The field shows the new site although the list it has loaded holds just "s1".
  EXPECT_EQ(rig.findAs<fw::ui::Dropdown>("client-request-site")->selected(), "s9");
  // The pin screen was opened as a modal, so the route did not change.
  EXPECT_EQ(rig.path(), "/client");
  // The held reply is let go before the rig is torn down.
  rig.h.server.releaseHeld();
}

TEST(ClientRequestSheet, ADismissedSheetCompletesFalse) {
  SheetRig rig;
  rig.h.server.on("GET", kSheetMixes, LoopbackReply::json(200, R"({"mixes": []})"));
  rig.open();
  rig.dismiss();
  ASSERT_TRUE(rig.result.has_value());
  EXPECT_FALSE(*rig.result);
  // Closing the sheet sends nothing.
  EXPECT_TRUE(rig.sent("POST", kSheetOrders).empty());
}

// A form taller than the window still leaves room above the sheet for a click, and Escape,
// a drag of its grip well down and its close button each close it unsent.
TEST(ClientRequestSheet, TheSheetLeavesRoomAboveAndClosesAsTheOtherTallSheetsDo) {
  for (const std::string way : {"escape", "drag", "close"}) {
    SCOPED_TRACE(way);
    SheetRig rig;
    rig.h.server.on("GET", kSheetMixes, LoopbackReply::json(200, R"({"mixes": [{"id": "m1", "code": "B25"}]})"));
    // The sheet is started by hand because open() uses the rig's tall window; at 600 pixels the
    // form no longer fits.
    rig.show(rig.anchor, 900, 600);
    fw::spawn(SheetRig::run(&rig, std::nullopt, "Africa/Algiers"), "request sheet test: ");
    ASSERT_TRUE(rig.waitShown("client-request-send"));
    auto* frame = rig.findAs<app::TallSheet>("tall-sheet");
    ASSERT_NE(frame, nullptr);
    // Before its first layout a widget has no useful height, and the upper bound below would hold
    // trivially.
    ASSERT_TRUE(rig.waitFor([&] { return frame->get_allocated_height() > 100; }));
    EXPECT_LE(frame->get_allocated_height(), static_cast<int>(0.98 * rig.window.get_allocated_height()));
    if (way == "escape") {
      // The keyboard moves into the sheet once it is laid out; Escape is pressed there.
      ASSERT_TRUE(rig.waitFor([&] {
        Gtk::Widget* focus = rig.window.get_focus();
        return focus && focus->is_ancestor(*frame);
      }));
      ui_test::pressKey(rig.window, GDK_KEY_Escape);
    }
    // Ends a drag directly, without moving a pointer.
    if (way == "drag") frame->release(0.2);
    if (way == "close") {
      auto* close = rig.findAs<Gtk::Button>("client-request-close");
      ASSERT_NE(close, nullptr);
      // clicked() emits its signal even on a hidden button, so the test first makes sure that a
      // user could reach it.
      ASSERT_TRUE(close->get_mapped());
      close->clicked();
    }
    ASSERT_TRUE(rig.waitFor([&] { return rig.result.has_value(); }));
    EXPECT_FALSE(*rig.result);
    EXPECT_TRUE(rig.sent("POST", kSheetOrders).empty());
  }
}
