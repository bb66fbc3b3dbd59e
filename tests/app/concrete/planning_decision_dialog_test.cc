// The planning decision dialog under Xvfb: the Algiers example both ways, an order
// without a start (the time picker opening at 08:00), the decline button following the
// reason's trimmed length, and a zone the database lacks.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/spinbutton.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include "app/concrete/modal_test_window.h"
#include "app/data/shared_data_rig.h"
#include "features/concrete/planning_decision_dialog.h"
#include "base/i18n/locale_provider.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/ui_test_support.h"
#include "support/zone_guard.h"

using namespace shared_data;

namespace {

// These tests drive the dialog through its named widgets. Each test builds a DecisionWindow, whose
// open() spawns the dialog's task and pumps the main loop until the dialog is in the widget tree.
// A press on one of its buttons then ends the dialog, and recordDecision writes the answer into
// result, which the tests wait for by pumping again. The outer optional of result tells whether
// the dialog has ended, the inner one whether it ended with a decision. A second open() on the
// same window needs result reset first, or the wait would end at once on the earlier answer.
fw::Task<void> recordDecision(fw::Task<std::optional<app::PlanningDecision>> showing,
                              std::optional<std::optional<app::PlanningDecision>>* result) {
  *result = co_await showing;
}

app::ConcreteOrder waitingOrder(std::string deliveryDate, std::optional<std::string> confirmedDate,
                                std::optional<std::string> windowStart) {
  app::ConcreteOrder order;
  order.id = "o1";
  order.deliveryDate = std::move(deliveryDate);
  order.confirmedDate = std::move(confirmedDate);
  order.confirmedWindowStart = std::move(windowStart);
  return order;
}

class DecisionWindow {
 public:
  // The zone is the organisation's, apart from the process zone a ZoneGuard sets. Both overrides
  // are pushed before open() asks the rig for its container.
  explicit DecisionWindow(std::string zone) {
    rig.withoutStore();
    rig.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
    rig.extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue(std::move(zone)));
    shown.emplace();
  }
  app::PlanningDecisionDialog& open(app::ConcreteOrder order) {
    // The spawned task keeps a raw pointer to result, so this object has to stay in place until
    // the dialog has ended.
    fw::spawn(recordDecision(app::showPlanningDecisionDialog(shown->page, rig.container(), std::move(order)), &result),
              "decision: ");
    // An ASSERT needs a function that returns void, so this one can only be an EXPECT.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(shown->host, "plan-decision-dialog") != nullptr; }));
    return *fw::ui::findWidgetAs<app::PlanningDecisionDialog>(shown->host, "plan-decision-dialog");
  }
  std::string timeShown() {
    return fw::ui::findWidgetAs<Gtk::Label>(shown->host, "plan-approval-time-subtitle")->get_text();
  }
  void press(const char* name) { fw::ui::findWidgetAs<Gtk::Button>(shown->host, name)->clicked(); }
  // Valid only once the dialog has ended with a decision, as value() throws on either empty layer.
  // An empty return means a decision without a start.
  std::optional<std::string> sentStart() {
    const auto& decision = result.value().value();
    if (!decision.confirmedWindowStart) return std::nullopt;
    return app::isoUtcInstant(*decision.confirmedWindowStart);
  }

  DataRig rig;
  // Optional so that the constructor body can fill the rig's overrides before the window is made.
  std::optional<ModalTestWindow> shown;
  std::optional<std::optional<app::PlanningDecision>> result;
};

}  // namespace

TEST(PlanningDecisionDialog, TheAlgiersExampleOpensAndSendsOnTheOrganisationsClock) {
  // New York is at UTC-4 on this day, so a conversion that took the process zone would show 02:45
  // where 07:45 is expected.
  testsupport::ZoneGuard zone("America/New_York");
  struct Case {
    const char* name;
    const char* zone;
    app::ConcreteOrder order;
    std::string day;
    std::string time;
    std::optional<std::string> start;
  };
  // Algiers is at UTC+1: 06:45Z shows as 07:45 and goes back out as 06:45Z. The confirmed 14th
  // wins over the delivery date of the 10th. A zone that can't be found is read as UTC in both
  // directions, so 06:45 stays 06:45.
  const std::vector<Case> cases = {
      {"Algiers", "Africa/Algiers", waitingOrder("2026-03-10", "2026-03-14", "2026-03-14T06:45:00Z"), "2026-03-14",
       "07:45", "2026-03-14T06:45:00.000Z"},
      {"a full date-time delivery date, no start", "Africa/Algiers",
       waitingOrder("2026-03-14T00:00:00.000Z", std::nullopt, std::nullopt), "2026-03-14", "No time selected",
       std::nullopt},
      {"a zone the database lacks", "Mars/Olympus", waitingOrder("2026-03-14", std::nullopt, "2026-03-14T06:45:00Z"),
       "2026-03-14", "06:45", "2026-03-14T06:45:00.000Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecisionWindow w(c.zone);
    app::PlanningDecisionDialog& dialog = w.open(c.order);
    EXPECT_EQ(fw::ui::DatePicker::isoDay(*dialog.datePicker().date()).raw(), c.day);
    EXPECT_EQ(w.timeShown(), c.time);
    w.press("plan-approve");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return w.result.has_value(); }));
    ASSERT_TRUE(w.result->has_value());
    EXPECT_TRUE((*w.result)->approve);
    EXPECT_EQ((*w.result)->confirmedDate, c.day);
    EXPECT_EQ(w.sentStart(), c.start);
  }
}

TEST(PlanningDecisionDialog, AChosenTimeStartsAtEightWithoutOneAndIsSentAsUtc) {
  testsupport::ZoneGuard zone("America/New_York");
  DecisionWindow w("Africa/Algiers");
  w.open(waitingOrder("2026-03-14", std::nullopt, std::nullopt));
  fw::ui::findWidgetAs<Gtk::ListBoxRow>(w.shown->host, "plan-approval-time")->activate();
  ASSERT_TRUE(
      ui_test::pumpUntil([&] { return fw::ui::findWidget(w.shown->host, "plan-approval-time-picker") != nullptr; }));
  auto* hour = fw::ui::findWidgetAs<Gtk::SpinButton>(w.shown->host, "plan-approval-time-picker-hour");
  auto* minute = fw::ui::findWidgetAs<Gtk::SpinButton>(w.shown->host, "plan-approval-time-picker-minute");
  EXPECT_EQ(hour->get_value_as_int(), 8);
  EXPECT_EQ(minute->get_value_as_int(), 0);
  hour->set_value(9);
  minute->set_value(15);
  w.press("plan-approval-time-picker-confirm");
  // The confirmed time reaches the dialog through the main loop, so approval waits until the
  // subtitle shows it.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.timeShown() == "09:15"; }));
  w.press("plan-approve");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.result.has_value(); }));
  // 09:15 in Algiers less one hour.
  EXPECT_EQ(w.sentStart(), "2026-03-14T08:15:00.000Z");
}

TEST(PlanningDecisionDialog, DeclineNeedsThreeCharactersAndBackSendsNothing) {
  DecisionWindow w("Africa/Algiers");
  app::PlanningDecisionDialog& dialog = w.open(waitingOrder("2026-03-14", std::nullopt, std::nullopt));
  auto* decline = fw::ui::findWidgetAs<Gtk::Button>(w.shown->host, "plan-decline");
  EXPECT_FALSE(decline->get_sensitive());
  // Six characters as typed but two once trimmed, so the button stays off; " abc " trims to three
  // and turns it on.
  dialog.reason().setText("  ab  ");
  EXPECT_FALSE(decline->get_sensitive());
  dialog.reason().setText(" abc ");
  EXPECT_TRUE(decline->get_sensitive());
  decline->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.result.has_value(); }));
  ASSERT_TRUE(w.result->has_value());
  EXPECT_FALSE((*w.result)->approve);
  EXPECT_EQ((*w.result)->reason, "abc");
  // The dialog was open on the 14th, yet a decline carries no date.
  EXPECT_EQ((*w.result)->confirmedDate, std::nullopt);

  w.result.reset();
  w.open(waitingOrder("2026-03-14", std::nullopt, std::nullopt));
  w.press("plan-back");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return w.result.has_value(); }));
  // The outer optional is set and the inner one is empty: the dialog ended, with no decision.
  EXPECT_EQ(*w.result, std::nullopt);
}
