// Buying and serving against the scripted supply backend: the shops compared with their
// dialog, the lists to buy and to serve, the buy form and the stock manager's actions.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/office/office_providers.h"
#include "data/supply/flow_providers.h"
#include "data/supply/purchase_request.h"
#include "features/purchasing/purchase_flow_screens.h"
#include "features/purchasing/request_stock_actions.h"
#include "features/purchasing/shop_visits.h"
#include "json/json.h"
#include "navigation/router/route_permissions.h"
#include "purchasing_rig.h"

namespace {

using purchasingtest::PurchasingRig;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

// The routes scripted and counted below. kFlowDetail is also the stem of the action routes: the
// tests append "/bought", "/cannot-buy", "/in-stock" and "/handover" to it.
const char kFlowRequests[] = "/api/v1/purchasing/requests";
const char kFlowVisits[] = "/api/v1/purchasing/requests/r1/shop-visits";
const char kFlowDetail[] = "/api/v1/purchasing/requests/r1";
const char kFlowAttachments[] = "/api/v1/purchasing/requests/r1/attachments";

fw::Json flowBodyOf(const testsupport::RecordedRequest& request) { return fw::Json::parse(request.body); }

app::supply::PurchaseRequest flowRequestOf(const char* json) {
  return app::supply::PurchaseRequest::fromJson(fw::Json::parse(json));
}

std::string flowLabelText(PurchasingRig& rig, const std::string& name) {
  auto* label = rig.findAs<Gtk::Label>(name);
  return label ? label->get_text().raw() : std::string("<none>");
}

}  // namespace

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. -0.4 rounds to a plain 0,
// without a minus sign. A place link keeps every digit given and adds none, so -3 stays -3, and it
// repeats the point as its query.
TEST(ShopVisits, Numbers) {
  EXPECT_EQ(app::supply::wholeDinars(1234.6), "1235 DA");
  EXPECT_EQ(app::supply::wholeDinars(900), "900 DA");
  EXPECT_EQ(app::supply::wholeDinars(2.5), "3 DA");
  EXPECT_EQ(app::supply::wholeDinars(-2.5), "-3 DA");
  EXPECT_EQ(app::supply::wholeDinars(-0.4), "0 DA");
  EXPECT_EQ(app::supply::geoUri(36.75, 3.06), "geo:36.75,3.06?q=36.75,3.06");
  EXPECT_EQ(app::supply::geoUri(36.7512345, -3), "geo:36.7512345,-3?q=36.7512345,-3");
  // A comma or a point marks the decimals, and blanks are accepted around the number but not
  // inside it. An unreadable text gives nullopt, which is not the same as 0. Negative numbers are
  // read here; refusing them is left to the buy form.
  const struct {
    const char* text;
    std::optional<double> read;
  } prices[] = {{"1200,5", 1200.5},
                {" 1200.5 ", 1200.5},
                {"12 00", std::nullopt},
                {"cent", std::nullopt},
                {"0", 0.0},
                {"-1", -1.0},
                {"+7", 7.0},
                {"", std::nullopt},
                {"1,2,3", std::nullopt},
                {"inf", std::nullopt}};
  for (const auto& c : prices) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::supply::readPrice(c.text), c.read);
  }
}

TEST(ShopVisits, CardsCheapestAndMap) {
  PurchasingRig rig;
  // The first request gets two shops and the second, made after the provider is invalidated, gets
  // one. Shop a has a latitude but no longitude, and only a place with both gets a map button.
  rig.backend.server.on(
      "GET", kFlowVisits,
      LoopbackServer::sequence(
          {LoopbackReply::json(200, R"({"visits": [{"id": "a", "shopName": "Atlas", "offeredPrice": 900,
                                                    "latitude": 36.7}, {"id": "b", "shopName": "Bazar",
                                                    "offeredPrice": 1000, "latitude": 36.75, "longitude": 3.06}]})"),
           LoopbackReply::json(200, R"({"visits": [{"id": "c", "shopName": "Cour", "offeredPrice": 1234.6}]})")}));
  rig.backend.script();
  auto& section = rig.open(*Gtk::make_managed<app::supply::ShopVisitsSection>(rig.backend.container(), "r1", false));
  ASSERT_TRUE(rig.waitShown("shop-visit-a"));
  EXPECT_EQ(flowLabelText(rig, "shop-visit-a-price"), "900 DA · Cheapest");
  EXPECT_EQ(flowLabelText(rig, "shop-visit-b-price"), "1000 DA");
  EXPECT_NE(rig.findAs<Gtk::Label>("shop-visit-a-price")->get_style_context()->get_color().to_string(),
            rig.findAs<Gtk::Label>("shop-visit-b-price")->get_style_context()->get_color().to_string());
  EXPECT_EQ(rig.find("shop-visit-a-map"), nullptr) << "no longitude";
  EXPECT_EQ(rig.find("shop-visit-a-remove"), nullptr) << "read-only";
  EXPECT_EQ(rig.find("shop-add"), nullptr);
  ASSERT_TRUE(rig.press("shop-visit-b-map"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.opened.size() == 1; }));
  EXPECT_EQ(rig.opened[0], "geo:36.75,3.06?q=36.75,3.06");
  EXPECT_EQ(rig.snack(), "");
  // From here on opening a link fails in the rig, so the same press that was silent before must
  // now end in an error message.
  rig.opens = false;
  ASSERT_TRUE(rig.press("shop-visit-b-map"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snackIsError(); }));
  EXPECT_EQ(rig.snack(), "No application on this computer can show this place.");
  // One visit: no "Cheapest", the price rounded to whole dinars.
  rig.backend.container().invalidate(app::supply::shopVisitsProvider("r1"));
  ASSERT_TRUE(rig.waitShown("shop-visit-c"));
  EXPECT_EQ(flowLabelText(rig, "shop-visit-c-price"), "1235 DA");
  EXPECT_EQ(section.shown().size(), 1u);
}

TEST(ShopVisits, AddDialog) {
  // Confirm needs a trimmed name of more than one character and a readable price: "A" is too
  // short, "12 000" has a blank inside, and an empty price is no price. A negative price does pass
  // in this dialog, while checkBuyForm refuses one.
  const struct {
    const char* name;
    const char* price;
    bool confirms;
    double sent;
  } cases[] = {{"A", "100", false, 0},
               {"Atlas", "12 000", false, 0},
               {"Atlas", "1500,50", true, 1500.5},
               {" Ab ", "-5", true, -5},
               {"Atlas", "", false, 0}};
  // Every case runs twice, with the location refused and granted, as the rig's first argument
  // says. The location must not affect whether the button can be pressed.
  for (const bool grants : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + "/" + c.price + (grants ? " granted" : " refused"));
      PurchasingRig rig(grants);
      rig.backend.script();
      rig.open(*Gtk::make_managed<app::supply::ShopVisitsSection>(rig.backend.container(), "r1", true));
      ASSERT_TRUE(rig.press("shop-add"));
      ASSERT_TRUE(rig.waitShown("shop-add-name"));
      rig.type("shop-add-name", c.name);
      rig.type("shop-add-price", c.price);
      auto* confirm = fw::ui::findWidgetAs<Gtk::Button>(rig.host, "confirm");
      ASSERT_NE(confirm, nullptr);
      EXPECT_EQ(confirm->is_sensitive(), c.confirms);
      if (!c.confirms) {
        ASSERT_TRUE(rig.press("cancel"));
        EXPECT_TRUE(rig.sent("POST", kFlowVisits).empty());
        continue;
      }
      confirm->clicked();
      // One request came from opening the section. The second follows the saved visit, so by then
      // the POST is recorded.
      ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("GET", kFlowVisits) == 2; }));
      const auto posts = rig.sent("POST", kFlowVisits);
      ASSERT_EQ(posts.size(), 1u);
      const fw::Json body = flowBodyOf(posts[0]);
      // The name is sent trimmed: the case that starts with a blank, " Ab ", must arrive as "Ab".
      EXPECT_EQ(body["shopName"], fw::Json(c.name[0] == ' ' ? "Ab" : c.name));
      EXPECT_EQ(body["offeredPrice"].get<double>(), c.sent);
      // A granted location adds both coordinates. A refused one still lets the visit be saved,
      // with the name and the price as its only fields.
      if (grants) {
        EXPECT_EQ(body["latitude"].get<double>(), 36.7512345);
        EXPECT_EQ(body["longitude"].get<double>(), 3.0412345);
      } else {
        EXPECT_EQ(body.size(), 2u) << body.dump();
      }
    }
}

TEST(ShopVisits, FailedListAndRemove) {
  {
    PurchasingRig rig;
    rig.backend.server.on("GET", kFlowVisits, LoopbackReply::json(500, "{}"));
    rig.backend.script();
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    // Both sections watch the same request's visits and share one answer, which is why a single
    // GET is expected below. On a failed list the read-only section hides itself, while the
    // editable one stays and still offers its button to add a shop.
    auto& readOnly = *Gtk::make_managed<app::supply::ShopVisitsSection>(rig.backend.container(), "r1", false);
    readOnly.set_name("read-only");
    auto& editable = *Gtk::make_managed<app::supply::ShopVisitsSection>(rig.backend.container(), "r1", true);
    editable.set_name("editable");
    box.pack_start(readOnly, Gtk::PACK_SHRINK);
    box.pack_start(editable, Gtk::PACK_SHRINK);
    box.show_all();
    rig.open(box);
    ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("GET", kFlowVisits) == 1; }));
    ASSERT_TRUE(rig.waitShown("shop-add"));
    EXPECT_FALSE(rig.shows("read-only"));
    EXPECT_TRUE(rig.shows("editable"));
    EXPECT_TRUE(editable.shown().empty());
  }
  PurchasingRig rig;
  // The id contains a slash: widget names use it as it is, but in the path it must be written as
  // %2F, or it would split into two path segments.
  rig.backend.server.on(
      "GET", kFlowVisits,
      LoopbackServer::sequence(
          {LoopbackReply::json(200, R"({"visits": [{"id": "a/1", "shopName": "Atlas", "offeredPrice": 900}]})"),
           LoopbackReply::json(200, R"({"visits": []})")}));
  rig.backend.script();
  rig.open(*Gtk::make_managed<app::supply::ShopVisitsSection>(rig.backend.container(), "r1", true));
  ASSERT_TRUE(rig.press("shop-visit-a/1-remove"));
  // The counts below are read straight after this wait, so the row must go with the second, empty
  // answer and not before it.
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("shop-visit-a/1") == nullptr; }));
  EXPECT_EQ(rig.backend.server.countOf("DELETE", std::string(kFlowVisits) + "/a%2F1"), 1u);
  EXPECT_EQ(rig.backend.server.countOf("GET", kFlowVisits), 2u);
}

TEST(BuyForm, WhatItAllows) {
  const auto request = flowRequestOf(R"({"id": "r1", "estimatedTotal": 1000,
      "lines": [{"id": "l1", "quantity": 4}, {"id": "l2", "quantity": 1}]})");
  // The prices typed are totals for a whole line, and l2 always costs 1. The notice appears above
  // 1.2 times the estimate of 1000: 1199 + 1 is exactly 1200 and is not above, 1199.01 + 1 is.
  // Being above does not prevent the purchase.
  const struct {
    const char* first;
    const char* name;
    bool photo;
    bool mayBuy;
    bool above;
    const char* missing = "";
  } cases[] = {
      {"1200,5", "Atlas", true, true, true},
      {"1200.5", "Atlas", true, true, true},
      {"12 00", "Atlas", true, false, false, "flowMissingPrice"},
      {"mille", "Atlas", true, false, false, "flowMissingPrice"},
      {"0", "Atlas", true, true, false},
      {"-1", "Atlas", true, false, false, "flowMissingPrice"},
      {"1199", "Atlas", true, true, false},
      {"1199.01", "Atlas", true, true, true},
      {"100", "A", true, false, false, "flowMissingShop"},
      {"100", " Ab ", true, true, false},
      {"100", "Atlas", false, false, false, "flowMissingPhoto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.name);
    const auto check = app::supply::checkBuyForm(request, {{"l1", c.first}, {"l2", "1"}}, c.name, c.photo);
    EXPECT_EQ(check.mayBuy, c.mayBuy);
    EXPECT_EQ(check.aboveEstimate, c.above);
    EXPECT_EQ(check.missingKey, c.missing);
    EXPECT_TRUE(check.invalidLines.empty());
  }
  // No estimate: never above it.
  EXPECT_FALSE(app::supply::checkBuyForm(flowRequestOf(R"({"id": "r1", "estimatedTotal": 0, "lines": [{"id": "l1",
      "quantity": 1}]})"),
                                         {{"l1", "99999"}}, "Atlas", true)
                   .aboveEstimate);
  // A line of no quantity cannot be divided: never bought, and named.
  const auto zero =
      app::supply::checkBuyForm(flowRequestOf(R"({"id": "r1", "lines": [{"id": "l1", "quantity": 1}, {"id": "l2"}]})"),
                                {{"l1", "5"}, {"l2", "5"}}, "Atlas", true);
  // The unit price is the line total divided by the quantity, so a line without one blocks the
  // purchase and is named for the form to mark.
  EXPECT_FALSE(zero.mayBuy);
  EXPECT_EQ(zero.invalidLines, std::vector<std::string>{"l2"});
  // 1000 for 4 pieces becomes a unit price of 250, and 12,5 for one piece stays 12.5. The shop
  // name is trimmed on the way.
  const fw::Json body = app::supply::boughtBody(request, {{"l1", "1000"}, {"l2", "12,5"}}, "  Atlas ");
  EXPECT_EQ(body, fw::Json::parse(R"({"supplierName": "Atlas", "lines": [
      {"requestLineId": "l1", "quantity": 4.0, "unitPrice": 250.0},
      {"requestLineId": "l2", "quantity": 1.0, "unitPrice": 12.5}]})"));
}

// Base of the buy form tests. A test calls script() with its lines and visits, adds any answer of
// its own, and only then calls open(). GoogleTest builds a new fixture for each test, so no typed
// text or recorded request carries over.
class BuyFormScreenTest : public ::testing::Test {
 protected:
  void script(const char* lines, const char* visits) {
    rig.backend.server.on("GET", kFlowVisits, LoopbackReply::json(200, visits));
    rig.backend.server.on("GET", kFlowDetail,
                          LoopbackReply::json(200, std::string(R"({"request": {"id": "r1", "status": "approved",
                              "estimatedTotal": 1000}, "lines": )") +
                                                       lines + "}"));
    rig.backend.server.on("POST", kFlowAttachments, LoopbackReply::json(201, R"({"attachment": {"id": "at1"}})"));
  }
  // Puts the router on the form's own route, pushed on top of the list, so that a purchase can be
  // seen to return to /supply/buy. The right is held before the form is built.
  app::supply::BuyFormScreen& open() {
    rig.backend.script();
    rig.backend.hold({"purchasing.manage"});
    rig.router->push("/supply/buy/r1");
    auto& form = rig.open(*Gtk::make_managed<app::supply::BuyFormScreen>(rig.backend.container(), *rig.router, "r1"));
    EXPECT_TRUE(rig.waitShown("buy-bought"));
    return form;
  }
  std::string entry(const std::string& name) { return rig.findAs<Gtk::Entry>(name)->get_text().raw(); }

  PurchasingRig rig{false, "/supply/buy"};
};

constexpr const char* kFlowTwoVisits = R"({"visits": [{"id": "a", "shopName": "Atlas", "offeredPrice": 900},
    {"id": "b", "shopName": "Bazar", "offeredPrice": 1234.6}]})";

// With a single line, picking a shop fills in both its name and its offered price, rounded from
// 1234.6 to 1235. That is above 1200, which is 1.2 times the estimate, so the notice shows.
TEST_F(BuyFormScreenTest, PickingAVisitWithOneLine) {
  script(R"([{"id": "l1", "description": "Filtre", "quantity": 4, "unit": "pcs"}])", kFlowTwoVisits);
  open();
  ASSERT_TRUE(rig.press("shop-visit-b-pick"));
  EXPECT_EQ(entry("buy-shop"), "Bazar");
  EXPECT_EQ(entry("buy-price-l1"), "1235");
  EXPECT_FALSE(rig.sensitive("buy-bought")) << "no photo yet";
  EXPECT_TRUE(rig.shows("buy-missing")) << "the disabled button says why";
  EXPECT_EQ(flowLabelText(rig, "buy-missing"), "Take a picture of the receipt to confirm the purchase.");
  EXPECT_TRUE(rig.shows("buy-above-estimate"));
  // The picture is uploaded when it is taken, not with the purchase, and only then does the button
  // become usable.
  ASSERT_TRUE(rig.press("buy-photo"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("buy-bought"); }));
  EXPECT_FALSE(rig.shows("buy-missing"));
  EXPECT_EQ(rig.sent("POST", kFlowAttachments).size(), 1u);
  // 1000 is not above the limit of 1200, so the notice goes. For 4 pieces it is sent as a unit
  // price of 250.
  rig.type("buy-price-l1", "1000");
  EXPECT_FALSE(rig.shows("buy-above-estimate"));
  ASSERT_TRUE(rig.press("buy-bought"));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.sent("POST", std::string(kFlowDetail) + "/bought").empty(); }));
  EXPECT_EQ(flowBodyOf(rig.sent("POST", std::string(kFlowDetail) + "/bought")[0]),
            fw::Json::parse(R"({"supplierName": "Bazar",
                "lines": [{"requestLineId": "l1", "quantity": 4.0, "unitPrice": 250.0}]})"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/buy"; }));
  EXPECT_EQ(rig.snack(), "Done. Bring it to the stock manager.");
}

// With two lines, picking a shop sets its name only: the offer is a single amount that does not
// say how it divides between them, so a typed price stays and an empty one stays empty.
TEST_F(BuyFormScreenTest, PickingAVisitWithTwoLinesAndAFailure) {
  script(R"([{"id": "l1", "description": "Filtre", "quantity": 1}, {"id": "l2", "description": "Joint",
             "quantity": 2}])",
         kFlowTwoVisits);
  rig.backend.server.on("POST", std::string(kFlowDetail) + "/bought",
                        LoopbackReply::json(409, R"({"error": "conflict", "message": "Changed meanwhile"})"));
  auto& form = open();
  rig.type("buy-price-l1", "10");
  ASSERT_TRUE(rig.press("shop-visit-a-pick"));
  EXPECT_EQ(entry("buy-shop"), "Atlas");
  EXPECT_EQ(entry("buy-price-l1"), "10");
  EXPECT_EQ(entry("buy-price-l2"), "");
  rig.type("buy-price-l2", "20,5");
  ASSERT_TRUE(rig.press("buy-photo"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("buy-bought"); }));
  ASSERT_TRUE(rig.press("buy-bought"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snackIsError(); }));
  // After a refusal the form is as it was: same route, shop, prices and picture, and a usable
  // button, so the user can send it again without typing or photographing anew.
  EXPECT_FALSE(form.busy());
  EXPECT_EQ(rig.router->location().path(), "/supply/buy/r1");
  EXPECT_EQ(entry("buy-shop"), "Atlas");
  EXPECT_EQ(entry("buy-price-l2"), "20,5");
  EXPECT_TRUE(form.photo());
  EXPECT_TRUE(rig.sensitive("buy-bought"));
}

// Name, price and picture are all given, which leaves the quantity of 0 as the reason why the
// button stays disabled: no unit price can be worked out from it.
TEST_F(BuyFormScreenTest, ALineWithoutQuantity) {
  script(R"([{"id": "l1", "description": "Filtre", "quantity": 0}])", R"({"visits": []})");
  open();
  rig.type("buy-shop", "Atlas");
  rig.type("buy-price-l1", "100");
  ASSERT_TRUE(rig.press("buy-photo"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.findAs<Gtk::Button>("buy-photo")->is_sensitive(); }));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("POST", kFlowAttachments).size() == 1; }));
  EXPECT_TRUE(rig.shows("buy-invalid-l1"));
  EXPECT_FALSE(rig.sensitive("buy-bought"));
}

TEST_F(BuyFormScreenTest, CouldNotBuy) {
  script(R"([{"id": "l1", "description": "Filtre", "quantity": 1}])", R"({"visits": []})");
  open();
  // The outer blanks don't count: "  ab  " is six characters long but only two after trimming, so
  // it is refused, and "abc" is just long enough.
  for (const char* reason : {"  ab  ", "abc"}) {
    SCOPED_TRACE(reason);
    ASSERT_TRUE(rig.press("buy-cannot"));
    ASSERT_TRUE(rig.waitShown("buy-cannot-reason"));
    rig.type("buy-cannot-reason", reason);
    ASSERT_TRUE(rig.press("confirm"));
    // Waits for either result, since the first round ends in a message and the second in a
    // request.
    ASSERT_TRUE(rig.waitFor(
        [&] { return !rig.snack().empty() || !rig.sent("POST", std::string(kFlowDetail) + "/cannot-buy").empty(); }));
    if (std::string(reason) == "abc") break;
    EXPECT_EQ(rig.snack(), "Why? (at least 3 characters)");
    EXPECT_TRUE(rig.sent("POST", std::string(kFlowDetail) + "/cannot-buy").empty());
    // Without this the old message would still be there and would end the wait of the next round
    // at once.
    rig.host.snackBars().dismiss();
  }
  const auto posts = rig.sent("POST", std::string(kFlowDetail) + "/cannot-buy");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(flowBodyOf(posts[0]), fw::Json::parse(R"({"note": "abc"})"));
}

TEST(StockActions, WhatIsOffered) {
  // The shelf question belongs to stock_check and the handover to received, unless the request
  // came from low stock. Taking from stock is offered when the lines are linked to an item or are
  // parts, but not for the lone line of another kind. One part among the lines is enough to ask
  // for handover photos.
  const struct {
    const char* json;
    bool question, take, handover, photos;
  } cases[] = {
      {R"({"status": "stock_check", "lines": [{"id": "l1", "itemType": "other"}]})", true, false, false, false},
      {R"({"status": "stock_check", "lines": [{"id": "l1", "stockItemId": "i1"}, {"id": "l2", "itemType": "part"}]})",
       true, true, false, false},
      {R"({"status": "received", "source": "low_stock", "lines": [{"id": "l1", "itemType": "part"}]})", false, false,
       false, false},
      {R"({"status": "received", "lines": [{"id": "l1", "itemType": "other"}, {"id": "l2", "itemType": "part"}]})",
       false, false, true, true},
      {R"({"status": "received", "lines": [{"id": "l1", "itemType": "other"}]})", false, false, true, false},
      {R"({"status": "approved", "lines": [{"id": "l1", "itemType": "part"}]})", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto offer = app::supply::stockActionsOffer(flowRequestOf(c.json));
    EXPECT_EQ(offer.onShelfQuestion, c.question);
    EXPECT_EQ(offer.takeFromStock, c.take);
    EXPECT_EQ(offer.handover, c.handover);
    EXPECT_EQ(offer.handoverPhotos, c.photos);
  }
}

TEST(StockActions, TakingFromStock) {
  // A line with a stockItemId needs no picker and is not sent, so the first case posts an empty
  // list. A part without one opens a picker, and only its line goes out with the item picked.
  // nullptr means that nothing may be sent.
  const struct {
    const char* lines;
    const char* pick;  // the item picked in each picker; "" dismisses it
    const char* sent;  // the lines sent, or none
  } cases[] = {
      {R"([{"id": "l1", "stockItemId": "i9"}])", "", R"([])"},
      {R"([{"id": "l1", "stockItemId": "i9"}, {"id": "l2", "itemType": "part", "description": "Filtre"}])", "i1",
       R"([{"lineId": "l2", "stockItemId": "i1"}])"},
      {R"([{"id": "l2", "itemType": "part", "description": "Filtre"}])", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    PurchasingRig rig;
    rig.backend.script();
    rig.backend.hold({"stock.manage"});
    const auto request =
        flowRequestOf((std::string(R"({"id": "r1", "status": "stock_check", "lines": )") + c.lines + "}").c_str());
    auto& actions = rig.open(*Gtk::make_managed<app::supply::RequestStockActions>(rig.backend.container(), request));
    ASSERT_TRUE(rig.waitShown("stock-in-stock"));
    EXPECT_TRUE(rig.shows("stock-ask-to-buy"));
    ASSERT_TRUE(rig.press("stock-in-stock"));
    // Looks for "part" in the JSON: in these cases it marks a line without an item, for which the
    // picker must open.
    if (std::string(c.lines).find("part") != std::string::npos) {
      ASSERT_TRUE(rig.waitShown("shelf-picker"));
      ASSERT_TRUE(rig.waitFor([&] { return rig.find("shelf-item-i1") != nullptr; }));
      // The picker opens with the line's description as its search.
      EXPECT_EQ(rig.backend.server.requests().back().queryValue("q"), std::optional<std::string>("Filtre"));
      if (*c.pick)
        ASSERT_TRUE(rig.press(std::string("shelf-item-") + c.pick));
      else
        rig.host.topModal()->close();
    }
    const std::string path = std::string(kFlowDetail) + "/in-stock";
    if (!c.sent) {
      ui_test::pumpPending();  // the dismissed picker ends the action at once
      EXPECT_TRUE(rig.sent("POST", path).empty());
      EXPECT_EQ(rig.snack(), "");
      continue;
    }
    ASSERT_TRUE(rig.waitFor([&] { return !actions.busy() && !rig.sent("POST", path).empty(); }));
    EXPECT_EQ(flowBodyOf(rig.sent("POST", path)[0]), (fw::Json{{"lines", fw::Json::parse(c.sent)}}));
    EXPECT_EQ(rig.snack(), "Taken from stock. They have been told to come.");
  }
}

TEST(StockActions, HandoverAndWhoSeesIt) {
  // A part handed over waits for its photo; goods of another kind go at once.
  for (const bool part : {true, false}) {
    SCOPED_TRACE(part);
    PurchasingRig rig;
    // The first answer holds a receipt only, which does not count as a handover photo. The second,
    // fetched after the invalidation, holds one, and the button becomes usable.
    rig.backend.server.on("GET", kFlowAttachments,
                          LoopbackServer::sequence({LoopbackReply::json(200, R"({"attachments": [{"id": "p1",
                                                        "kind": "receipt"}]})"),
                                                    LoopbackReply::json(200, R"({"attachments": [{"id": "p2",
                                                        "kind": "handover_photo", "sizeBytes": 10}]})")}));
    rig.backend.script();
    rig.backend.hold({"stock.manage"});
    const auto request = flowRequestOf(part ? R"({"id": "r1", "status": "received", "lines": [{"id": "l1",
                                              "itemType": "part"}]})"
                                            : R"({"id": "r1", "status": "received", "lines": [{"id": "l1",
                                              "itemType": "other"}]})");
    rig.open(*Gtk::make_managed<app::supply::RequestStockActions>(rig.backend.container(), request));
    ASSERT_TRUE(rig.waitShown("stock-handover"));
    EXPECT_EQ(rig.shows("attachments-handover_photo"), part);
    if (part) {
      ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("GET", kFlowAttachments) == 1; }));
      // The request alone says nothing about the answer, so pending work runs first and the button
      // is judged afterwards.
      ui_test::pumpPending();
      EXPECT_FALSE(rig.sensitive("stock-handover"));
      rig.backend.container().invalidate(
          app::office::purchaseAttachmentsProvider({"r1", app::office::PurchaseAttachmentParent::request}));
      ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("stock-handover"); }));
    } else {
      EXPECT_TRUE(rig.sensitive("stock-handover"));
      // For other goods the attachments are not even asked for.
      EXPECT_EQ(rig.backend.server.countOf("GET", kFlowAttachments), 0u);
    }
    ASSERT_TRUE(rig.press("stock-handover"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Handed over"; }));
    EXPECT_EQ(rig.sent("POST", std::string(kFlowDetail) + "/handover").size(), 1u);
  }
  // Nothing from low stock, nothing for a user who may not serve.
  const struct {
    const char* json;
    std::set<std::string> held;
  } hidden[] = {
      {R"({"id": "r1", "status": "received", "source": "low_stock", "lines": [{"id": "l1", "itemType": "part"}]})",
       {"stock.manage"}},
      {R"({"id": "r1", "status": "stock_check", "lines": [{"id": "l1", "itemType": "other"}]})",
       {"purchasing.request", "purchasing.approve"}},
  };
  // Each case lacks one condition: the first user may serve but the request came from low stock,
  // the second request is at the right step but the user does not hold stock.manage.
  for (const auto& c : hidden) {
    SCOPED_TRACE(c.json);
    PurchasingRig rig;
    rig.backend.script();
    rig.backend.hold(c.held);
    auto& page = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    page.pack_start(
        *Gtk::make_managed<app::supply::RequestStockActions>(rig.backend.container(), flowRequestOf(c.json)),
        Gtk::PACK_SHRINK);
    // show_all() reaches the children too, so this also checks that the section stays hidden when
    // its page is shown.
    page.show_all();
    rig.open(page);
    ui_test::pumpPending();
    EXPECT_FALSE(rig.shows("stock-actions"));
    EXPECT_EQ(rig.find("stock-handover"), nullptr);
    EXPECT_EQ(rig.find("stock-ask-to-buy"), nullptr);
  }
}

TEST(ServeList, RowsOpenTheServeRouteAndFollowTheOrganisation) {
  PurchasingRig rig(false, "/supply/serve");
  // The query asks by status only, so r2, received from low stock, is sent by the server and left
  // out by the screen. r3 has a blank reason and is listed all the same.
  rig.backend.server.on("GET", kFlowRequests, LoopbackReply::json(200, R"({"requests": [
      {"id": "r1", "number": "DA-1", "status": "stock_check", "reason": "Filtre", "requesterName": "Amel"},
      {"id": "r2", "number": "DA-2", "status": "received", "source": "low_stock"},
      {"id": "r3", "number": "DA-3", "status": "received", "reason": "  "}]})"));
  rig.backend.script();
  rig.backend.hold({"stock.manage"});
  rig.open(*Gtk::make_managed<app::supply::ServeListScreen>(rig.backend.container(), *rig.router));
  ASSERT_TRUE(rig.waitShown("flow-request-r1"));
  EXPECT_EQ(rig.backend.server.requests().back().queryValue("status"),
            std::optional<std::string>("stock_check,received"));
  EXPECT_EQ(rig.find("flow-request-r2"), nullptr);
  EXPECT_NE(rig.find("flow-request-r3"), nullptr);
  // The count is taken before the switch, so the wait needs exactly one new request for the other
  // organisation.
  const std::size_t before = rig.backend.server.countOf("GET", kFlowRequests);
  rig.backend.setOrg("org-2");
  ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("GET", kFlowRequests) == before + 1; }));
  EXPECT_EQ(rig.backend.server.requests().back().queryValue("orgId"), std::optional<std::string>("org-2"));
  ASSERT_TRUE(rig.waitShown("flow-request-r1"));
  ASSERT_TRUE(rig.press("flow-request-r1"));
  EXPECT_EQ(rig.router->location().path(), "/supply/serve/r1");
  // The stock manager's right opens that row, unlike a request's own route.
  const auto serve = app::requiredPermissionsFor("/supply/serve/r1");
  EXPECT_NE(std::find(serve.begin(), serve.end(), "stock.manage"), serve.end());
  const auto requests = app::requiredPermissionsFor("/supply/requests/r1");
  EXPECT_EQ(std::find(requests.begin(), requests.end(), "stock.manage"), requests.end());
}

// The section follows the organisation as well as the request: the switch alone, without any
// invalidation by the test, brings a second GET with the new orgId.
TEST(ShopVisits, FollowTheOrganisation) {
  PurchasingRig rig;
  rig.backend.script();
  rig.open(*Gtk::make_managed<app::supply::ShopVisitsSection>(rig.backend.container(), "r1", false));
  ASSERT_TRUE(rig.waitShown("shop-visit-v1"));
  rig.backend.setOrg("org-2");
  ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.countOf("GET", kFlowVisits) == 2; }));
  EXPECT_EQ(rig.backend.server.requests().back().queryValue("orgId"), std::optional<std::string>("org-2"));
}
