// The user's inbox under Xvfb over a loopback backend: the order and filters of the
// merged rows, the tracker's pages, the failures of each source, the notifications alone,
// and what a tap opens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/alerts/alert_screens_rig.h"
#include "features/alerts/alerts_inbox_rows.h"
#include "features/alerts/alerts_screen.h"

using alertstest::AlertRig;
using alertstest::LoopbackReply;

namespace {

// The inbox needs these rights to show tracker and fleet rows. A user without them gets the app
// notifications alone, as a test further down checks with "planning.read".
const std::vector<std::string> kReader = {"alerts.read", "alerts.acknowledge"};

// The rows on screen, by source and id, in the order laid out.
std::vector<std::string> inboxRows(AlertRig& rig) {
  // The widgets inside a row share the prefix of the rows themselves, so the title, subtitle and
  // dot are skipped by name. What is left loses its ten-character prefix: "inbox-row-app-n1"
  // becomes "app-n1". A new named widget inside a row must be added to this filter, or it would be
  // counted as a row.
  std::vector<std::string> rows;
  for (const std::string& name : rig.shownUnder("inbox-row-"))
    if (name != "inbox-row-title" && name != "inbox-row-subtitle" && name != "inbox-row-dot")
      rows.push_back(name.substr(10));
  return rows;
}

// The replies are registered on the rig before this call. The reference it returns lets a test
// reach the screen itself, as the paging test does for its cursors.
app::AlertsScreen& openInbox(AlertRig& rig) {
  return rig.show(*Gtk::make_managed<app::AlertsScreen>(rig.container(), *rig.router));
}

// Builds one page of tracker alerts. The day comes from the number of alerts already in the array,
// so {"p1a", "p1b"} gets 1 and 2 January and the later id is the newer one: newest first, p1b
// stands above p1a. After nine ids the days repeat, and the order could no longer be told from the
// times.
std::string gpsPage(const std::vector<std::string>& ids, const std::string& next = "") {
  nlohmann::json alerts = nlohmann::json::array();
  for (const auto& id : ids)
    alerts.push_back({{"id", id},
                      {"kind", "geofence"},
                      {"createdAt", "2026-01-0" + std::to_string(alerts.size() % 9 + 1) + "T08:00:00Z"}});
  nlohmann::json body{{"alerts", alerts}};
  // The key is left out for the last page, instead of being sent empty.
  if (!next.empty()) body["nextCursor"] = next;
  return body.dump();
}

// Gives the two other sources a successful but empty answer, so that the rows and errors on screen
// come from the tracker alone.
void noFleetNorApps(AlertRig& rig) {
  rig.answer("GET", "/fleet-alerts", 200, R"({"alerts": []})");
  rig.answer("GET", "/communication/notifications", 200, R"({"notifications": []})");
}

}  // namespace

TEST(AlertsInbox, MergedNewestFirstAndFilteredAsOneTable) {
  AlertRig rig(kReader);
  // g2 serves two checks: its time cannot be parsed, which sends it to the end, and the readAt in
  // its payload makes it a read row.
  rig.answer("GET", "/alerts", 200, R"({"alerts": [
    {"id": "g1", "kind": "geofence", "createdAt": "2026-04-01T10:00:00Z"},
    {"id": "g2", "kind": "battery", "createdAt": "not a time", "payload": {"readAt": "2026-04-01"}}]})");
  // The three fleet alerts cover the three statuses. f1 and f2 also differ in how the rule's name
  // relates to the title, which decides whether the subtitle repeats it.
  rig.answer("GET", "/fleet-alerts", 200, R"({"alerts": [
    {"id": "f1", "title": "Overspeed on Truck 7", "description": "120 km/h", "occurredAt": "2026-04-01T11:00:00Z",
     "rule": {"id": "r1", "name": "Truck 7"}, "status": "open"},
    {"id": "f2", "title": "Idle", "description": "45 min", "occurredAt": "2026-04-01T08:30:00Z",
     "rule": {"id": "r2", "name": "Idle rule"}, "status": "acknowledged", "acknowledgedAt": "2026-04-01T08:40:00Z"},
    {"id": "f3", "title": "Done", "occurredAt": "2026-04-01T08:00:00Z", "status": "resolved"}]})");
  rig.answer("GET", "/communication/notifications", 200, R"({"notifications": [
    {"id": "n1", "type": "planning.request.approved", "createdAt": "2026-04-01T09:00:00Z"}]})");
  openInbox(rig);
  ASSERT_TRUE(rig.waitShown("inbox-row-app-n1"));
  // By time the rows are f1 at 11:00, g1 at 10:00, n1 at 09:00, f2 at 08:30 and f3 at 08:00. The
  // sources are thus interleaved, and an order kept by source would fail here.
  EXPECT_EQ(inboxRows(rig),
            (std::vector<std::string>{"fleet-f1", "gps-g1", "app-n1", "fleet-f2", "fleet-f3", "gps-g2"}))
      << "newest first; a time that does not parse last";
  // "Truck 7" already stands in "Overspeed on Truck 7", so the description is not followed by the
  // rule. The two escapes are Unicode's left-to-right isolate and its end mark, which keep the
  // digits of the time in order inside right-to-left text.
  EXPECT_EQ(rig.textIn("inbox-row-fleet-f1", "inbox-row-subtitle"), "120 km/h\nTimestamp: \u20662026-04-01 11:00\u2069")
      << "a rule named in the title is left out";
  // Here the title "Idle" is part of the rule's name and not the other way round, so the rule is
  // still shown after the description.
  EXPECT_EQ(rig.textIn("inbox-row-fleet-f2", "inbox-row-subtitle"),
            "45 min · Idle rule\nTimestamp: \u20662026-04-01 08:30\u2069");
  EXPECT_EQ(rig.textIn("inbox-row-app-n1", "inbox-row-title"), "Your planning was approved");
  EXPECT_EQ(rig.textIn("inbox-row-gps-g2", "inbox-row-title"), "Low battery");
  // A time that cannot be parsed is shown as it was received, inside the same isolate marks.
  EXPECT_EQ(rig.textIn("inbox-row-gps-g2", "inbox-row-subtitle"), "Timestamp: \u2066not a time\u2069")
      << "no vehicle: only the time under the words of its kind";

  ASSERT_TRUE(rig.press("alerts-tab-unread"));
  // The wait is on the number of rows, since the press may return before the list is rebuilt. The
  // order is compared after that.
  ASSERT_TRUE(rig.waitFor([&] { return inboxRows(rig).size() == 3; }));
  EXPECT_EQ(inboxRows(rig), (std::vector<std::string>{"fleet-f1", "gps-g1", "app-n1"}))
      << "acknowledged, resolved and read rows are not unread";
  // Going back to the first tab must bring back all six rows, so the filter hides rows without
  // dropping them.
  ASSERT_TRUE(rig.press("alerts-tab-all"));
  EXPECT_TRUE(rig.waitFor([&] { return inboxRows(rig).size() == 6; }));
}

TEST(AlertsInbox, RowsSortByTheirInstant) {
  // 10:00 at +02:00 is 08:00 UTC, one hour before the other row's 09:00 UTC. Compared as texts,
  // "10:00" would come after "09:00" and the result would be reversed.
  app::InboxRow dated;
  dated.time = "2026-04-01T10:00:00+02:00";
  app::InboxRow later;
  later.time = "2026-04-01T09:00:00Z";
  app::InboxRow blank;
  // A row without a time has the key 0, which puts it behind the rows of any date after 1970 when
  // the newest come first.
  EXPECT_EQ(blank.sortKey(), 0);
  EXPECT_LT(dated.sortKey(), later.sortKey()) << "instants, not texts, are compared";
  // A planning type other than approved or declined still gets words about the plan, and a type of
  // no known family falls back to the generic title.
  EXPECT_EQ(app::appNotificationTitleKey("planning.request.moved"), "ntPlanUpdated");
  EXPECT_EQ(app::appNotificationTitleKey("security.new_device"), "ntSecurity");
  EXPECT_EQ(app::appNotificationTitleKey("admin.access_request.created"), "ntAccessRequest");
  EXPECT_EQ(app::appNotificationTitleKey("other"), "ntGeneric");
}

TEST(AlertsInbox, LoadMoreWaitsForItsPageAndAPullStartsAgain) {
  AlertRig rig(kReader);
  noFleetNorApps(rig);
  // The handler is set on the server itself because its answer depends on the cursor of the
  // request. This needs the full path, with the /api/v1 that the calls to answer() leave out.
  rig.h.server.on("GET", "/api/v1/alerts", [](const testsupport::RecordedRequest& r) {
    const auto cursor = r.queryValue("cursor");
    if (!cursor) return LoopbackReply::json(200, gpsPage({"p1a", "p1b"}, "c2"));
    if (*cursor == "c2") {
      auto reply = LoopbackReply::json(200, gpsPage({"p2a"}, "c3"));
      // The delay keeps the second page pending long enough for the spinner to be seen. With an
      // immediate reply the row could pass from button to page before the check looks.
      reply.after(std::chrono::milliseconds(200));
      return reply;
    }
    // This answers the cursor c3. The page carries no further cursor, which makes it the last.
    return LoopbackReply::json(200, gpsPage({"p3a"}));
  });
  auto& inbox = openInbox(rig);
  ASSERT_TRUE(rig.waitShown("inbox-row-gps-p1b"));
  ASSERT_TRUE(rig.press("load-more"));
  // While the page loads, the spinner takes the place of the button, so a second press cannot ask
  // for the same page again.
  EXPECT_TRUE(rig.waitShown("load-more-spinner")) << "a spinner until the page is in";
  EXPECT_FALSE(rig.shows("load-more"));
  ASSERT_TRUE(rig.waitShown("inbox-row-gps-p2a"));
  ASSERT_TRUE(rig.press("load-more"));
  ASSERT_TRUE(rig.waitShown("inbox-row-gps-p3a"));
  EXPECT_FALSE(rig.shows("load-more-row")) << "a last page without cursor has no further-page row";
  // Three pages are on screen: the first, the one of c2 and the one of c3.
  EXPECT_EQ(inbox.cursors().size(), 3u);

  // Runs the screen's refresh to its end, as a pull on the list would, and checks that no
  // exception leaves it.
  fw::Task<void> pulling = app::AlertsScreen::refresh(&inbox);
  EXPECT_NO_THROW(apptest::AuthHarness::run(std::move(pulling)));
  // p3a came with the last page, so its disappearance shows that the longer list has been
  // replaced.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.shows("inbox-row-gps-p3a"); }));
  EXPECT_EQ(inboxRows(rig), (std::vector<std::string>{"gps-p1b", "gps-p1a"})) << "only the first page again";
  // The first page was answered with the cursor c2 once more, so there is again a page to ask for.
  EXPECT_TRUE(rig.shows("load-more"));
}

TEST(AlertsInbox, EachSourceFailsOnItsOwn) {
  {
    // Each half has a rig of its own, so the answers and request counts of one do not reach the
    // other.
    AlertRig rig(kReader);
    rig.answer("GET", "/alerts", 500, "{}");
    noFleetNorApps(rig);
    openInbox(rig);
    ASSERT_TRUE(rig.waitShown("live-error"));
    EXPECT_TRUE(inboxRows(rig).empty()) << "a failed first page shows the error view alone";
  }
  {
    AlertRig rig(kReader);
    rig.answer("GET", "/communication/notifications", 200, R"({"notifications": []})");
    rig.answer("GET", "/fleet-alerts", 500, R"({"message": "down"})");
    // The first tracker page succeeds and the one after it fails, while the fleet source fails
    // from the start. This separates a failed source from a failed further page.
    rig.h.server.on("GET", "/api/v1/alerts", [](const testsupport::RecordedRequest& r) {
      if (!r.queryValue("cursor")) return LoopbackReply::json(200, gpsPage({"p1a"}, "c2"));
      return LoopbackReply::json(500, "{}");
    });
    openInbox(rig);
    ASSERT_TRUE(rig.waitShown("alerts-fleet-failed"));
    // The notice uses the app's own words; the "down" of the server's reply is not what the user
    // reads.
    EXPECT_EQ(rig.text("alerts-fleet-failed-text"), "Fleet alerts could not be loaded.");
    EXPECT_EQ(inboxRows(rig), (std::vector<std::string>{"gps-p1a"})) << "the other sources still show";
    ASSERT_TRUE(rig.press("load-more"));
    ASSERT_TRUE(rig.waitFor([&] { return !rig.shows("load-more-row"); }))
        << "a failed further page ends the list before it";
    EXPECT_EQ(inboxRows(rig), (std::vector<std::string>{"gps-p1a"}));
    // Counted just before the press, so that the check depends on the one request the retry adds
    // and not on how many the screen had sent by then.
    const std::size_t feeds = rig.sent("GET", "/fleet-alerts").size();
    ASSERT_TRUE(rig.press("alerts-fleet-retry"));
    EXPECT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/fleet-alerts").size() == feeds + 1; }));
  }
}

TEST(AlertsInbox, WithoutTheAlertRightsOnlyTheNotificationsInTheServersOrder) {
  // These rights also lack "users.manage", so the screen for access requests stays closed to this
  // user, which the tap below relies on.
  AlertRig rig({"planning.read"});
  // Both alert sources have a row to give. Their absence from the list is then due to the rights
  // and not to empty answers.
  rig.answer("GET", "/alerts", 200, gpsPage({"g1"}));
  rig.answer("GET", "/fleet-alerts", 200, R"({"alerts": [{"id": "f1", "title": "Overspeed"}]})");
  // This notification is the older one and is already read, yet the server lists it first. Sorting
  // by time would put "new" above it, so the expected order tells the two behaviours apart.
  const std::string old = R"({"id": "old", "type": "security.login", "createdAt": "2026-01-01T08:00:00Z",
                                "readAt": "2026-01-02"})";
  // The first request finds "new" unread, and the second, made after the tap, finds it with a
  // readAt. That value is no date, but being there is enough to make the row read.
  rig.h.server.on("GET", "/api/v1/communication/notifications",
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::json(200, R"({"notifications": [)" + old + R"(, {"id": "new",
              "type": "admin.access_request.created", "createdAt": "2026-03-01T08:00:00Z"}]})"),
                       LoopbackReply::json(200, R"({"notifications": [)" + old + R"(, {"id": "new",
              "type": "admin.access_request.created", "createdAt": "2026-03-01T08:00:00Z", "readAt": "now"}]})")}));
  rig.answer("POST", "/communication/notifications/new/read", 200, "{}");
  openInbox(rig);
  ASSERT_TRUE(rig.waitShown("inbox-row-app-new"));
  // The rows are judged once the rights have been read, since what shows before that is not yet
  // settled. Pumping the pending events then lets the list be rebuilt.
  ASSERT_TRUE(rig.waitFor([&] { return rig.container().read(app::activeOrgPermissionsProvider).has_value(); }));
  ui_test::pumpPending();
  EXPECT_EQ(inboxRows(rig), (std::vector<std::string>{"app-old", "app-new"}))
      << "once the rights are known: the notifications alone, as the server ordered them";

  // Its screen is not open to this user: the tap marks it read and the inbox stays.
  const std::string before = rig.router->location().path();
  ASSERT_TRUE(rig.press("inbox-row-app-new"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("POST", "/communication/notifications/new/read").size() == 1; }));
  // One request comes from opening the inbox and the second from the reload after the tap.
  EXPECT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/communication/notifications").size() == 2; }))
      << "the notifications reload once marked";
  EXPECT_EQ(rig.router->location().path(), before);
  // With both notifications read, the unread tab has nothing left and shows the empty view.
  ASSERT_TRUE(rig.press("alerts-tab-unread"));
  EXPECT_TRUE(rig.waitShown("live-empty")) << "read now, it has left the unread rows";
  EXPECT_TRUE(inboxRows(rig).empty());
}

TEST(AlertsInbox, ATapOpensWhatTheRowSpeaksOf) {
  AlertRig rig(kReader);
  // The slash in the id checks that it is encoded on the way into the route; unencoded, it would
  // split into two path segments.
  rig.answer("GET", "/alerts", 200,
             R"({"alerts": [{"id": "a/b", "kind": "geofence", "createdAt": "2026-04-01T10:00:00Z"}]})");
  rig.answer("GET", "/fleet-alerts", 200,
             R"({"alerts": [{"id": "f1", "title": "Overspeed", "occurredAt": "2026-04-01T11:00:00Z"}]})");
  rig.answer("GET", "/communication/notifications", 200, R"({"notifications": []})");
  openInbox(rig);
  // A fleet alert opens as a sheet over the inbox, whereas the tracker alert tapped afterwards
  // changes the location.
  ASSERT_TRUE(rig.press("inbox-row-fleet-f1"));
  ASSERT_TRUE(rig.waitShown("alert-detail-sheet"));
  EXPECT_TRUE(rig.shows("alert-acknowledge"));
  // The sheet has to be gone before the next row is tapped, as it is modal and lies above the
  // list.
  rig.host.topModal()->close();
  ui_test::pumpPending();
  ASSERT_TRUE(rig.press("inbox-row-gps-a/b"));
  EXPECT_EQ(rig.router->location().pathParameter("id"), "a/b") << "one path segment, decoded by the router";
  // The settings open above the alerts page, so that going back returns there.
  const std::string alerts = rig.router->location().path();
  ASSERT_TRUE(rig.press("alerts-settings"));
  // Checked with ASSERT because the next line reads the top of the stack, which needs an entry.
  ASSERT_FALSE(rig.router->stack().root().empty());
  EXPECT_EQ(rig.router->stack().top().match.path(), "/more/notif-settings");
  EXPECT_EQ(rig.router->location().path(), alerts) << "the location stays the alerts page";
  // Popping takes away the settings alone and leaves the alert's page that was under them on top.
  ASSERT_TRUE(rig.router->pop());
  EXPECT_EQ(rig.router->stack().top().match.path(), alerts);
}

TEST(AlertsInbox, AnEmptyInboxSaysSo) {
  AlertRig rig(kReader);
  rig.answer("GET", "/alerts", 200, R"({"alerts": []})");
  noFleetNorApps(rig);
  openInbox(rig);
  // The three sources have all answered with empty lists, so this is the empty view and not an
  // error.
  ASSERT_TRUE(rig.waitShown("live-empty"));
  EXPECT_EQ(rig.text("live-empty-message"), "No alerts for this organization.");
  EXPECT_TRUE(rig.shows("alerts-list")) << "in a list that can still be pulled";
}

// A tracker alert reads as words in every language: its kind named, its vehicle by name
// and plate; the payload's own title and message stand; an unknown vehicle keeps its id.
TEST(AlertsInbox, TrackerAlertsNameTheirKindAndTheirVehicle) {
  // One expected row in one language. The subtitle is checked for a part of its text, since the
  // time follows the vehicle.
  struct Row {
    const char* language;
    const char* id;
    const char* title;
    const char* subtitleHolds;
  };
  // a2 names a vehicle missing from the list, a3 brings its own title and message, and a4 has a
  // kind the app does not know and so gets the general title. a1 and a4 concern the same vehicle,
  // one checked for its name and the other for its plate.
  const Row rows[] = {
      {"en", "a1", "Overspeed", "Toupie 7"},
      {"en", "a2", "Left a zone", "A vehicle outside your list"},
      {"en", "a3", "Said by the server", "Its message"},
      {"en", "a4", "Tracker alert", "123-456-16"},
      {"fr", "a1", "Excès de vitesse", "Toupie 7"},
      {"fr", "a2", "Sortie de zone", "Un véhicule hors de votre liste"},
      {"ar", "a1", "تجاوز السرعة", "Toupie 7"},
      {"ar", "a5", "فرملة مفاجئة", "123-456-16"},
  };
  for (const char* language : {"en", "fr", "ar"}) {
    SCOPED_TRACE(language);
    AlertRig rig(kReader, language);
    rig.answer("GET", "/alerts", 200, R"({"alerts": [
      {"id": "a1", "kind": "overspeed", "vehicleId": "v7", "createdAt": "2026-04-01T10:00:00Z"},
      {"id": "a2", "kind": "geofenceExit", "vehicleId": "veh-9", "createdAt": "2026-04-01T09:00:00Z"},
      {"id": "a3", "kind": "powerCut", "vehicleId": "v7", "createdAt": "2026-04-01T08:00:00Z",
       "payload": {"title": "Said by the server", "message": "Its message"}},
      {"id": "a4", "kind": "someNewKind", "vehicleId": "v7", "createdAt": "2026-04-01T07:00:00Z"},
      {"id": "a5", "kind": "harshBraking", "vehicleId": "v7", "createdAt": "2026-04-01T06:00:00Z"}]})");
    rig.answer("GET", "/vehicles", 200, R"({"vehicles": [{"id": "v7", "name": "Toupie 7", "plate": "123-456-16"}]})");
    noFleetNorApps(rig);
    openInbox(rig);
    // The vehicles come from a request of their own, so the rows may appear before the names are
    // known. Waiting for the name in a1 avoids reading a subtitle too early.
    ASSERT_TRUE(rig.waitFor(
        [&] { return rig.textIn("inbox-row-gps-a1", "inbox-row-subtitle").find("Toupie 7") != std::string::npos; }));
    for (const Row& row : rows) {
      // Converted to std::string so that the texts are compared and not the two pointers.
      if (std::string(row.language) != language) continue;
      const std::string name = std::string("inbox-row-gps-") + row.id;
      EXPECT_EQ(rig.textIn(name, "inbox-row-title"), row.title) << row.id;
      const std::string subtitle = rig.textIn(name, "inbox-row-subtitle");
      EXPECT_NE(subtitle.find(row.subtitleHolds), std::string::npos) << row.id << ": " << subtitle;
      // Neither the vehicle's id nor the raw kind may reach the user. "Toupie 7" does not contain
      // "v7", so the name cannot set off this check by accident.
      EXPECT_EQ(subtitle.find("v7"), std::string::npos) << row.id << ": " << subtitle;
      EXPECT_EQ(subtitle.find("veh-9"), std::string::npos) << row.id << ": " << subtitle;
      EXPECT_EQ(subtitle.find("overspeed"), std::string::npos) << row.id << ": " << subtitle;
    }
  }
}

// A fleet alert that gives its vehicle by id alone names the vehicle, never the id, even
// when the list does not hold it.
TEST(AlertsInbox, FleetAlertsNameTheVehicleTheyGiveById) {
  AlertRig rig(kReader, "fr");
  rig.answer("GET", "/alerts", 200, R"({"alerts": []})");
  // The list of vehicles below holds veh-m07 but not veh-x99, so f1 has a name to show and f2 has
  // to do without. Both give createdAt where other fleet alerts here give occurredAt.
  rig.answer("GET", "/fleet-alerts", 200, R"({"alerts": [
    {"id": "f1", "title": "Vidange", "vehicleId": "veh-m07", "severity": "warning", "createdAt": "2026-04-01T10:00:00Z"},
    {"id": "f2", "title": "Pneus", "vehicleId": "veh-x99", "severity": "warning", "createdAt": "2026-04-01T09:00:00Z"}]})");
  rig.answer("GET", "/communication/notifications", 200, R"({"notifications": []})");
  rig.answer("GET", "/vehicles", 200,
             R"({"vehicles": [{"id": "veh-m07", "name": "Toupie 7", "plate": "123-456-16"}]})");
  openInbox(rig);
  ASSERT_TRUE(rig.waitFor(
      [&] { return rig.textIn("inbox-row-fleet-f1", "inbox-row-subtitle").find("Toupie 7") != std::string::npos; }));
  EXPECT_EQ(rig.textIn("inbox-row-fleet-f1", "inbox-row-subtitle").find("veh-m07"), std::string::npos);
  // Searching backwards from position 0 can match at the start alone, so this tests how the text
  // begins. With the line break included, the phrase must fill the whole first line.
  EXPECT_EQ(rig.textIn("inbox-row-fleet-f2", "inbox-row-subtitle").rfind("Un véhicule hors de votre liste\n", 0), 0u)
      << rig.textIn("inbox-row-fleet-f2", "inbox-row-subtitle");
}
