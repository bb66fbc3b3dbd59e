// The alert screens walked as a new user would, over a loopback backend that keeps its
// rules, with a picture after every step:
//   alerts_demo [--lang=en|fr|ar] --shots=DIR
// Read the inbox, switch to "Unread", load more tracker alerts, open a fleet alert and
// double-click "Acknowledge" (one request); on the fleet alerts screen filter critical
// open alerts, add a rule from the catalogue, edit it, disable it, delete it, restore the
// defaults on the empty fleet; then follow an alert tap to its sheet. Exits non-zero,
// naming the step, when a step does not come about.
#include <gtkmm.h>

#include <ui/number_field.h>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "features/alerts/alerts_screen.h"
#include "features/alerts/fleet_alerts_screen.h"
#include "app/alerts/alert_rules_fixture.h"
#include "app/alerts/alert_screens_rig.h"
#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "components/locale_direction.h"

namespace {

using alertstest::AlertRig;
using alertstest::LoopbackReply;
using Json = nlohmann::json;

// The backend's rules, changed by the writes it is sent.
struct RuleStore {
  Json rules = Json::array();
  // Only ever goes up, so the id of a deleted rule is not given out again.
  int next = 1;

  LoopbackReply list() const { return LoopbackReply::json(200, Json{{"rules", rules}}.dump()); }
  // Stores the body as it was sent and sets the id and organisation over whatever it held, so
  // patch and remove can count on an id being there.
  LoopbackReply create(const testsupport::RecordedRequest& r) {
    Json rule = Json::parse(r.body);
    rule["id"] = "r" + std::to_string(next++);
    rule["organizationId"] = "o1";
    rules.push_back(rule);
    return LoopbackReply::json(200, Json{{"rule", rule}}.dump());
  }
  // The id is what follows the last slash of the path. Keys are replaced at the top level only: a
  // change that carries conditionsJson replaces the whole object, while one with just "enabled"
  // leaves the other keys alone.
  LoopbackReply patch(const testsupport::RecordedRequest& r) {
    const std::string id = r.path.substr(r.path.rfind('/') + 1);
    for (Json& rule : rules) {
      if (rule["id"] != id) continue;
      const Json change = Json::parse(r.body);
      for (const auto& [key, value] : change.items()) rule[key] = value;
      return LoopbackReply::json(200, Json{{"rule", rule}}.dump());
    }
    return LoopbackReply::json(404, "{}");
  }
  // Answers 204 whether or not a rule had that id, unlike patch, which answers 404.
  LoopbackReply remove(const testsupport::RecordedRequest& r) {
    const std::string id = r.path.substr(r.path.rfind('/') + 1);
    rules.erase(std::remove_if(rules.begin(), rules.end(), [&](const Json& rule) { return rule["id"] == id; }),
                rules.end());
    return LoopbackReply::json(204, "");
  }
  // Adds both rules on each call without looking for existing ones, and the "created" number is
  // fixed to match the two types in the loop. The rules have no conditionsJson, so their cards
  // have only the catalogue's defaults to show.
  LoopbackReply seed() {
    for (const char* type : {"vehicle.overspeed", "vehicle.idle"})
      rules.push_back({{"id", "r" + std::to_string(next++)},
                       {"organizationId", "o1"},
                       {"name", std::string("Default ") + type},
                       {"eventType", type},
                       {"severity", "warning"},
                       {"enabled", true}});
    return LoopbackReply::json(200, R"({"created": 2})");
  }
};

// The handlers keep a reference to the store, so it must live as long as the rig's server can
// still call them.
void serve(AlertRig& rig, RuleStore& store) {
  auto& s = rig.h.server;
  // Two pages: without a cursor come g1, g2 and the cursor "c2"; with any cursor comes g3 and no
  // further cursor, which ends the paging. g2 is the one with a readAt, so it is the row that the
  // unread tab has to drop.
  s.on("GET", "/api/v1/alerts", [](const testsupport::RecordedRequest& r) {
    if (r.queryValue("cursor"))
      return LoopbackReply::json(200,
                                 R"({"alerts": [{"id": "g3", "kind": "ignition", "createdAt": "2026-04-01T06:10:00Z",
        "payload": {"title": "Contact mis", "message": "Moteur démarré 2026-04-01 06:10"}}]})");
    return LoopbackReply::json(200, R"({"nextCursor": "c2", "alerts": [
      {"id": "g1", "kind": "geofence", "vehicleId": "v1", "createdAt": "2026-04-01T10:00:00Z",
       "payload": {"title": "Sortie de zone", "message": "Toupie 7 a quitté le dépôt"}},
      {"id": "g2", "kind": "battery", "createdAt": "2026-04-01T07:00:00Z", "payload": {"readAt": "2026-04-01"}}]})");
  });
  s.on("GET", "/api/v1/fleet-alerts", [](const testsupport::RecordedRequest& r) {
    Json alerts = Json::array();
    alerts.push_back({{"id", "f1"},
                      {"title", "Assurance expirée"},
                      {"severity", "critical"},
                      {"status", "open"},
                      {"description", "L'assurance de Toupie 7 a expiré le 2026-03-31."},
                      {"occurredAt", "2026-04-01T11:00:00Z"},
                      {"vehicleId", "v7"},
                      {"vehicle", {{"id", "v7"}, {"name", "Toupie 7"}, {"plate", "10359-110-16"}}},
                      {"rule", {{"id", "r0"}, {"name", "Papiers"}}}});
    // f2 is acknowledged and is sent only when no status is asked for. The severity in the query
    // is not looked at, so a filter on severity alone still gets both alerts from here.
    if (!r.queryValue("status"))
      alerts.push_back({{"id", "f2"},
                        {"title", "Excès de vitesse"},
                        {"severity", "warning"},
                        {"status", "acknowledged"},
                        {"occurredAt", "2026-04-01T09:30:00Z"},
                        {"acknowledgedAt", "2026-04-01T09:45:00Z"},
                        {"driver", {{"id", "d1"}, {"name", "Karim Belkacem"}}}});
    return LoopbackReply::json(200, Json{{"alerts", alerts}, {"total", alerts.size()}}.dump());
  });
  s.on("GET", "/api/v1/fleet-alerts/f1",
       LoopbackReply::json(200, R"({"alert": {"id": "f1", "title": "Assurance expirée",
    "severity": "critical", "status": "open", "vehicleId": "v7", "occurredAt": "2026-04-01T11:00:00Z"}})"));
  auto ack = LoopbackReply::json(200, R"({"alert": {"id": "f1", "status": "acknowledged"}})");
  // The delay keeps the first acknowledge request under way for a while, so a second click that
  // was let through would send its own request and be counted in main.
  ack.after(std::chrono::milliseconds(150));
  s.on("POST", "/api/v1/fleet-alerts/f1/acknowledge", ack);
  s.on("GET", "/api/v1/communication/notifications", LoopbackReply::json(200, R"({"notifications": [
    {"id": "n1", "type": "planning.request.approved", "createdAt": "2026-04-01T08:00:00Z",
     "data": {"schedule": "2026-04-02 07:30"}}]})"));
  s.on("GET", "/api/v1/fleet-alert-triggers", LoopbackReply::json(200, alertstest::kTriggers));
  s.on("GET", "/api/v1/fleet-alert-rules", [&store](const testsupport::RecordedRequest&) { return store.list(); });
  s.on("POST", "/api/v1/fleet-alert-rules/seed-defaults",
       [&store](const testsupport::RecordedRequest&) { return store.seed(); });
  s.on("POST", "/api/v1/fleet-alert-rules",
       [&store](const testsupport::RecordedRequest& r) { return store.create(r); });
  s.on("PATCH", "/api/v1/fleet-alert-rules/*",
       [&store](const testsupport::RecordedRequest& r) { return store.patch(r); });
  s.on("DELETE", "/api/v1/fleet-alert-rules/*",
       [&store](const testsupport::RecordedRequest& r) { return store.remove(r); });
}

}  // namespace

// Returns 2 when no picture directory is given, 1 when a step or check fails, and 0 after the
// whole walk. The steps build on each other through the rule store and the open page, so their
// order matters.
int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: alerts_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  std::filesystem::create_directories(options.shots);
  demo::Start start("org.tolbrenn.AlertsDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    // Declared before the rig so that it is destroyed after it, since the server's handlers refer
    // to it.
    RuleStore store;
    AlertRig rig({"alerts.read", "alerts.acknowledge", "alerts.manage", "maintenance.manage", "vehicles.read"},
                 options.language);
    serve(rig, store);
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    demo::Walk walk(rig, options.shots);
    // Makes an action to run later and does not press anything by itself, which is why a step with
    // two presses calls each result with "()". The name is captured by copy because the argument
    // is gone by the time the action runs.
    auto press = [&](const std::string& name) {
      return [&rig, name] {
        if (!rig.press(name)) throw std::runtime_error("cannot press " + name);
      };
    };
    auto& inbox = rig.show(*Gtk::make_managed<app::AlertsScreen>(rig.container(), *rig.router), 1200, 820);
    (void)inbox;
    // Nothing to press: showing the screen started the loading. The two conditions cover two
    // sources, as the n1 row comes from the notifications and the load-more button from the
    // tracker alerts' next cursor.
    walk.step(
        "01-inbox", [] {}, [&] { return rig.shows("inbox-row-app-n1") && rig.shows("load-more"); });
    walk.step("02-unread", press("alerts-tab-unread"), [&] { return !rig.shows("inbox-row-gps-g2"); });
    walk.step("03-load-more", press("load-more"), [&] { return rig.shows("inbox-row-gps-g3"); });
    walk.step("04-fleet-alert", press("inbox-row-fleet-f1"), [&] { return rig.shows("alert-acknowledge"); });
    // An empty stack of modals alone could also mean a sheet that closed without a word, so a
    // message must be showing too.
    walk.step(
        "05-acknowledged", [&] { rig.doubleClick("alert-acknowledge"); },
        [&] { return rig.host.openModals() == 0 && !rig.snack().empty(); });
    // Counted after the sheet has closed, so the delayed answer has come and a second request
    // would have been recorded.
    if (rig.sent("POST", "/fleet-alerts/f1/acknowledge").size() != 1)
      throw std::runtime_error("a double click sent other than one request");

    // The reference is used again to change tabs in step 08, so this screen has to stay the page
    // on show until then.
    auto& screen =
        rig.show(*Gtk::make_managed<app::FleetAlertsScreen>(rig.container(), *rig.router, std::nullopt), 1200, 820);
    walk.step(
        "06-feed", [] {}, [&] { return rig.shows("alert-card-f2"); });
    // Both filters are set in one step. It is the "open" one that makes the backend leave f2 out.
    walk.step(
        "07-critical-open",
        [&] {
          press("alert-feed-sev-critical")();
          press("alert-feed-status-open")();
        },
        [&] { return rig.shows("alert-card-f1") && !rig.shows("alert-card-f2"); });
    // The store is still empty here, which is what brings up the restore button beside the one for
    // adding a rule.
    walk.step(
        "08-rules-empty", [&] { screen.tabs().setSelected(1); },
        [&] { return rig.shows("alert-rules-restore") && rig.shows("fleet-alerts-add"); });
    walk.step("09-new-rule", press("fleet-alerts-add"), [&] { return rig.shows("alert-rule-param-speed"); });
    // The value is typed with a decimal comma, as a French user would. The store numbers from 1,
    // so the saved rule's card must be r1.
    walk.step(
        "10-rule-saved",
        [&] {
          rig.findAs<fw::ui::NumberField>("alert-rule-param-speed")->setText("100,5");
          press("alert-rule-save")();
        },
        [&] { return rig.host.openModals() == 0 && rig.shows("alert-rule-card-r1"); });
    walk.step("11-edit-rule", press("alert-rule-open-r1"), [&] { return rig.shows("alert-rule-param-minutes"); });
    walk.step(
        "12-rule-edited",
        [&] {
          rig.findAs<fw::ui::NumberField>("alert-rule-param-minutes")->setText("12");
          press("alert-rule-save")();
        },
        [&] {
          // The isolate mark before "12" and the space after it pin the whole number, so neither
          // 112 nor 120 would match. The text comes from the reloaded card, so the edit has gone
          // through the store and back.
          return rig.host.openModals() == 0 &&
                 rig.textIn("alert-rule-card-r1", "alert-rule-params").find("\u206612 ") != std::string::npos;
        });
    walk.step("13-disable-asks", press("alert-rule-toggle-r1"), [&] { return rig.shows("fleet-confirm-title"); });
    // The card alone proves nothing, as it was on show before the press, so the store is asked as
    // well. Index 0 is r1, the only rule at this point.
    walk.step("14-disabled", press("confirm"),
              [&] { return rig.shows("alert-rule-card-r1") && store.rules[0]["enabled"] == false; });
    walk.step(
        "15-delete-asks",
        [&] {
          press("alert-rule-open-r1")();
          press("alert-rule-delete")();
        },
        [&] { return rig.shows("fleet-confirm-title"); });
    // Deleting the only rule empties the list, and the restore button returning is the sign of it.
    walk.step("16-deleted", press("confirm"), [&] { return rig.shows("alert-rules-restore"); });
    // r1 was used up by the deleted rule, so the two defaults get r2 and r3.
    walk.step("17-restored", press("alert-rules-restore"), [&] { return rig.shows("alert-rule-card-r2"); });

    // Given an alert id, the screen opens that alert's sheet by itself, so the next step has no
    // action and only waits.
    rig.show(*Gtk::make_managed<app::FleetAlertsScreen>(rig.container(), *rig.router, std::string("f1")), 1200, 820);
    walk.step(
        "18-tapped-alert", [] {}, [&] { return rig.shows("alert-detail-sheet"); });
    // Seeing the sheet does not rule out a second one beneath it, so the open modals are counted.
    if (rig.host.openModals() != 1) throw std::runtime_error("the tapped alert opened other than once");
  } catch (const std::exception& e) {
    std::cerr << "alerts demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
