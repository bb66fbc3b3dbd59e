// The board's two sheets under Xvfb: what the diversion sheet offers and answers, the
// quick delivery note's trucks from a loopback server and its answer, dismissal, and
// both answered with the keyboard alone.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/switch.h>
#include <gtkmm/togglebutton.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/production/board_rig.h"
#include "app/production/demo_shots.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "features/production/divert_sheet.h"
#include "features/production/quick_bl_sheet.h"
#include "framework/ui/ui_test_support.h"

using namespace shared_data;

namespace {

// Waits for the sheet and stores what it answered. `result` is a bare pointer into the fixture and
// the coroutine runs detached, so the fixture has to stay alive until the sheet has closed;
// TearDown sees to that.
template <class Answer>
fw::Task<void> keepAnswer(fw::Task<std::optional<Answer>> showing, std::optional<std::optional<Answer>>* result) {
  *result = co_await std::move(showing);
}

// One order for each rule of the target list, seen from a trip of order "own" with mix m1: "own"
// is never a target, o2 takes the same mix, o3 another mix and o4 is open but still pending.
const char* const kOrders = R"({"orders": [
    {"id": "own", "isOpen": true, "mix": {"id": "m1", "code": "B30"}},
    {"id": "o2", "requestNumber": "R-2", "customer": "ACME", "site": "Tower", "isOpen": true,
     "mix": {"id": "m1", "code": "B30"}, "deliveredM3": 4, "requestedVolumeM3": 12.5},
    {"id": "o3", "requestNumber": "R-3", "customer": "Cosider", "isOpen": true, "mix": {"id": "m2", "code": "B35"}},
    {"id": "o4", "requestNumber": "R-4", "isOpen": true, "status": "pending"}]})";

class BoardSheetTest : public ::testing::Test {
 protected:
  // Call it first in each test, since the helpers below need rig_ and host_. The ASSERT only
  // leaves this function: a test goes on after a failure in here.
  void start(std::string language = "en", bool withOrg = true) {
    rig_ = std::make_unique<production_test::BoardRig>(withOrg, std::move(language));
    host_ = std::make_unique<fw::ui::WindowHost>();
    host_->setContent(page_);
    window_.set_default_size(700, 900);
    window_.add(*host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }
  // The order matters. A test may end with its sheet still open, and that sheet's task holds a
  // pointer to divertResult_ or quickResult_. Closing the sheets lets the tasks finish, the wait
  // proves that none is left, and only then are the host and the members taken down.
  void TearDown() override {
    // Asks for the top layer afresh on each pass, so stacked sheets close from the top down; the
    // loop relies on close() taking the layer off the host.
    if (host_)
      while (auto* layer = host_->topModal()) layer->close();
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; }));
    window_.remove();
    host_.reset();
  }

  // A trip of order "own" in the given status. std::to_string writes the volume with six decimals,
  // so 0.5 goes in as 0.500000, still a JSON number. The trip names no driver, customer or site.
  app::BoardTrip trip(const std::string& status, double volume) {
    return app::BoardTrip::fromJson(fw::Json::parse(R"({"id": "t1", "orderId": "own", "mixId": "m1", "status": ")" +
                                                    status + R"(", "plannedVolumeM3": )" + std::to_string(volume) +
                                                    R"(, "mix": {"code": "B30"}, "vehicle": {"name": "Toupie 4"}})"));
  }
  // Starts the sheet without waiting for its answer and returns once its widget is in the tree.
  // divertResult_ fills later, when the sheet is answered or dismissed, so a test that opens a
  // second diversion has to reset it first.
  void openDivert(app::BoardTrip t, std::string orders = kOrders) {
    fw::spawn(keepAnswer(app::showDivertSheet(page_, rig_->container(), std::move(t),
                                              app::ProductionDay::fromJson(fw::Json::parse(orders)).orders),
                         &divertResult_),
              "divert sheet: ");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("divert-sheet") != nullptr; }));
  }
  // Works like openDivert with quickResult_. The day is fixed, and the truck request is expected
  // to carry the same date.
  void openQuickBl(const std::string& order, bool issue = true) {
    fw::spawn(keepAnswer(app::showQuickBlSheet(page_, rig_->container(),
                                               app::BoardOrder::fromJson(fw::Json::parse(order)), "2025-03-04", issue),
                         &quickResult_),
              "quick bl sheet: ");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("quick-bl-sheet") != nullptr; }));
  }

  Gtk::Widget* find(const std::string& name) { return fw::ui::findWidget(*host_, name); }
  // The widget has to exist already and be a W. For anything that appears later, wait with
  // pumpUntil and shown() or find() first.
  template <class W>
  W& as(const std::string& name) {
    auto* widget = fw::ui::findWidgetAs<W>(*host_, name);
    EXPECT_TRUE(widget) << name;
    return *widget;
  }
  // clicked() emits the signal directly, with no pointer event, and GTK does not look at the
  // sensitivity for it. That is why the stepping loops ask enabled() before each click.
  void click(const std::string& name) {
    as<Gtk::Button>(name).clicked();
    ui_test::pumpPending();
  }
  // Waits until the keyboard focus is inside the open sheet, as it is once the sheet is
  // laid out.
  bool focusInside(const std::string& sheet) {
    // Focus and sheet are both looked up again on each pass, because either may still be missing
    // while the sheet is being laid out.
    return ui_test::pumpUntil([&] {
      Gtk::Widget* focus = window_.get_focus();
      Gtk::Widget* root = find(sheet);
      return focus && root && (focus == root || focus->is_ancestor(*root));
    });
  }
  // Presses Tab until the focus is on `name` or inside it; false after 40 presses.
  bool tabTo(const std::string& name) {
    for (int i = 0; i < 40; ++i) {
      Gtk::Widget* focus = window_.get_focus();
      Gtk::Widget* target = find(name);
      // Checked before the key is pressed, so a target that already has the focus costs no Tab.
      // The ancestor test is for widgets such as the combo box, whose focus sits on an inner
      // button.
      if (focus && target && (focus == target || focus->is_ancestor(*target))) return true;
      ui_test::pressKey(window_, GDK_KEY_Tab);
      ui_test::pumpPending();
    }
    return false;
  }
  void press(guint key) {
    ui_test::pressKey(window_, key);
    ui_test::pumpPending();
  }
  // get_sensitive() reads the widget's own flag and not that of its parents, so this answers for
  // the named widget alone.
  bool enabled(const std::string& name) { return as<Gtk::Widget>(name).get_sensitive(); }
  // True only if the widget exists and it and all its parents are visible. A false answer
  // therefore covers both a hidden widget and one that was never built.
  bool shown(const std::string& name) {
    Gtk::Widget* widget = find(name);
    return widget && widget->is_visible();
  }
  std::string text(const std::string& name) { return as<Gtk::Label>(name).get_text(); }

  std::unique_ptr<production_test::BoardRig> rig_;
  // Declared after rig_ and so destroyed before it. page_ comes after host_ and would go first,
  // but TearDown has already reset the host by then.
  Gtk::Window window_;
  std::unique_ptr<fw::ui::WindowHost> host_;
  Gtk::Button page_{"Board"};
  // Two levels, here and below: the outer one is empty while the sheet is open, and the inner one
  // is empty if it was dismissed. Tests wait for has_value() on the outer level, then compare the
  // inner one, so `*divertResult_ == std::nullopt` means cancelled and not unanswered.
  std::optional<std::optional<app::DivertAnswer>> divertResult_;
  std::optional<std::optional<app::QuickBlAnswer>> quickResult_;
};

}  // namespace

TEST_F(BoardSheetTest, APlannedTripGoesToAnyOpenApprovedOrderWithAPresetReasonInFrench) {
  start("fr");
  openDivert(trip("planned", 8));
  EXPECT_TRUE(find("div-to-o2"));
  EXPECT_TRUE(find("div-to-o3")) << "a planned truck may take another mix";
  EXPECT_FALSE(find("div-to-own"));
  EXPECT_FALSE(find("div-to-o4")) << "awaiting approval";
  // Keeping a part is offered for the trips on the road or arrived in the tests below, not for a
  // planned one.
  EXPECT_FALSE(shown("div-partial"));
  // Nothing follows the last dot: neither the trip nor order "own" carries a customer or a site.
  // The trailing space belongs to the expected text.
  EXPECT_EQ(text("div-trip"), "Toupie 4 \u00B7 B30 \u00B7 8 m\u00B3 \u00B7 ");
  EXPECT_FALSE(enabled("div-send"));
  click("div-to-o3");
  EXPECT_FALSE(enabled("div-send")) << "no reason yet";
  as<Gtk::ToggleButton>("div-reason-divReasonNotReady").set_active(true);
  ui_test::pumpPending();
  ASSERT_TRUE(enabled("div-send"));
  click("div-send");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return divertResult_.has_value(); }));
  // The answer carries the reason as the French text shown to the user, not the key
  // divReasonNotReady.
  EXPECT_EQ(*divertResult_, (app::DivertAnswer{"o3", "Chantier pas prêt", std::nullopt}));
  EXPECT_TRUE(rig_->server.requests().empty()) << "the sheet sends nothing";
}

TEST_F(BoardSheetTest, ATruckOnTheRoadKeepsPartOfItsLoadWithinTheBounds) {
  start();
  openDivert(trip("in_transit", 7));
  // o3 wants mix m2 while the trip carries m1. The planned trip of the test above could still go
  // there.
  EXPECT_FALSE(find("div-to-o3")) << "in the drum: only its own mix or none";
  ASSERT_TRUE(shown("div-partial"));
  EXPECT_FALSE(shown("div-kept-line"));
  click("div-to-o2");
  as<Gtk::ToggleButton>("div-reason-divReasonRefused").set_active(true);
  as<Gtk::Switch>("div-partial").set_active(true);
  ui_test::pumpPending();
  // Half of the 7 m³ is the starting point.
  EXPECT_EQ(text("div-kept-line"), "3.5 m\u00B3 here \u00B7 3.5 m\u00B3 go on");
  // From 3.5 to 6.5 takes six steps of 0.5, so ten passes are enough to reach the bound, and the
  // check stops the clicking there. At least 0.5 always goes on.
  for (int i = 0; i < 10; ++i)
    if (enabled("div-kept-plus")) click("div-kept-plus");
  EXPECT_EQ(text("div-kept-line"), "6.5 m\u00B3 here \u00B7 0.5 m\u00B3 go on");
  EXPECT_FALSE(enabled("div-kept-plus"));
  // Twelve steps lead from 6.5 down to 0.5, the least that can stay here.
  for (int i = 0; i < 20; ++i)
    if (enabled("div-kept-minus")) click("div-kept-minus");
  EXPECT_EQ(text("div-kept-line"), "0.5 m\u00B3 here \u00B7 6.5 m\u00B3 go on");
  EXPECT_FALSE(enabled("div-kept-minus"));
  // Moves the kept volume to 1 m³, so that a value set by hand is there to be dropped.
  click("div-kept-plus");
  // Turned off, the answer has no kept volume although one was set.
  as<Gtk::Switch>("div-partial").set_active(false);
  ui_test::pumpPending();
  click("div-send");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return divertResult_.has_value(); }));
  EXPECT_EQ(*divertResult_, (app::DivertAnswer{"o2", "Customer refused", std::nullopt}));
}

TEST_F(BoardSheetTest, HalfACubicMetreCannotBeDivertedPartiallyAndTheKeptVolumeIsSent) {
  start();
  openDivert(trip("arrived", 0.5));
  click("div-to-o2");
  as<Gtk::ToggleButton>("div-reason-divReasonUrgent").set_active(true);
  as<Gtk::Switch>("div-partial").set_active(true);
  ui_test::pumpPending();
  // The smallest part that can stay is 0.5, which is the whole load. Nothing would go on, so
  // sending is blocked until the switch is off and the full load is diverted again.
  EXPECT_EQ(text("div-kept-line"), "0.5 m\u00B3 here \u00B7 0 m\u00B3 go on");
  EXPECT_FALSE(enabled("div-send"));
  as<Gtk::Switch>("div-partial").set_active(false);
  ui_test::pumpPending();
  EXPECT_TRUE(enabled("div-send"));
}

TEST_F(BoardSheetTest, AnOtherReasonNeedsThreeCharactersAndTakesTheFocus) {
  start();
  openDivert(trip("arrived", 6));
  // The target is chosen first, so from here on the reason alone decides whether "div-send" is
  // enabled.
  click("div-to-o2");
  as<Gtk::ToggleButton>("div-reason-other").set_active(true);
  ui_test::pumpPending();
  auto& typed = as<Gtk::Entry>("div-reason-text");
  EXPECT_TRUE(typed.is_visible());
  EXPECT_TRUE(typed.has_focus());
  // Length is counted after trimming: five spaces are no reason, and " abc " just reaches three.
  // The last case goes back to a short text to show that the button is switched off again, not
  // only on.
  for (const auto& [text, complete] :
       std::vector<std::pair<std::string, bool>>{{"ab", false}, {"     ", false}, {" abc ", true}, {"a", false}}) {
    typed.set_text(text);
    ui_test::pumpPending();
    EXPECT_EQ(enabled("div-send"), complete) << "'" << text << "'";
  }
  typed.set_text("  Pump broke  ");
  as<Gtk::Switch>("div-partial").set_active(true);
  // Half of 6 m³ is 3, and one step down gives the 2.5 expected in the answer. The typed reason
  // arrives without its outer spaces.
  click("div-kept-minus");
  ui_test::pumpPending();
  click("div-send");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return divertResult_.has_value(); }));
  EXPECT_EQ(*divertResult_, (app::DivertAnswer{"o2", "Pump broke", 2.5}));
}

TEST_F(BoardSheetTest, WithoutTargetTheSheetSaysSoAndCancelAnswersNothing) {
  start();
  // The list holds nothing but the trip's own order, which is no target. The message names the mix
  // of the trip.
  openDivert(trip("loaded", 8), R"({"orders": [{"id": "own", "isOpen": true}]})");
  EXPECT_EQ(text("div-no-target"), "No other approved order takes B30 today.");
  as<Gtk::ToggleButton>("div-reason-divReasonLeftover").set_active(true);
  ui_test::pumpPending();
  // A reason alone is not enough; together with the planned trip's test this shows that both a
  // target and a reason are needed.
  EXPECT_FALSE(enabled("div-send"));
  click("div-cancel");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return divertResult_.has_value(); }));
  EXPECT_EQ(*divertResult_, std::nullopt);
}

TEST_F(BoardSheetTest, TheQuickNoteAsksForTheTrucksOnceAndAnswersTruckDriverAndVolume) {
  start();
  rig_->server.on("GET", "/api/v1/concrete-trucks", LoopbackReply::json(200, R"({"trucks": [
      {"id": "a", "name": "Toupie 1", "capacityM3": 8, "availability": "busy", "driver": {"id": "d1", "name": "Ali"}},
      {"id": "b", "name": "Toupie 2", "availability": "unavailable"},
      {"id": "c", "name": "Toupie 3", "capacityM3": 12}]})"));
  openQuickBl(R"({"id": "o1", "customer": "ACME", "site": "Tower", "mix": {"code": "B30"}, "requestedVolumeM3": 30})");
  // The order asks for 30 m³ but the sheet opens at 10; the 6 m³ orders of the next tests open at
  // 6.
  EXPECT_EQ(text("qbl-volume"), "10 m\u00B3");
  EXPECT_FALSE(enabled("qbl-confirm"));
  // Four steps of 0.5 lead from 10 to the cap of 12; the other passes find the button disabled.
  for (int i = 0; i < 10; ++i)
    if (enabled("qbl-plus")) click("qbl-plus");
  EXPECT_EQ(text("qbl-volume"), "12 m\u00B3") << "no truck: the cap is 12";
  EXPECT_FALSE(enabled("qbl-plus"));
  // Down to 11 m³: above the 8 of truck "a", so choosing it has to lower the volume, and below the
  // 12 of truck "c".
  click("qbl-minus");
  click("qbl-minus");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return shown("qbl-truck"); }));
  auto& trucks = as<Gtk::ComboBoxText>("qbl-truck");
  const auto sent = rig_->requestsTo("GET", "/api/v1/concrete-trucks");
  ASSERT_EQ(sent.size(), 1u);
  // Only the start of the query is compared; the value of scheduledAt is left open.
  EXPECT_EQ(sent[0].rawQuery.rfind("orgId=org-1&date=2025-03-04&scheduledAt=", 0), 0u) << sent[0].rawQuery;
  trucks.set_active_id("a");
  ui_test::pumpPending();
  // A busy truck stays on offer, marked as such. The volume is wrapped in U+2066 and U+2069, a
  // left-to-right isolate, so that number and unit keep their order inside right-to-left text.
  EXPECT_EQ(trucks.get_active_text(), "Toupie 1 \u2014 Ali \u2014 \u20668 m\u00B3\u2069 \u2014 busy");
  EXPECT_EQ(text("qbl-volume"), "8 m\u00B3") << "the 8 m³ truck lowers the volume";
  // set_active_id() returns false when no row has the id.
  EXPECT_FALSE(trucks.set_active_id("b")) << "an unavailable truck is not offered";
  trucks.set_active_id("c");
  ui_test::pumpPending();
  EXPECT_EQ(text("qbl-volume"), "8 m\u00B3") << "a larger truck keeps the volume";
  // Fifteen steps lead from 8 to the lower bound of 0.5; the plus after the loop gives the 1.0 of
  // the answer.
  for (int i = 0; i < 20; ++i)
    if (enabled("qbl-minus")) click("qbl-minus");
  EXPECT_EQ(text("qbl-volume"), "0.5 m\u00B3");
  click("qbl-plus");
  ASSERT_TRUE(enabled("qbl-confirm"));
  click("qbl-confirm");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return quickResult_.has_value(); }));
  EXPECT_EQ(*quickResult_, (app::QuickBlAnswer{"c", std::nullopt, 1.0})) << "a truck without driver, no driver id";
  // Choosing trucks and stepping the volume must not ask the server again.
  EXPECT_EQ(rig_->requestsTo("GET", "/api/v1/concrete-trucks").size(), 1u);
  EXPECT_EQ(rig_->server.requests().size(), 1u) << "the sheet sends nothing else";
}

TEST_F(BoardSheetTest, AFailedTruckQueryShowsTheLoadFailureAndKeepsConfirmOff) {
  start();
  rig_->server.on("GET", "/api/v1/concrete-trucks", LoopbackReply::json(500, R"({"message": "down"})"));
  openQuickBl(R"({"id": "o1", "requestedVolumeM3": 6})", false);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return shown("qbl-failed"); }));
  EXPECT_EQ(text("qbl-failed"), "Could not load. Check your connection.");
  // The volume comes from the order, so it is there even though the trucks are not. Without a
  // truck to choose, confirm stays off.
  EXPECT_EQ(text("qbl-volume"), "6 m\u00B3");
  EXPECT_FALSE(enabled("qbl-confirm"));
  EXPECT_FALSE(shown("qbl-truck"));
}

TEST_F(BoardSheetTest, WithoutAnOrganisationNoRequestAndNoTruckAndEscapeAnswersNothing) {
  start("en", false);
  openQuickBl(R"({"id": "o1", "requestedVolumeM3": 6})");
  // Having no organisation counts as having no trucks: the sheet shows the empty message and not
  // the load failure, and the server is never asked.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return shown("qbl-none"); }));
  EXPECT_EQ(text("qbl-none"), "No truck is free for this day.");
  EXPECT_FALSE(enabled("qbl-confirm"));
  // The key goes to the focused widget, so the focus has to be in the sheet before Escape is
  // pressed.
  ASSERT_TRUE(focusInside("quick-bl-sheet"));
  ui_test::pressKey(window_, GDK_KEY_Escape);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return quickResult_.has_value(); }));
  EXPECT_EQ(*quickResult_, std::nullopt);
  EXPECT_TRUE(rig_->server.requests().empty());
}

TEST_F(BoardSheetTest, EscapeDismissesTheDiversionWithNothing) {
  start();
  openDivert(trip("planned", 8));
  // A target is already chosen, to show that Escape drops a half-filled sheet.
  click("div-to-o2");
  ASSERT_TRUE(focusInside("divert-sheet"));
  ui_test::pressKey(window_, GDK_KEY_Escape);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return divertResult_.has_value(); }));
  EXPECT_EQ(*divertResult_, std::nullopt);
  EXPECT_TRUE(rig_->server.requests().empty());
}

class KeyboardSheetTest : public BoardSheetTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(KeyboardSheetTest, BothSheetsAnsweredWithTheKeyboardAlone) {
  const std::string language = GetParam();
  // Set before start() builds the window, so the widgets are laid out in the direction of the
  // language from the beginning.
  ui_test::DirectionGuard direction(language == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
  start(language);
  rig_->server.on("GET", "/api/v1/concrete-trucks", LoopbackReply::json(200, R"({"trucks": [
      {"id": "a", "name": "Toupie 1", "capacityM3": 8, "driver": {"id": "d1", "name": "Ali"}},
      {"id": "c", "name": "Toupie 3", "capacityM3": 12}]})"));

  // A diversion: the target, a reason, part poured, then Enter on "Divert".
  openDivert(trip("in_transit", 7));
  ASSERT_TRUE(focusInside("divert-sheet"));
  ASSERT_TRUE(tabTo("div-to-o2"));
  press(GDK_KEY_Return);
  ASSERT_TRUE(tabTo("div-reason-divReasonNotReady"));
  // The next chip lies to the left in Arabic and to the right in English. If the arrow has moved
  // the focus, the tabTo below returns without pressing Tab.
  press(language == "ar" ? GDK_KEY_Left : GDK_KEY_Right);
  ASSERT_TRUE(tabTo("div-reason-divReasonRefused")) << "the arrows move along the chips";
  press(GDK_KEY_space);
  ASSERT_TRUE(tabTo("div-partial"));
  press(GDK_KEY_space);
  // The switch slides over before it turns on.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return as<Gtk::Switch>("div-partial").get_active(); }));
  ASSERT_TRUE(tabTo("div-kept-plus"));
  press(GDK_KEY_Return);
  ASSERT_TRUE(tabTo("div-send"));
  // Taken before Enter, which closes the sheet.
  production_demo::saveShot(window_, "divert-" + language + ".png");
  press(GDK_KEY_Return);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return divertResult_.has_value(); }));
  // The expected reason is built for the language under test, so one comparison serves both runs.
  // The volume is half of 7 m³ plus one step: 3.5 + 0.5 = 4.0.
  EXPECT_EQ(*divertResult_, (app::DivertAnswer{"o2", app::divertReasonText("divReasonRefused", "", language), 4.0}));

  // Cancel from the keyboard answers nothing.
  divertResult_.reset();
  openDivert(trip("planned", 8));
  ASSERT_TRUE(focusInside("divert-sheet"));
  ASSERT_TRUE(tabTo("div-cancel"));
  press(GDK_KEY_Return);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return divertResult_.has_value(); }));
  EXPECT_EQ(*divertResult_, std::nullopt);

  // A quick note: a truck chosen with the arrows, the volume stepped down, Enter on confirm.
  openQuickBl(R"({"id": "o1", "customer": "ACME", "requestedVolumeM3": 30, "deliveredM3": 26.8})");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return shown("qbl-truck"); }));
  ASSERT_TRUE(focusInside("quick-bl-sheet"));
  ASSERT_TRUE(tabTo("qbl-truck"));
  // Nothing is chosen at first, so Down on the closed combo box selects the first truck.
  press(GDK_KEY_Down);
  EXPECT_EQ(as<Gtk::ComboBoxText>("qbl-truck").get_active_id(), "a");
  ASSERT_TRUE(tabTo("qbl-minus"));
  press(GDK_KEY_Return);
  ASSERT_TRUE(tabTo("qbl-confirm"));
  production_demo::saveShot(window_, "quick-bl-" + language + ".png");
  press(GDK_KEY_Return);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return quickResult_.has_value(); }));
  // Truck "a" has a driver, so unlike truck "c" in the mouse test the answer carries a driver id.
  EXPECT_EQ(*quickResult_, (app::QuickBlAnswer{"a", std::string("d1"), 3.0}));
  EXPECT_EQ(rig_->requestsTo("GET", "/api/v1/concrete-trucks").size(), 1u);
}

// Each language is a run of its own with a fresh fixture: "en" left to right, "ar" right to left.
INSTANTIATE_TEST_SUITE_P(Languages, KeyboardSheetTest, ::testing::Values("en", "ar"));
