// The local-first repository of the alerts feature over a real encrypted store and a
// loopback server: where each read comes from, what a queued write leaves in the outbox
// and answers at once, and the organisation that decides between the store and the
// server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/data/shared_data_rig.h"
#include "data/alerts/alert_failure.h"
#include "data/alerts/fleet_alert_providers.h"
#include "data/alerts/local_fleet_alert_repository.h"
#include "data/sync/outbox_entry.h"

using namespace shared_data;

namespace {

// Reads the repository through its provider, as the app does. The tests attach the store to the
// rig before they call this.
std::shared_ptr<const app::FleetAlertRepository> repositoryOf(DataRig& rig) {
  return rig.container().read(app::fleetAlertRepositoryProvider);
}

// Rows come back in seq order, so the index of an entry is its place in the queue and the tests
// can check the order of writes.
std::vector<app::OutboxEntry> outboxOf(DataRig& rig) {
  return rig.onStore([](fw::Connection& c) {
    std::vector<app::OutboxEntry> entries;
    for (const auto& row : c.query("SELECT * FROM outbox ORDER BY seq"))
      entries.push_back(app::OutboxEntry::fromRow(row));
    return entries;
  });
}

// "<total>:<id>,<id>,..." or "failure:<message or none>".
std::string pageOf(DataRig& rig, const std::string& orgId, app::AlertFeedQuery query = {}) {
  auto repository = repositoryOf(rig);
  try {
    const app::AlertFeedPage page = rig.run(repository->listAlerts(orgId, query));
    std::string text = std::to_string(page.total) + ":";
    for (const auto& alert : page.alerts) text += alert.id + ",";
    // Every id is followed by a comma, the last one too, so the number of commas equals the number
    // of alerts on the page.
    return text;
  } catch (const app::AlertFailure& failure) {
    // Only an AlertFailure is turned into text. Another exception leaves this function and fails
    // the test, so an unexpected error cannot pass for an expected failure.
    return "failure:" + failure.message().value_or("none");
  }
}

// Severity and status are plain strings and not enum values, so that a test can store words the
// enums do not know, such as "loud".
void putAlert(DataRig& rig, const std::string& id, const std::string& occurredAt,
              const std::string& severity = "warning", const std::string& status = "open") {
  rig.putServerRow(
      "fleetAlerts",
      Json{{"id", id}, {"version", 1}, {"occurredAt", occurredAt}, {"severity", severity}, {"status", status}});
}

app::AlertRuleDraft localDraft(const std::string& orgId) {
  app::AlertRuleDraft draft;
  draft.orgId = orgId;
  draft.name = "Speeding";
  // The parsed trigger is dereferenced without a check, so this JSON has to stay one that fromJson
  // accepts.
  draft.trigger = *app::AlertTrigger::fromJson(
      Json::parse(R"({"eventType": "overspeed", "fields": [{"key": "speed", "min": 0, "max": 200, "default": 80}]})"));
  // The text 90 lies within 0 to 200 and differs from the default of 80, so a 90 in a request body
  // can only come from what was typed.
  draft.paramTexts = {{"speed", "90"}};
  return draft;
}

// Waits instead of looking once, because the snapshot request may reach the server after the read
// that set it off has returned.
bool snapshotAsked(DataRig& rig) {
  return testsupport::LoopbackServer::waitUntil(
      [&] { return !rig.requestsTo("GET", "/api/v1/sync/snapshot").empty(); });
}

}  // namespace

TEST(LocalFleetAlertRepository, ListAlertsFromTheStoreOrTheServer) {
  // One row of the table: the state of the network and the store, the answer of the server if
  // there is one, then the page expected in the format of pageOf. askedServer is compared only in
  // the online rows.
  struct Case {
    const char* name;
    bool offline;
    bool ready;
    bool cached;
    std::string orgId;
    std::optional<LoopbackReply> reply;
    std::string page;
    bool askedServer;
  };
  // The total of 5 differs from the single row sent, so "5:srv1," shows that the total is taken
  // from the answer and not counted from the rows.
  const auto served =
      LoopbackReply::json(200, R"({"alerts": [{"id": "srv1", "occurredAt": "2026-01-01"}], "total": 5})");
  // Readiness and held rows are separate conditions. A ready store answers alone; rows in a store
  // that is not ready are used only when the server cannot be reached. A 403 is an answer, so
  // local1 is not shown in its place and the message of the server comes through.
  const std::vector<Case> cases = {
      {"ready: the store", false, true, true, kOrg, served, "1:local1,", false},
      {"not ready: the server, cached", false, false, false, kOrg, served, "5:srv1,", true},
      {"offline with rows: the store", true, false, true, kOrg, std::nullopt, "1:local1,", true},
      {"offline without rows", true, false, false, kOrg, std::nullopt, "failure:none", true},
      {"a refusal with rows", false, false, true, kOrg, LoopbackReply::json(403, R"({"message": "Not allowed"})"),
       "failure:Not allowed", true},
      {"another organisation: the server", false, true, true, "org-2", served, "5:srv1,", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRig rig;
    if (c.offline) rig.goOffline();
    rig.withStore();
    if (c.cached) putAlert(rig, "local1", "2025-12-01");
    if (c.ready) rig.markReady("fleetAlerts");
    if (c.reply) rig.server.on("GET", "/api/v1/fleet-alerts", *c.reply);
    EXPECT_EQ(pageOf(rig, c.orgId), c.page);
    const auto asked = rig.requestsTo("GET", "/api/v1/fleet-alerts");
    // With the network off, no request is expected to arrive at the loopback server, so there is
    // nothing to count for those rows.
    if (!c.offline) {
      ASSERT_EQ(asked.size(), c.askedServer ? 1u : 0u);
      if (c.askedServer) EXPECT_EQ(asked[0].rawQuery, "orgId=" + c.orgId + "&limit=100");
    }
    // The name is a C string; building a std::string makes this a comparison of the text and not
    // of two pointers.
    if (c.name == std::string("not ready: the server, cached")) {
      // The row from the answer has been written to the store, so a later offline read could show
      // it.
      EXPECT_TRUE(rig.row("fleetAlerts", "srv1").has_value());
      EXPECT_TRUE(snapshotAsked(rig)) << "the store was warmed";
    }
  }
}

TEST(LocalFleetAlertRepository, TheLocalPageFiltersRawValuesSortsAndCuts) {
  DataRig rig;
  rig.goOffline();
  rig.withStore();
  rig.markReady("fleetAlerts");
  for (int i = 0; i < 250; ++i) {
    char occurred[32];
    // The minute and second come from i, so time rises with it: a0 is at 00:00 and a249 at 04:09.
    // Newest first therefore means the highest number first.
    std::snprintf(occurred, sizeof occurred, "2026-01-01T%02d:%02d:00Z", i / 60, i % 60);
    putAlert(rig, "a" + std::to_string(i), occurred, i % 2 ? "critical" : "info");
  }
  const std::string page = pageOf(rig, kOrg);
  EXPECT_TRUE(page.starts_with("250:a249,a248,a247,")) << page.substr(0, 40);
  // The page is cut to 100 alerts while its total stays 250. The text before the colon holds no
  // comma, so counting commas counts alerts.
  EXPECT_EQ(std::count(page.begin(), page.end(), ','), 100);

  // Odd numbers were stored as critical, which makes 125 of 250, from a249 down in steps of two.
  // The total counts the rows that match the filter, not all rows in the store.
  const app::AlertFeedQuery critical{app::AlertSeverity::critical, std::nullopt};
  EXPECT_TRUE(pageOf(rig, kOrg, critical).starts_with("125:a249,a247,"));

  DataRig filtered;
  filtered.goOffline();
  filtered.withStore();
  filtered.markReady("fleetAlerts");
  putAlert(filtered, "warned", "2026-01-02", "warning", "open");
  putAlert(filtered, "unknown", "2026-01-03", "loud", "open");
  putAlert(filtered, "acked", "2026-01-04", "warning", "acknowledged");
  // The capital letter is the point: "Open" is not equal to "open". The row passes the severity
  // filter alone and comes first as the newest, but drops out once the status is filtered too.
  putAlert(filtered, "late", "2026-01-05", "warning", "Open");
  EXPECT_EQ(pageOf(filtered, kOrg, {app::AlertSeverity::warning, std::nullopt}), "3:late,acked,warned,");
  EXPECT_EQ(pageOf(filtered, kOrg, {app::AlertSeverity::warning, app::AlertStatus::open}), "1:warned,");
}

TEST(LocalFleetAlertRepository, ALifecycleChangeOfAHeldAlertIsQueued) {
  DataRig rig;
  rig.goOffline();
  rig.withStore();
  rig.markReady("fleetAlerts");
  // The slash in the id has to become %2F in the queued path; left as it is, it would split the id
  // into two path segments.
  putAlert(rig, "a/b", "2026-01-01");
  auto repository = repositoryOf(rig);

  // The rig is offline, so this answer can only be made from the held row. The time of the
  // acknowledgement is filled in locally, in UTC.
  const app::FleetAlertEntry acknowledged = rig.run(repository->acknowledge("a/b"));
  EXPECT_EQ(acknowledged.status, app::AlertStatus::acknowledged);
  ASSERT_TRUE(acknowledged.acknowledgedAt);
  EXPECT_TRUE(acknowledged.acknowledgedAt->ends_with("Z"));
  // The second change works on the row the first one left behind and gets an entry of its own. The
  // queue keeps both, acknowledge before resolve, instead of folding them into one.
  const app::FleetAlertEntry resolved = rig.run(repository->resolve("a/b"));
  EXPECT_TRUE(resolved.isResolved());

  const auto entries = outboxOf(rig);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].method, "POST");
  EXPECT_EQ(entries[0].path, "/fleet-alerts/a%2Fb/acknowledge");
  EXPECT_EQ(entries[0].body, "{}");
  EXPECT_EQ(entries[1].path, "/fleet-alerts/a%2Fb/resolve");
  // The store already shows the final state although neither entry has been sent.
  EXPECT_EQ(rig.row("fleetAlerts", "a/b")->data.value("status", ""), "resolved");

  // Percent-encoding leaves dots unchanged, so ".." would stay a step up in the path. The id is
  // refused with an exception, and the count below shows that nothing was queued for it.
  EXPECT_THROW(rig.run(repository->acknowledge("..")), std::invalid_argument);
  EXPECT_EQ(outboxOf(rig).size(), 2u);
}

TEST(LocalFleetAlertRepository, ALifecycleChangeOfAnAlertNotHeldIsSent) {
  DataRig rig;
  rig.withStore();
  // The feed is ready but holds no row for this alert, so there is nothing to change locally and
  // the write goes straight to the server. The question mark must be sent as %3F, or it would
  // start the query string.
  rig.markReady("fleetAlerts");
  rig.server.on("POST", "/api/v1/fleet-alerts/x%3Fy/acknowledge",
                LoopbackReply::json(200, R"({"alert": {"id": "x?y", "status": "acknowledged"}})"));
  auto repository = repositoryOf(rig);
  EXPECT_EQ(rig.run(repository->acknowledge("x?y")).status, app::AlertStatus::acknowledged);
  const auto sent = rig.requestsTo("POST", "/api/v1/fleet-alerts/x%3Fy/acknowledge");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "{}");
  EXPECT_TRUE(outboxOf(rig).empty());
}

TEST(LocalFleetAlertRepository, RuleWritesOfHeldRulesAreQueued) {
  DataRig rig;
  rig.goOffline();
  rig.withStore();
  rig.markReady("alertRules");
  // Both rules are in the store before the writes, which is what lets an offline change or
  // deletion be queued. Their ids hold characters that need encoding in a path.
  rig.putServerRow("alertRules", Json{{"id", "x?y"}, {"version", 3}, {"name", "Old"}, {"enabled", true}});
  rig.putServerRow("alertRules", Json{{"id", "a/b"}, {"version", 1}, {"name", "Gone"}});
  auto repository = repositoryOf(rig);

  const app::AlertRule created = rig.run(repository->createRule(localDraft(kOrg)));
  // The id is made on the device, since no server can give one here; 36 characters is the length
  // of a UUID in text form.
  EXPECT_EQ(created.id.size(), 36u);
  EXPECT_EQ(created.name, "Speeding");
  EXPECT_EQ(created.organizationId, kOrg);
  const auto row = rig.row("alertRules", created.id);
  ASSERT_TRUE(row);
  // The new row needs a creation time at once, because the local list puts the newest rules first.
  EXPECT_FALSE(row->data.value("createdAt", "").empty());

  EXPECT_FALSE(rig.run(repository->setRuleEnabled("x?y", false)).enabled);
  EXPECT_EQ(rig.run(repository->updateRule("x?y", localDraft(kOrg))).name, "Speeding");
  rig.run(repository->deleteRule("a/b"));

  const auto entries = outboxOf(rig);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].method, "POST");
  EXPECT_EQ(entries[0].path, "/fleet-alert-rules");
  // Compared as text, so the order of the keys counts as well. The body carries the same id as the
  // local row, and the typed "90" has become the number 90.0.
  EXPECT_EQ(entries[0].body.value_or(""),
            R"({"id":")" + created.id +
                R"(","name":"Speeding","eventType":"overspeed","severity":"warning","enabled":true,)"
                R"("conditionsJson":{"speed":90.0},"orgId":"org-1"})");
  EXPECT_EQ(entries[1].method, "PATCH");
  EXPECT_EQ(entries[1].path, "/fleet-alert-rules/x%3Fy");
  // The switch sends the one changed field only, so it does not overwrite other fields of the rule
  // on the server.
  EXPECT_EQ(entries[1].body.value_or(""), R"({"enabled":false})");
  // The full update of the same rule is a second entry on the same path; it is not merged with the
  // switch before it.
  EXPECT_EQ(entries[2].path, "/fleet-alert-rules/x%3Fy");
  EXPECT_EQ(entries[3].method, "DELETE");
  EXPECT_EQ(entries[3].path, "/fleet-alert-rules/a%2Fb");

  EXPECT_THROW(rig.run(repository->deleteRule("..")), std::invalid_argument);
  EXPECT_EQ(outboxOf(rig).size(), 4u);
}

TEST(LocalFleetAlertRepository, RulesOfTheStoreNewestFirstAndOfAnotherOrganisationFromTheServer) {
  DataRig rig;
  rig.withStore();
  rig.markReady("alertRules");
  rig.putServerRow("alertRules", Json{{"id", "r1"}, {"version", 1}, {"createdAt", "2026-01-01T00:00:00Z"}});
  rig.putServerRow("alertRules", Json{{"id", "r2"}, {"version", 1}, {"createdAt", "2026-03-01T00:00:00Z"}});
  rig.putServerRow("alertRules", Json{{"id", "r3"}, {"version", 1}, {"createdAt", "2026-02-01T00:00:00Z"}});
  rig.server.on(
      "GET", "/api/v1/fleet-alert-rules",
      LoopbackReply::json(200, R"({"rules": [{"id": "o1", "createdAt": "1"}, {"id": "o2", "createdAt": "2"}]})"));
  auto repository = repositoryOf(rig);
  auto idsOf = [](const std::vector<app::AlertRule>& rules) {
    std::string ids;
    for (const auto& rule : rules) ids += rule.id + ",";
    return ids;
  };
  // Stored as r1, r2, r3 with times in January, March and February. The expected order matches
  // neither the order of insertion nor that of the ids, so it shows a sort by time.
  EXPECT_EQ(idsOf(rig.run(repository->listRules(kOrg))), "r2,r3,r1,");
  EXPECT_TRUE(rig.requestsTo("GET", "/api/v1/fleet-alert-rules").empty());
  // The rows of the other organisation keep the order of the answer: o1 comes first although o2
  // has the larger createdAt.
  EXPECT_EQ(idsOf(rig.run(repository->listRules("org-2"))), "o1,o2,");
  const auto asked = rig.requestsTo("GET", "/api/v1/fleet-alert-rules");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rawQuery, "orgId=org-2");

  rig.server.on("POST", "/api/v1/fleet-alert-rules",
                LoopbackReply::json(201, R"({"rule": {"id": "srv", "organizationId": "org-2"}})"));
  EXPECT_EQ(rig.run(repository->createRule(localDraft("org-2"))).id, "srv");
  const auto posted = rig.requestsTo("POST", "/api/v1/fleet-alert-rules");
  ASSERT_EQ(posted.size(), 1u);
  // The body starts with the name where a queued creation starts with an id.
  EXPECT_TRUE(posted[0].body.starts_with(R"({"name":"Speeding")")) << "the server chooses the id";
  EXPECT_TRUE(outboxOf(rig).empty());
}

TEST(LocalFleetAlertRepository, ASeedShowsTheNewRulesWithoutARun) {
  DataRig rig;
  rig.withStore();
  rig.markReady("alertRules");
  rig.server.on("POST", "/api/v1/fleet-alert-rules/seed-defaults",
                LoopbackReply::json(200, R"({"created": 2, "rules": [{"id": "s1", "version": 1, "createdAt": "b"},
                                                                     {"id": "s2", "version": 1, "createdAt": "a"}]})"));
  auto repository = repositoryOf(rig);
  // The answer carries the new rules themselves. They go into the store, so the list below can be
  // read there.
  EXPECT_EQ(rig.run(repository->seedDefaults(kOrg)).created, 2);
  std::vector<std::string> ids;
  for (const auto& rule : rig.run(repository->listRules(kOrg))) ids.push_back(rule.id);
  // The creation times are the letters b and a, and the greater one counts as newer, so s1 comes
  // before s2.
  EXPECT_EQ(ids, (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(rig.requestsUnder("/api/v1/sync"), 0u);
}

TEST(LocalFleetAlertRepository, OneAlertFromTheStoreElseFromTheServer) {
  DataRig rig;
  rig.withStore();
  // The feed is not marked ready here. For a single alert it is enough that its row is held.
  rig.putServerRow("fleetAlerts", Json{{"id", "held"}, {"version", 1}, {"title", "Stored"}, {"vehicleId", "v1"}});
  // The alert row has only the vehicle id; the name and plate in the label come from this second
  // row.
  rig.putServerRow("vehicles", Json{{"id", "v1"}, {"version", 1}, {"name", "Mixer 4"}, {"plate", "123"}});
  rig.server.on("GET", "/api/v1/fleet-alerts/a%2Fb",
                LoopbackReply::json(200, R"({"alert": {"id": "a/b", "title": "Sent"}})"));
  rig.server.on("GET", "/api/v1/fleet-alerts/gone", LoopbackReply::json(404, R"({"message": "Not found"})"));
  auto repository = repositoryOf(rig);

  const auto held = rig.run(repository->getAlert("held"));
  ASSERT_TRUE(held);
  EXPECT_EQ(held->title, "Stored");
  EXPECT_EQ(held->subjectLabel(), "Mixer 4 \u00B7 123") << "the composed row carries its vehicle";
  // Checked before the other ids are read, as those do go to the server.
  EXPECT_TRUE(rig.server.requests().empty());

  const auto sent = rig.run(repository->getAlert("a/b"));
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->title, "Sent");
  // A 404 means that there is no such alert and gives an empty optional instead of an exception.
  EXPECT_EQ(rig.run(repository->getAlert("gone")), std::nullopt);
}
