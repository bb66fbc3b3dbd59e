// The REST repository of the alerts feature against a loopback server: what each
// operation sends and reads, its failures as AlertFailure, a missing alert as none, and
// ids that must stay one path segment.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/data/shared_data_rig.h"
#include "base/api/api_provider.h"
#include "data/alerts/alert_failure.h"
#include "data/alerts/dio_fleet_alert_repository.h"

using app::DioFleetAlertRepository;
using namespace shared_data;

namespace {

using AlertOperation = std::function<fw::Task<std::string>(const DioFleetAlertRepository&)>;

// This helper and those after it turn the different results of the repository into a short text,
// so that one table can hold all operations. The total comes first, then the ids: "7:a1,a2,". The
// task is taken by value and thus lives in the coroutine while it is awaited.
fw::Task<std::string> feedText(fw::Task<app::AlertFeedPage> task) {
  const app::AlertFeedPage page = co_await std::move(task);
  std::string text = std::to_string(page.total) + ":";
  for (const auto& alert : page.alerts) text += alert.id + ",";
  co_return text;
}
// Id and status as sent on the wire, such as "a/b acknowledged", which shows that the answer was
// read and not just received.
fw::Task<std::string> entryText(fw::Task<app::FleetAlertEntry> task) {
  const app::FleetAlertEntry entry = co_await std::move(task);
  co_return entry.id + " " + std::string(app::alertStatusWire(entry.status));
}
// An alert that does not exist becomes "none", so a missing alert can be told from a failure,
// which would leave as an exception.
fw::Task<std::string> maybeEntryText(fw::Task<std::optional<app::FleetAlertEntry>> task) {
  const std::optional<app::FleetAlertEntry> entry = co_await std::move(task);
  co_return entry ? entry->id : std::string("none");
}
// A rule without a name leaves the space at the end: "x?y " in the case that disables a rule.
fw::Task<std::string> ruleText(fw::Task<app::AlertRule> task) {
  const app::AlertRule rule = co_await std::move(task);
  co_return rule.id + " " + rule.name;
}
// The ids are joined in the order received, which lets a case check that the repository does not
// sort them.
fw::Task<std::string> rulesText(fw::Task<std::vector<app::AlertRule>> task) {
  const std::vector<app::AlertRule> rules = co_await std::move(task);
  std::string text;
  for (const auto& rule : rules) text += rule.id + ",";
  co_return text;
}
fw::Task<std::string> seedText(fw::Task<app::AlertSeedResult> task) {
  const app::AlertSeedResult seed = co_await std::move(task);
  co_return std::to_string(seed.created);
}
fw::Task<std::string> catalogueText(fw::Task<app::AlertTriggerCatalogue> task) {
  const app::AlertTriggerCatalogue catalogue = co_await std::move(task);
  std::string text;
  for (const auto& trigger : catalogue.triggers) text += trigger.eventType + ",";
  co_return text;
}
// A void operation gets a fixed word, which is reached if the awaited task ends without an
// exception.
fw::Task<std::string> doneText(fw::Task<void> task) {
  co_await std::move(task);
  co_return std::string("done");
}

// A draft as a form would hold it, with spaces around the name and the parameter as text. In the
// request these become "Idle" and the number 15.0. Severity and enabled are not set here, so the
// values in the expected body are the draft's defaults.
app::AlertRuleDraft dioDraft() {
  app::AlertRuleDraft draft;
  draft.orgId = "org-1";
  draft.name = " Idle ";
  // The result of fromJson is dereferenced at once, so this JSON has to stay one that can be read
  // as a trigger.
  draft.trigger = *app::AlertTrigger::fromJson(
      fw::Json::parse(R"({"eventType": "idle", "fields": [{"key": "minutes", "min": 1, "max": 60, "default": 10}]})"));
  // The key must match the field of the trigger above. The typed 15 lies between 1 and 60 and is
  // sent in place of the default 10.
  draft.paramTexts = {{"minutes", "15"}};
  return draft;
}

// A rig without the local store, so that the operations go straight to the loopback server. The
// repository is built on the rig's own API client, so the rig must outlive it.
struct AlertRepositoryRig : DataRig {
  AlertRepositoryRig() { withoutStore(); }
  DioFleetAlertRepository repository() { return DioFleetAlertRepository(container().read(app::apiProvider)); }
};

}  // namespace

TEST(DioFleetAlertRepository, EveryOperationSendsItsRequestAndReadsItsAnswer) {
  struct Case {
    const char* name;
    // A function and not a finished task, because the repository it works on is created later,
    // anew for each case.
    AlertOperation operation;
    const char* method;
    std::string path;
    std::string query;
    LoopbackReply reply;
    std::string result;
    std::optional<std::string> body;
  };
  // The closing brace is left off on purpose: creating a rule adds the orgId before closing the
  // object, while an update closes it directly. The bodies are compared as text, so the order of
  // the keys counts too.
  const std::string idle =
      R"({"name":"Idle","eventType":"idle","severity":"warning","enabled":true,"conditionsJson":{"minutes":15.0})";
  // Some answers are shaped to show a rule. The total of 7 is the server's and not the number of
  // alerts listed. A 404 and an answer whose alert is no object both read as no alert. A trigger
  // with an empty event type is left out of the catalogue. Ids such as "a/b" and "x?y" must arrive
  // encoded, or they would change the path or begin a query.
  const std::vector<Case> cases = {
      {"list, unfiltered", [](auto& r) { return feedText(r.listAlerts("org-1", {})); }, "GET", "/api/v1/fleet-alerts",
       "orgId=org-1&limit=100", LoopbackReply::json(200, R"({"alerts": [{"id": "a1"}, {"id": "a2"}], "total": 7})"),
       "7:a1,a2,", std::nullopt},
      {"list, filtered",
       [](auto& r) {
         // Severity comes first and status second, and the expected query has them in the same
         // order after the limit.
         return feedText(r.listAlerts("org-1", {app::AlertSeverity::critical, app::AlertStatus::acknowledged}));
       },
       "GET", "/api/v1/fleet-alerts", "orgId=org-1&limit=100&severity=critical&status=acknowledged",
       LoopbackReply::json(200, R"({"alerts": []})"), "0:", std::nullopt},
      {"one alert", [](auto& r) { return maybeEntryText(r.getAlert("a/b")); }, "GET", "/api/v1/fleet-alerts/a%2Fb", "",
       LoopbackReply::json(200, R"({"alert": {"id": "a/b"}})"), "a/b", std::nullopt},
      {"one alert without its object", [](auto& r) { return maybeEntryText(r.getAlert("x?y")); }, "GET",
       "/api/v1/fleet-alerts/x%3Fy", "", LoopbackReply::json(200, R"({"alert": "gone"})"), "none", std::nullopt},
      {"a missing alert", [](auto& r) { return maybeEntryText(r.getAlert("a1")); }, "GET", "/api/v1/fleet-alerts/a1",
       "", LoopbackReply::json(404, R"({"message": "Not found"})"), "none", std::nullopt},
      {"acknowledge", [](auto& r) { return entryText(r.acknowledge("a/b")); }, "POST",
       "/api/v1/fleet-alerts/a%2Fb/acknowledge", "",
       LoopbackReply::json(200, R"({"alert": {"id": "a/b", "status": "acknowledged"}})"), "a/b acknowledged", "{}"},
      {"resolve", [](auto& r) { return entryText(r.resolve("x?y")); }, "POST", "/api/v1/fleet-alerts/x%3Fy/resolve", "",
       LoopbackReply::json(200, R"({"alert": {"id": "x?y", "status": "resolved"}})"), "x?y resolved", "{}"},
      {"rules in the server's order", [](auto& r) { return rulesText(r.listRules("org-1")); }, "GET",
       "/api/v1/fleet-alert-rules", "orgId=org-1",
       LoopbackReply::json(200, R"({"rules": [{"id": "r2", "createdAt": "1"}, {"id": "r1", "createdAt": "2"}]})"),
       "r2,r1,", std::nullopt},
      {"create", [](auto& r) { return ruleText(r.createRule(dioDraft())); }, "POST", "/api/v1/fleet-alert-rules", "",
       LoopbackReply::json(201, R"({"rule": {"id": "r9", "name": "Idle"}})"), "r9 Idle", idle + R"(,"orgId":"org-1"})"},
      {"update", [](auto& r) { return ruleText(r.updateRule("a/b", dioDraft())); }, "PATCH",
       "/api/v1/fleet-alert-rules/a%2Fb", "", LoopbackReply::json(200, R"({"rule": {"id": "a/b", "name": "Idle"}})"),
       "a/b Idle", idle + "}"},
      {"disable", [](auto& r) { return ruleText(r.setRuleEnabled("x?y", false)); }, "PATCH",
       "/api/v1/fleet-alert-rules/x%3Fy", "", LoopbackReply::json(200, R"({"rule": {"id": "x?y"}})"), "x?y ",
       R"({"enabled":false})"},
      {"delete", [](auto& r) { return doneText(r.deleteRule("a/b")); }, "DELETE", "/api/v1/fleet-alert-rules/a%2Fb", "",
       LoopbackReply::text(204, ""), "done", std::nullopt},
      {"seed", [](auto& r) { return seedText(r.seedDefaults("org-1")); }, "POST",
       "/api/v1/fleet-alert-rules/seed-defaults", "", LoopbackReply::json(200, R"({"created": 3, "rules": []})"), "3",
       R"({"orgId":"org-1"})"},
      {"triggers", [](auto& r) { return catalogueText(r.listTriggers("org-1")); }, "GET",
       "/api/v1/fleet-alert-triggers", "orgId=org-1",
       LoopbackReply::json(200, R"({"triggers": [{"eventType": "idle"}, {"eventType": ""}], "localeByOrg": {}})"),
       "idle,", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig per case keeps the recorded requests apart, which the count of exactly one below
    // depends on.
    AlertRepositoryRig rig;
    rig.server.on(c.method, c.path, c.reply);
    // Named and kept until the end of the case, since the operation receives it by reference and
    // runs while the task is awaited.
    const DioFleetAlertRepository repository = rig.repository();
    EXPECT_EQ(rig.run(c.operation(repository)), c.result);
    ASSERT_EQ(rig.server.requests().size(), 1u);
    const RecordedRequest& sent = rig.server.requests()[0];
    EXPECT_EQ(sent.method, c.method);
    // The path is compared as it was sent, still encoded, so a decoded or doubly encoded id would
    // fail.
    EXPECT_EQ(sent.path, c.path);
    EXPECT_EQ(sent.rawQuery, c.query);
    // A case without a body expects an empty one. This differs from acknowledge and resolve, which
    // send "{}".
    EXPECT_EQ(sent.body, c.body.value_or(""));
  }
}

TEST(DioFleetAlertRepository, IdsThatAreNoPathSegmentSendNothing) {
  // Encoding does not change "." or "..", and an empty id would leave the path ending in its
  // slash, so these ids cannot stand as a segment. The table holds the operations that take an id.
  const std::vector<std::pair<const char*, AlertOperation>> operations = {
      {"get", [](auto& r) { return maybeEntryText(r.getAlert("..")); }},
      {"acknowledge", [](auto& r) { return entryText(r.acknowledge("..")); }},
      {"resolve", [](auto& r) { return entryText(r.resolve("")); }},
      {"update", [](auto& r) { return ruleText(r.updateRule("..", dioDraft())); }},
      {"enable", [](auto& r) { return ruleText(r.setRuleEnabled(".", true)); }},
      {"delete", [](auto& r) { return doneText(r.deleteRule("..")); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    AlertRepositoryRig rig;
    const DioFleetAlertRepository repository = rig.repository();
    // Created outside the check on purpose: the exception has to come when the task is run. If the
    // call itself threw, it would escape EXPECT_THROW and fail the test.
    fw::Task<std::string> task = operation(repository);
    EXPECT_THROW(rig.run(std::move(task)), std::invalid_argument);
    // The id is refused before the request goes out, not after an answer from the server.
    EXPECT_TRUE(rig.server.requests().empty());
  }
}

TEST(DioFleetAlertRepository, FailuresCarryTheServersMessage) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    std::optional<std::string> message;
  };
  // The text in message comes first, and error is used when message is missing or empty. A message
  // of another type gives no text at all, and neither does an empty body. The last case shows that
  // a 404 is still a failure here, whereas getAlert turns it into a missing alert.
  const std::vector<Case> cases = {
      {"message", 403, R"({"message": "Not allowed", "error": "forbidden"})", "Not allowed"},
      {"error alone", 409, R"({"error": "conflict"})", "conflict"},
      {"an empty message gives the error", 400, R"({"message": "", "error": "bad"})", "bad"},
      {"a message that is no text", 422, R"({"message": 5})", std::nullopt},
      {"no body", 500, "", std::nullopt},
      {"a 404 outside getAlert", 404, R"({"message": "No such rule"})", "No such rule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlertRepositoryRig rig;
    rig.server.on("PATCH", "/api/v1/fleet-alert-rules/r1", LoopbackReply::json(c.status, c.body));
    const DioFleetAlertRepository repository = rig.repository();
    try {
      rig.run(repository.setRuleEnabled("r1", true));
      // Without this line a call that succeeds would pass unnoticed, as the checks stand in the
      // catch block. An exception of another type is not caught and fails the test as well.
      ADD_FAILURE() << "no failure";
    } catch (const app::AlertFailure& failure) {
      EXPECT_EQ(failure.message(), c.message);
    }
  }
  AlertRepositoryRig offline;
  // With no connection there is no answer to read, so the failure has no message. It is still an
  // AlertFailure and not an empty result, even for getAlert: not being reached does not mean that
  // the alert is missing.
  offline.goOffline();
  const DioFleetAlertRepository repository = offline.repository();
  try {
    offline.run(repository.getAlert("a1"));
    ADD_FAILURE() << "no failure";
  } catch (const app::AlertFailure& failure) {
    EXPECT_EQ(failure.message(), std::nullopt);
  }
}
