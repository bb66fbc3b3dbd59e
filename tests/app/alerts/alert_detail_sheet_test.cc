// One fleet alert's sheet and the sheet that loads it by id, under Xvfb over a loopback
// backend: what it shows for each state of the alert, its two actions with their
// failures, one request per double click, and the paper button.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "features/alerts/alert_detail_sheet.h"
#include "app/alerts/alert_screens_rig.h"
#include "base/api/api_failure.h"
#include "data/alerts/fleet_alert_providers.h"
#include "features/documents/paper_renewal.h"
#include "components/truck_link.h"

using alertstest::AlertRig;

namespace {

// The full set of rights; tests about missing rights pass a shorter list to the rig.
const std::vector<std::string> kActor = {"alerts.read", "alerts.acknowledge", "maintenance.manage", "vehicles.read"};

// Goes through the same fromJson that reads entries from JSON elsewhere, so a field left out gets
// the default of the real reader.
app::FleetAlertEntry detailEntry(const std::string& json) {
  return app::FleetAlertEntry::fromJson(fw::Json::parse(json));
}

const app::AlertFeedRequest kRequest{std::string("o1"), {}};

// Puts the sheet over the rig's base screen and waits until it is visible. The sheet is
// Gtk-managed, so the returned reference is good only while the sheet exists.
app::AlertDetailSheet& openDetail(AlertRig& rig, const app::FleetAlertEntry& entry, bool mayAct = true) {
  auto& below = rig.base();
  auto& sheet = *Gtk::make_managed<app::AlertDetailSheet>(rig.container(), *rig.router, entry, mayAct, kRequest);
  app::showAlertSheet(below, sheet);
  rig.waitShown("alert-detail-sheet");
  return sheet;
}

// Returns an empty string for a button that is missing or not mapped, so a wait can poll it
// without a null check.
std::string buttonText(AlertRig& rig, const std::string& name) {
  auto* button = rig.findAs<fw::ui::ActionButton>(name);
  return button && button->get_mapped() ? std::string(button->labelText()) : std::string();
}

// Stands in for the renewal form and reports `saved` at once. As a free function its arguments are
// copied into the coroutine frame; a coroutine lambda would reach its captures through the lambda
// object, which may be gone by then.
fw::Task<bool> renewalSaved(int* calls, bool saved) {
  ++*calls;
  co_return saved;
}

// acknowledge and resolve refused as the shared readers refuse, the rest unused.
class RefusingRepository final : public app::FleetAlertRepository {
 public:
  fw::Task<app::AlertFeedPage> listAlerts(std::string, app::AlertFeedQuery, fw::Cancellable) const override {
    co_return app::AlertFeedPage();
  }
  fw::Task<std::optional<app::FleetAlertEntry>> getAlert(std::string, fw::Cancellable) const override {
    co_return std::nullopt;
  }
  // The co_return after the throw is never reached, but it makes this a coroutine: the failure
  // then travels through the task to whoever awaits it, instead of leaving at the call. resolve()
  // relies on the same.
  fw::Task<app::FleetAlertEntry> acknowledge(std::string, fw::Cancellable) const override {
    ++*calls;
    throw app::ApiFailure(403, std::string("forbidden here"));
    co_return app::FleetAlertEntry();
  }
  fw::Task<app::FleetAlertEntry> resolve(std::string, fw::Cancellable) const override {
    ++*calls;
    throw app::ApiFailure(500, std::string("The server says no"));
    co_return app::FleetAlertEntry();
  }
  fw::Task<std::vector<app::AlertRule>> listRules(std::string, fw::Cancellable) const override {
    co_return std::vector<app::AlertRule>();
  }
  fw::Task<app::AlertRule> createRule(app::AlertRuleDraft, fw::Cancellable) const override {
    co_return app::AlertRule();
  }
  fw::Task<app::AlertRule> updateRule(std::string, app::AlertRuleDraft, fw::Cancellable) const override {
    co_return app::AlertRule();
  }
  fw::Task<app::AlertRule> setRuleEnabled(std::string, bool, fw::Cancellable) const override {
    co_return app::AlertRule();
  }
  fw::Task<void> deleteRule(std::string, fw::Cancellable) const override { co_return; }
  fw::Task<app::AlertSeedResult> seedDefaults(std::string, fw::Cancellable) const override {
    co_return app::AlertSeedResult();
  }
  fw::Task<app::AlertTriggerCatalogue> listTriggers(std::string, fw::Cancellable) const override {
    co_return app::AlertTriggerCatalogue();
  }
  // Held through a pointer because the methods are const and must still count; the test reads the
  // number through its own reference to the repository.
  std::shared_ptr<int> calls = std::make_shared<int>(0);
};

}  // namespace

TEST(AlertDetailSheet, ShowsEachRowForTheStateOfTheAlert) {
  AlertRig rig(kActor);
  // A vehicle reference without id still links through the vehicle id; no time reads "—".
  openDetail(rig, detailEntry(R"({"id": "a1", "title": "Overspeed", "status": "open", "severity": "critical",
      "vehicleId": "v9", "vehicle": {"id": "", "name": "Truck 9"}, "rule": {"id": "r1", "name": "Speed rule"},
      "occurredAt": "", "description": "Seen 2026-03-01 10:15 on the road"})"));
  // The empty id inside "vehicle" is passed over for vehicleId, hence the name ending in v9, while
  // the text still comes from the vehicle's name.
  auto* link = rig.findAs<app::TruckLink>("truck-link-v9");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->text(), "Truck 9");
  EXPECT_EQ(rig.text("alert-time-value"), "—");
  EXPECT_EQ(rig.text("alert-rule-value"), "Speed rule");
  // An open alert has no acknowledgement time, so the row is left out instead of showing a dash.
  EXPECT_FALSE(rig.shows("alert-ack-time"));
  // The date inside the free text is wrapped in a left-to-right isolate, so it keeps its order in
  // a right-to-left language.
  EXPECT_EQ(rig.text("alert-description"), "Seen \u20662026-03-01 10:15\u2069 on the road");
  EXPECT_TRUE(rig.shows("alert-chip-critical"));
  EXPECT_TRUE(rig.shows("alert-chip-open"));
  EXPECT_TRUE(rig.shows("alert-acknowledge"));
  EXPECT_TRUE(rig.shows("alert-resolve"));
}

TEST(AlertDetailSheet, AcknowledgedShowsItsTimeAndBothButtonsResolvedNeither) {
  struct Case {
    const char* what;
    std::string json;
    bool mayAct;
    bool buttons;
  };
  // Two things decide about the buttons: the state and mayAct. The last entry is open, so its
  // missing buttons come from mayAct alone.
  const std::vector<Case> cases = {
      {"acknowledged", R"({"id": "a2", "title": "Insurance", "status": "acknowledged", "vehicleId": "v1",
          "occurredAt": "2026-05-01T08:00:00Z", "acknowledgedAt": "2026-05-01T09:30:00Z"})",
       true, true},
      {"resolved", R"({"id": "a3", "title": "Insurance", "status": "resolved", "vehicleId": "v1",
          "occurredAt": "2026-05-01T08:00:00Z"})",
       true, false},
      {"without the right", R"({"id": "a4", "title": "Insurance", "status": "open", "vehicleId": "v1",
          "occurredAt": "2026-05-01T08:00:00Z"})",
       false, false},
  };
  for (const Case& c : cases) {
    // A rig per case, so that the sheet of one case cannot answer for the widgets of the next.
    AlertRig rig(kActor);
    const auto entry = detailEntry(c.json);
    openDetail(rig, entry, c.mayAct);
    EXPECT_EQ(rig.shows("alert-acknowledge"), c.buttons) << c.what;
    EXPECT_EQ(rig.shows("alert-resolve"), c.buttons) << c.what;
    EXPECT_EQ(rig.text("alert-time-value"), "\u20662026-05-01 08:00\u2069") << c.what;
    if (std::string(c.what) == "acknowledged") {
      EXPECT_EQ(rig.text("alert-ack-time-value"), "\u20662026-05-01 09:30\u2069");
    }
    if (std::string(c.what) == "resolved") {
      EXPECT_FALSE(rig.find("alert-renew-a3")) << "a resolved alert offers no paper";
    } else {
      // The paper button does not depend on mayAct: it is there for the caller who may not
      // acknowledge or resolve.
      EXPECT_TRUE(rig.shows("alert-renew-" + entry.id)) << c.what << ": the vehicle's papers";
    }
  }
}

TEST(AlertDetailSheet, ARefusalIsSaidAndTheSheetStays) {
  auto refusing = std::make_shared<RefusingRepository>();
  AlertRig rig(kActor);
  // Added before openDetail() first asks for the container, so the sheet finds this repository and
  // not the one that talks to the server.
  rig.h.extraOverrides.push_back(
      app::fleetAlertRepositoryProvider.overrideWithValue(std::shared_ptr<const app::FleetAlertRepository>(refusing)));
  openDetail(rig, detailEntry(R"({"id": "a1", "title": "Overspeed", "status": "open"})"));
  ASSERT_TRUE(rig.press("alert-acknowledge"));
  // The text of a 403, "forbidden here", gives way to a message about the role, whereas the 500
  // below is shown in the server's own words.
  EXPECT_TRUE(rig.waitSnack("Not in your role"));
  EXPECT_TRUE(rig.shows("alert-detail-sheet"));
  // Resolve is pressed next and would do nothing while the buttons are still disabled.
  EXPECT_TRUE(rig.waitFor([&] { return rig.findAs<Gtk::Button>("alert-acknowledge")->get_sensitive(); }))
      << "the buttons come back after a failure";
  ASSERT_TRUE(rig.press("alert-resolve"));
  EXPECT_TRUE(rig.waitSnack("The server says no"));
  // One acknowledge and one resolve: a failed action is not repeated by itself.
  EXPECT_EQ(*refusing->calls, 2);
  EXPECT_EQ(rig.host.openModals(), 1);
}

TEST(AlertDetailSheet, ADoubleClickSendsOneRequestAndClosesOnlyTheSheet) {
  AlertRig rig(kActor);
  // The reply is held until the test releases it, which keeps the request pending for as long as
  // the checks in between need.
  rig.h.server.on("POST", "/api/v1/fleet-alerts/a1/acknowledge",
                  alertstest::LoopbackReply::heldUntilReleased(
                      alertstest::LoopbackReply::json(200, R"({"alert": {"id": "a1", "status": "acknowledged"}})")));
  openDetail(rig, detailEntry(R"({"id": "a1", "title": "Overspeed", "status": "open"})"));
  ASSERT_TRUE(rig.doubleClick("alert-acknowledge"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1; }));
  auto* resolve = rig.findAs<Gtk::Button>("alert-resolve");
  ASSERT_NE(resolve, nullptr);
  EXPECT_FALSE(resolve->get_sensitive()) << "both wait for the request";
  // The number released is the number that was waiting, so a second request from the double click
  // would give 2.
  EXPECT_EQ(rig.h.server.releaseHeld(), 1u);
  ASSERT_TRUE(rig.waitSnack("Alert acknowledged."));
  EXPECT_EQ(rig.sent("POST", "/fleet-alerts/a1/acknowledge").size(), 1u);
  // The sheet closes on its own after the message, hence a wait instead of a direct check.
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
  EXPECT_TRUE(rig.shows("alert-rig-below")) << "the screen below stays";
}

TEST(AlertDetailSheet, ASuccessUnderAnotherSheetClosesNothing) {
  AlertRig rig(kActor);
  rig.h.server.on("POST", "/api/v1/fleet-alerts/a1/resolve",
                  alertstest::LoopbackReply::heldUntilReleased(
                      alertstest::LoopbackReply::json(200, R"({"alert": {"id": "a1", "status": "resolved"}})")));
  // The reference is kept because the second sheet is opened from this one, not from the screen
  // below.
  auto& sheet = openDetail(rig, detailEntry(R"({"id": "a1", "title": "Overspeed", "status": "open"})"));
  ASSERT_TRUE(rig.press("alert-resolve"));
  auto* above = Gtk::make_managed<Gtk::Label>("above");
  above->set_name("above-sheet");
  // Put on top after the press and before the answer, so the success arrives when the alert's
  // sheet is no longer the top one.
  app::showAlertSheet(sheet, *above);
  // The request must have reached the server, or releaseHeld() would find nothing to release.
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1; }));
  EXPECT_EQ(rig.h.server.releaseHeld(), 1u);
  ASSERT_TRUE(rig.waitSnack("Alert resolved."));
  // Closing whatever is on top would have taken the other sheet and left 1.
  EXPECT_EQ(rig.host.openModals(), 2) << "the success closes no sheet that is not on top";
}

TEST(AlertDetailSheet, ASavedRenewalClosesTheSheetButNotFromACard) {
  // Declared before the rig so that it outlives it: the opener stored in the rig's overrides
  // refers to this variable.
  int calls = 0;
  AlertRig rig(kActor);
  // Replaces the form by an opener that reports a saved renewal at once, leaving only what the
  // sheet does with that result to be tested.
  rig.h.extraOverrides.push_back(app::renewFormOpenerProvider.overrideWithValue(
      app::RenewFormOpener([&calls](Gtk::Widget&, app::RenewTarget) { return renewalSaved(&calls, true); })));
  const auto entry = detailEntry(R"({"id": "a5", "title": "Assurance", "status": "open", "vehicleId": "v1"})");
  openDetail(rig, entry);
  // The button gets its final wording only after some loading, so the text is awaited before the
  // press.
  ASSERT_TRUE(rig.waitFor([&] { return buttonText(rig, "alert-renew-a5") == "Renew paper"; }));
  ASSERT_TRUE(rig.press("alert-renew-a5"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
  EXPECT_EQ(calls, 1);

  // A card's compact button sits on the page: a saved renewal closes the sheet over it not.
  auto& card = rig.show(*Gtk::make_managed<app::AlertPaperActions>(rig.container(), *rig.router, entry, true));
  // An unrelated sheet over the card: if the compact button closed the top sheet after saving,
  // this one would vanish.
  auto* other = Gtk::make_managed<Gtk::Label>("other");
  app::showAlertSheet(card, *other);
  ASSERT_TRUE(rig.press("alert-renew-a5-row"));
  // The counter runs on from the sheet's renewal, so 2 means one more call.
  EXPECT_TRUE(rig.waitFor([&] { return calls == 2; }));
  // Gives a wrongly requested close the chance to happen before the sheets are counted.
  ui_test::pumpPending();
  EXPECT_EQ(rig.host.openModals(), 1);
}

TEST(AlertDetailSheet, WithoutTheRenewalFormThePapersAreOnlySeen) {
  // No opener is supplied here, and the button offers the papers for viewing instead of a renewal.
  AlertRig rig({"alerts.read", "maintenance.manage", "vehicles.read"});
  const auto entry = detailEntry(R"({"id": "a6", "title": "Assurance", "status": "open", "vehicleId": "v1"})");
  openDetail(rig, entry);
  ASSERT_TRUE(rig.waitFor([&] { return buttonText(rig, "alert-renew-a6") == "See the papers"; }));
  ASSERT_TRUE(rig.press("alert-renew-a6"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
  // The press closes the sheet and leads to the page of the vehicle that owns the papers.
  EXPECT_EQ(rig.router->location().path(), "/vehicles/v1");

  // This caller lacks vehicles.read, so the vehicle's page is closed to them and the button has
  // nowhere to lead.
  AlertRig blind({"alerts.read"});
  openDetail(blind, entry);
  // While the organisations load, the button could be absent for that reason alone; waiting for
  // them makes its absence count.
  ASSERT_TRUE(blind.waitFor([&] { return blind.container().read(app::orgsProvider).hasValue(); }));
  ui_test::pumpPending();
  EXPECT_FALSE(blind.find("alert-renew-a6")) << "an owner page the user may not open offers nothing";
}

TEST(FleetAlertByIdSheet, LoadingFailureWithRetryAndNotFound) {
  AlertRig rig(kActor);
  // Never answered, so the loading state stays for as long as the test looks at it.
  rig.h.server.on("GET", "/api/v1/fleet-alerts/slow", alertstest::LoopbackReply::stalled());
  // Gives the failure to the first request and the alert to the second, which is the one sent by
  // the retry button.
  rig.h.server.on("GET", "/api/v1/fleet-alerts/bad",
                  testsupport::LoopbackServer::sequence(
                      {alertstest::LoopbackReply::json(500, R"({"message": "Alert store is down"})"),
                       alertstest::LoopbackReply::json(200, R"({"alert": {"id": "bad", "title": "Back again"}})")}));
  // A 404 leads to the "missing" text, unlike the 500 above, which offers a retry.
  rig.answer("GET", "/fleet-alerts/gone", 404, R"({"error": "not_found"})");
  auto& below = rig.base();

  app::showAlertSheet(below,
                      *Gtk::make_managed<app::FleetAlertByIdSheet>(rig.container(), *rig.router, "slow", kRequest));
  EXPECT_TRUE(rig.waitShown("alert-by-id-loading"));
  // The alert is not known yet, so the title is the general one; after loading it becomes the
  // alert's own, "Back again" below.
  EXPECT_EQ(rig.text("ops-sheet-title"), "Fleet alerts");
  // Closed before the next sheet opens, because the three use the same widget names and a lookup
  // could find the wrong one.
  rig.host.topModal()->close();
  ui_test::pumpPending();

  app::showAlertSheet(below,
                      *Gtk::make_managed<app::FleetAlertByIdSheet>(rig.container(), *rig.router, "bad", kRequest));
  ASSERT_TRUE(rig.waitShown("alert-by-id-error"));
  EXPECT_EQ(rig.text("alert-by-id-error"), "Alert store is down");
  ASSERT_TRUE(rig.press("alert-by-id-retry"));
  ASSERT_TRUE(rig.waitShown("alert-detail-sheet"));
  EXPECT_EQ(rig.text("ops-sheet-title"), "Back again");
  rig.host.topModal()->close();
  ui_test::pumpPending();

  app::showAlertSheet(below,
                      *Gtk::make_managed<app::FleetAlertByIdSheet>(rig.container(), *rig.router, "gone", kRequest));
  ASSERT_TRUE(rig.waitShown("alert-by-id-missing"));
  EXPECT_EQ(rig.text("alert-by-id-missing"), "Not found.");
}
