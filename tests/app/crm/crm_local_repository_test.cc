// The local-first repository of customer relations over a real encrypted store and a
// scripted loopback server: where each read goes for every state of the store and the
// network, what a write queues, how queued activities fold into leads and clients, and
// the mended behaviours (one idempotency key per create, other organisations, tombstones,
// a contact update seen at once).
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <map>
#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/session/session_storage_provider.h"
#include "data/crm/crm_failure.h"
#include "data/crm/crm_providers.h"
#include "data/crm/local_crm_repository.h"
#include "data/me/me_provider.h"
#include "data/sync/outbox_entry.h"

using namespace shared_data;

namespace crmtest {

// A fixed clock lets a test compare a local time stamp exactly: a lead queued under it has the
// createdAt 2027-01-10T12:00:00.000Z.
constexpr std::int64_t kLocalNow = 1'799'582'400'000;  // 2027-01-10T12:00:00Z

// The repository as the provider builds it while the store is open, over a rig whose
// network is up or down.
struct CrmRig {
  // Settles only the network and the store. The repository waits for the first repo() call, so a
  // test can still set rest, mark scopes ready and put rows in between.
  explicit CrmRig(bool offline = false) {
    if (offline) data.goOffline();
    data.withStore();
  }

  app::LocalCrmRepository& repo() {
    // Built once and then kept, so a value given to rest after the first call has no effect.
    if (!local) {
      std::shared_ptr<app::LocalStore> store = data.openStore();
      std::shared_ptr<app::KavriApi> api = rest ? rest : data.container().read(app::apiProvider);
      const app::CrmClock clock = [] { return kLocalNow; };
      // The local repository and the remote one inside it share one client and one clock. The
      // user's id is handed over as a function that reads me through this, so a later change of me
      // is seen, and the rig must stay where it was built.
      local = std::make_shared<app::LocalCrmRepository>(store, api, std::make_shared<app::DioCrmRepository>(api, clock),
                                                        clock, [this] { return me; });
    }
    return *local;
  }
  template <class T>
  T run(fw::Task<T> task) {
    return data.run(std::move(task));
  }
  std::size_t crmRequests() const { return data.requestsUnder("/api/v1/crm"); }
  // Ordered by seq, so index 0 is the entry queued first; the tests rely on that when they check
  // entries by position.
  std::vector<app::OutboxEntry> outbox() {
    return data.onStore([](fw::Connection& c) {
      std::vector<app::OutboxEntry> entries;
      for (const auto& row : c.query("SELECT * FROM outbox ORDER BY seq"))
        entries.push_back(app::OutboxEntry::fromRow(row));
      return entries;
    });
  }
  // Puts a row as if it had come from the server, in contrast to putQueued, whose rows count as
  // written here and not yet accepted.
  void put(const std::string& scope, Json row) { data.putServerRow(scope, std::move(row)); }
  // With deleted set, the row is written as a tombstone: its id is known locally, but the record
  // is no longer live.
  void putQueued(const std::string& scope, const Json& row, bool deleted = false) {
    data.onStore([scope, row, deleted](fw::Connection& c) {
      app::RowTables::putLocalRow(c, scope, row.value("id", ""), row, deleted);
    });
  }
  // Reads the table itself, past the repository, so the order is the table's. The leads test shows
  // both: the table yields l1,l2, where the repository lists l2,l1.
  std::vector<std::string> scopeIds(const std::string& scope) {
    return data.onStore([scope](fw::Connection& c) {
      std::vector<std::string> ids;
      for (const auto& row : app::RowTables::localRows(c, scope)) ids.push_back(row.id);
      return ids;
    });
  }

  // Declared first and so destroyed last: the client and the repository below go before the rig
  // whose store and server they use.
  DataRig data;
  // The signed-in user's id as the repository sees it; nullopt means that it is not known yet.
  std::optional<std::string> me;
  // A client of the test's own, for instance with a shorter timeout. While it is null, repo()
  // takes the one from the container.
  std::shared_ptr<app::KavriApi> rest;
  std::shared_ptr<app::LocalCrmRepository> local;
};

}  // namespace crmtest

namespace {

using crmtest::CrmRig;
using crmtest::kLocalNow;

// Every id is followed by a comma, the last one too, so two leads give "l2,l1," and an empty list
// gives "". An expected text therefore fixes the ids, their number and their order at once.
template <class T>
std::string idList(const std::vector<T>& items) {
  std::string ids;
  for (const auto& item : items) ids += item.id + ",";
  return ids;
}

// "transport" for a failure of the connection, else what it is.
std::string failureKind(const std::exception_ptr& failure) {
  // Throwing the failure again is how its type is found. The general catch has to stay last, since
  // placed earlier it would take the failures derived from std::exception before their own
  // branches.
  try {
    std::rethrow_exception(failure);
  } catch (const fw::HttpException& e) {
    // The prefix keeps the two failure types apart: a 403 reads "http 403" from here and "api 403"
    // from an ApiFailure. An HttpException that is neither a connection failure nor has a status
    // reads "http 0".
    return app::isConnectivityError(e) ? "transport" : "http " + std::to_string(e.statusCode().value_or(0));
  } catch (const app::ApiFailure& e) {
    return e.statusCode() ? "api " + std::to_string(*e.statusCode()) : "transport";
  } catch (const app::CrmFailure& e) {
    return "crm '" + e.message() + "'";
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Turns a result or a failure into one text, so a table of cases can expect either in the same
// column. Callers spell out T because it can't be deduced from a lambda passed as the
// std::function. The task is created by the caller before the try is entered; only what is thrown
// while it runs or is shown becomes text.
template <class T>
std::string outcome(CrmRig& rig, fw::Task<T> task, std::function<std::string(const T&)> show) {
  try {
    return show(rig.run(std::move(task)));
  } catch (...) {
    return failureKind(std::current_exception());
  }
}

Json activityRow(const std::string& id, const std::string& occurredAt, Json extra = Json::object()) {
  Json row{{"id", id}, {"kind", "call"}, {"occurredAt", occurredAt}, {"version", 1}};
  // Fields in extra replace the defaults of the same name, so {"kind", "task"} turns the usual
  // call into a task, and other fields are added.
  row.update(extra);
  return row;
}

}  // namespace

// Each case fixes three things together: what the caller gets, how many requests reached the
// server, and what the table holds afterwards. The last shows whether an answer was cached.
TEST(LocalCrmRepository, LeadsReadLocalFirst) {
  struct Case {
    const char* name;
    bool offline;
    bool ready;
    bool rows;
    std::optional<std::string> orgId;
    std::string shown;
    std::size_t requests;
    std::string storedAfter;
  };
  // l2 is named "a" and l1 "b", so "l2,l1," is the order by name. Rows of a scope that is not
  // ready are still shown when the network is down, but with no rows the connection failure is
  // passed on instead of an empty list. An answer for another organisation must not enter the
  // table, which belongs to kOrg.
  const std::vector<Case> cases = {
      {"ready: the store alone", false, true, true, std::nullopt, "l2,l1,", 0, "l1,l2,"},
      {"not ready: the server, cached", false, false, false, kOrg, "s1,", 1, "s1,"},
      {"not ready, offline, rows", true, false, true, std::nullopt, "l2,l1,", 0, "l1,l2,"},
      {"not ready, offline, nothing", true, false, false, std::nullopt, "transport", 0, ""},
      {"another organisation: the server, nothing cached", false, true, true, std::string("org-2"), "s1,", 1, "l1,l2,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrmRig rig(c.offline);
    // The route is set for every case, so an unwanted request would succeed and show up both as s1
    // and in the count.
    rig.data.server.on("GET", "/api/v1/crm/leads", LoopbackReply::json(200, R"({"leads": [{"id": "s1"}]})"));
    if (c.ready) rig.data.markReady("crmLeads");
    if (c.rows) {
      rig.put("crmLeads", Json{{"id", "l1"}, {"name", "b"}, {"version", 1}});
      rig.put("crmLeads", Json{{"id", "l2"}, {"name", "a"}, {"version", 1}});
    }
    EXPECT_EQ(outcome<std::vector<app::CrmLead>>(rig, rig.repo().leads(c.orgId, std::nullopt, std::nullopt),
                                                 idList<app::CrmLead>),
              c.shown);
    EXPECT_EQ(rig.crmRequests(), c.requests);
    std::string stored;
    for (const auto& id : rig.scopeIds("crmLeads")) stored += id + ",";
    EXPECT_EQ(stored, c.storedAfter);
    // Guards front(), as a case without requests leaves nothing to look at.
    if (c.requests) {
      EXPECT_EQ(rig.data.server.requests().front().queryValue("orgId"), c.orgId.value_or(kOrg));
    }
  }
}

TEST(LocalCrmRepository, ActivitiesAndFollowUps) {
  struct Case {
    const char* name;
    bool offline;
    bool ready;
    bool namedMe;
    std::optional<std::string> me;
    std::string shown;
    std::size_t requests;
  };
  // Only a2 mentions u1, so it alone remains when the id is known. Without the id the table can't
  // tell which activities are the user's: online the server is asked even though the scope is
  // ready, and offline the answer is empty and not all three rows, which would show other people's
  // activities as one's own.
  const std::vector<Case> cases = {
      {"ready: local, newest first", false, true, false, std::nullopt, "a3,a2,a1,", 0},
      {"named me, id known", false, true, true, std::string("u1"), "a2,", 0},
      {"named me without an id: the server even when ready", false, true, true, std::nullopt, "s1,", 1},
      {"named me without an id, offline: nothing of mine", true, true, true, std::nullopt, "", 0},
      {"not ready, offline, rows", true, false, false, std::nullopt, "a3,a2,a1,", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrmRig rig(c.offline);
    rig.me = c.me;
    rig.data.server.on("GET", "/api/v1/crm/activities",
                       LoopbackReply::json(200, R"({"activities": [{"id": "s1"}], "total": 9})"));
    if (c.ready) rig.data.markReady("crmActivities");
    rig.put("crmActivities", activityRow("a1", "2027-01-01T00:00:00.000Z"));
    rig.put("crmActivities", activityRow("a2", "2027-01-02T00:00:00.000Z",
                                         Json{{"mentions", Json::parse(R"([{"userId": "u1", "name": "Me"}])")}}));
    rig.put("crmActivities", activityRow("a3", "2027-01-03T00:00:00.000Z"));
    EXPECT_EQ(outcome<std::vector<app::CrmActivity>>(rig, rig.repo().activities(200, std::nullopt, c.namedMe),
                                                     idList<app::CrmActivity>),
              c.shown);
    EXPECT_EQ(rig.crmRequests(), c.requests);
  }

  // Offline, not ready and with an empty table: the failure is passed on, so a caller can tell
  // "nothing known" from "no activities".
  CrmRig empty(true);
  EXPECT_EQ(outcome<std::vector<app::CrmActivity>>(empty, empty.repo().activities(200), idList<app::CrmActivity>),
            "transport");

  // Ready: every open follow-up of the store, of any kind and any user, without a request.
  CrmRig counted;
  counted.data.markReady("crmActivities");
  // f1 and f2 count although one is a task and the other mentions nobody. "done" drops out because
  // of its doneAt and "plain" because it has no dueAt, which leaves 2.
  counted.put("crmActivities", activityRow("f1", "1", Json{{"dueAt", "2027-01-01"}, {"kind", "task"}}));
  counted.put("crmActivities", activityRow("f2", "2", Json{{"dueAt", "2027-01-02"}, {"mentions", Json::array()}}));
  counted.put("crmActivities", activityRow("done", "3", Json{{"dueAt", "2027-01-02"}, {"doneAt", "2027-01-03"}}));
  counted.put("crmActivities", activityRow("plain", "4"));
  // The ready store answers with its own count even when asked for org-2.
  EXPECT_EQ(counted.run(counted.repo().openFollowUpCount("org-2")), 2);
  EXPECT_EQ(counted.crmRequests(), 0u);

  // Here the scope is not marked ready, so the rows are only a fallback after a failed connection,
  // and that fallback holds for the store's own organisation alone.
  CrmRig away(true);
  away.put("crmActivities", activityRow("f1", "1", Json{{"dueAt", "2027-01-01"}}));
  EXPECT_EQ(away.run(away.repo().openFollowUpCount(kOrg)), 1) << "the store's own organisation, offline";
  EXPECT_EQ(outcome<std::int64_t>(away, away.repo().openFollowUpCount("org-2"),
                                  [](const std::int64_t& n) { return std::to_string(n); }),
            "transport")
      << "another organisation has no offline answer";
}

// A client list is put together from two scopes, customers and crmActivities, and only when both
// are ready can it be answered without the server.
TEST(LocalCrmRepository, ClientsReadLocalFirst) {
  struct Case {
    const char* name;
    bool offline;
    bool composable;
    bool rows;
    std::string orgId;
    std::string shown;
    std::size_t requests;
  };
  // c2 comes first because it was never called; by name, "Called" would precede "Never". The empty
  // organisation gives an empty list with no request even though rows exist. Unlike leads, a
  // client list from the server leaves the table as it was, so the two customers are still there
  // after the s1 answer.
  const std::vector<Case> cases = {
      {"empty organisation", false, true, true, "", "", 0},
      {"another organisation", false, true, true, "org-2", "s1,", 1},
      {"composable", false, true, true, kOrg, "c2,c1,", 0},
      {"not composable: the server, not cached", false, false, true, kOrg, "s1,", 1},
      {"offline with rows", true, false, true, kOrg, "c2,c1,", 0},
      {"offline without rows", true, false, false, kOrg, "transport", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrmRig rig(c.offline);
    rig.data.server.on("GET", "/api/v1/crm/clients", LoopbackReply::json(200, R"({"clients": [{"id": "s1"}]})"));
    if (c.composable) {
      rig.data.markReady("customers");
      rig.data.markReady("crmActivities");
    }
    if (c.rows) {
      rig.put("customers", Json{{"id", "c1"}, {"name", "Called"}, {"version", 1}});
      rig.put("customers", Json{{"id", "c2"}, {"name", "Never"}, {"version", 1}});
      rig.put("crmActivities", activityRow("a1", "2027-01-01T00:00:00.000Z", Json{{"customerId", "c1"}}));
    }
    EXPECT_EQ(
        outcome<std::vector<app::CrmClient>>(rig, rig.repo().clients(c.orgId, std::nullopt), idList<app::CrmClient>),
        c.shown);
    EXPECT_EQ(rig.crmRequests(), c.requests);
    if (c.rows) {
      EXPECT_EQ(rig.scopeIds("customers").size(), 2u) << "nothing of the server's cached";
    }
  }
}

TEST(LocalCrmRepository, RecordsOfflineWithAndWithoutTheirRow) {
  CrmRig rig(true);
  rig.data.markReady("crmLeads");
  rig.data.markReady("crmActivities");
  // The lead names customer c1, so its log takes in a1 through the leadId and a2 through the
  // customerId. Newest first, that reads a2,a1.
  rig.put("crmLeads", Json{{"id", "l1"}, {"name", "Held"}, {"customerId", "c1"}, {"version", 2}});
  rig.put("crmActivities", activityRow("a1", "2027-01-01T00:00:00.000Z", Json{{"leadId", "l1"}}));
  rig.put("crmActivities", activityRow("a2", "2027-01-02T00:00:00.000Z", Json{{"customerId", "c1"}}));
  // Belongs to a lead that has no row. Its record is then made of the id and the default values,
  // still with the activities that name it.
  rig.put("crmActivities", activityRow("a3", "2027-01-03T00:00:00.000Z", Json{{"leadId", "gone"}}));
  // The stored callCount of 40 must not come through: the record counts the local activities anew.
  // Only a2 names c1 itself; a1 reaches the client merely by way of the lead and is not counted,
  // so the result is 1.
  rig.put("customers", Json{{"id", "c1"}, {"name", "Client"}, {"callCount", 40}, {"version", 1}});

  const app::CrmLeadRecord held = rig.run(rig.repo().leadRecord("l1"));
  EXPECT_EQ(held.lead.name, "Held");
  EXPECT_EQ(idList(held.log), "a2,a1,");
  const app::CrmLeadRecord missing = rig.run(rig.repo().leadRecord("gone"));
  EXPECT_EQ(missing.lead.id, "gone");
  EXPECT_EQ(missing.lead.name, "");
  EXPECT_EQ(missing.lead.status, "new");
  EXPECT_EQ(missing.lead.source, "other");
  EXPECT_EQ(idList(missing.log), "a3,");

  const app::CrmClientRecord client = rig.run(rig.repo().clientRecord("c1"));
  EXPECT_FALSE(client.online);
  EXPECT_TRUE(client.changes.empty());
  EXPECT_EQ(client.client.callCount, 1) << "from the local activities";
  EXPECT_EQ(client.client.lastCallAt, "2027-01-02T00:00:00.000Z");
  // No value rather than 0: a count from a scope that is not ready would look like a client
  // without orders.
  EXPECT_EQ(client.client.orderCount, std::nullopt) << "orders not synchronised";
  // A client with neither a row nor activities still gives a record with its id and a count of 0,
  // where a list without rows would fail.
  const app::CrmClientRecord unknown = rig.run(rig.repo().clientRecord("c9"));
  EXPECT_EQ(unknown.client.id, "c9");
  EXPECT_EQ(unknown.client.callCount, 0);
  EXPECT_FALSE(unknown.online);
  EXPECT_EQ(rig.crmRequests(), 0u);
}

TEST(LocalCrmRepository, OfflineCreatesAreQueuedAndTakeTheServersIdLater) {
  CrmRig rig;
  rig.data.markReady("crmLeads");
  rig.data.markReady("crmActivities");
  // The first POST loses its connection, which sends the create to the queue; the second, made by
  // the sync, is accepted under the server's own id.
  rig.data.server.on(
      "POST", "/api/v1/crm/leads",
      testsupport::LoopbackServer::sequence(
          {LoopbackReply::dropped(), LoopbackReply::json(201, R"({"lead": {"id": "srv-1", "name": "Béton",
                                                                   "status": "new", "version": 1}})")}));
  const Json fields{{"name", "Béton"}, {"phone", "0550"}};
  const app::CrmLead queued = rig.run(rig.repo().createLead(fields));
  // An id of this length can't be the server's "srv-1": it was made on this side, so the lead can
  // be listed before any answer exists.
  EXPECT_EQ(queued.id.size(), 36u);
  EXPECT_EQ(queued.status, "new");
  EXPECT_EQ(queued.source, "other");
  EXPECT_EQ(queued.version, 1);
  EXPECT_EQ(queued.createdAt, "2027-01-10T12:00:00.000Z");
  EXPECT_EQ(idList(rig.run(rig.repo().leads(std::nullopt, std::nullopt, std::nullopt))), queued.id + ",");

  // Sends the queue. posts[0] is the direct attempt of createLead and posts[1] the repeat from the
  // outbox.
  fw::runSync(rig.data.engine->sync(true));
  const auto posts = rig.data.requestsTo("POST", "/api/v1/crm/leads");
  ASSERT_GE(posts.size(), 2u);
  // The status, source, version and local id which the queued lead was given are for the local row
  // and must not travel to the server.
  EXPECT_EQ(posts[1].body, fields.dump()) << "the caller's fields only";
  EXPECT_EQ(rig.outbox().size(), 0u);
  // The local id gives way to srv-1 in place. A row left under the old id would show the lead
  // twice.
  EXPECT_EQ(idList(rig.run(rig.repo().leads(std::nullopt, std::nullopt, std::nullopt))), "srv-1,");
}

TEST(LocalCrmRepository, OfflineActivitiesFoldIntoLeadsAndClients) {
  CrmRig rig(true);
  rig.data.markReady("crmLeads");
  rig.data.markReady("crmActivities");
  rig.data.markReady("customers");
  // Starting values for the fold, chosen so that each field has to move: one queued activity is
  // later than lastActivityAt, and one falls due before openFollowUpAt.
  rig.put("crmLeads", Json{{"id", "l1"},
                           {"name", "Lead"},
                           {"activityCount", 4},
                           {"version", 1},
                           {"lastActivityAt", "2027-01-05T00:00:00.000Z"},
                           {"openFollowUpAt", "2027-01-20T00:00:00.000Z"}});
  rig.put("customers", Json{{"id", "c1"}, {"name", "Client"}, {"version", 1}});

  app::CrmActivityDraft later;
  later.customerId = "c1";
  later.leadId = std::string("l1");
  later.kind = "whatsapp";
  later.summary = "Later";
  // Written without milliseconds on purpose. Compared as text, "10:00:00Z" and "10:00:00.000Z"
  // differ although they are the same moment, so the repository has to bring them to one form
  // before storing.
  later.occurredAt = "2027-01-08T10:00:00Z";
  later.saveContactPhone = true;
  later.loggedByName = std::string("Amina");
  // Copies the customer and the lead, then becomes an earlier task that falls due on 12 January.
  // It is logged second but happened first, so order of logging and order of time disagree.
  app::CrmActivityDraft followUp = later;
  followUp.kind = "task";
  followUp.summary = "Call back";
  followUp.occurredAt = "2027-01-03T10:00:00.000Z";
  followUp.dueAt = std::string("2027-01-12T09:00:00.000Z");
  const app::CrmActivity first = rig.run(rig.repo().logActivity(later));
  EXPECT_EQ(first.occurredAt, "2027-01-08T10:00:00.000Z") << "in the one form the orderings compare";
  EXPECT_EQ(first.loggedByName, "Amina");
  rig.run(rig.repo().logActivity(followUp));

  const auto entries = rig.outbox();
  ASSERT_EQ(entries.size(), 2u);
  // The wish to save the phone number is an instruction to the server. It has to be in the queued
  // body, but it is no part of the activity and stays out of the stored row.
  EXPECT_NE(entries[0].body.value_or("").find(R"("saveContactPhone":true)"), std::string::npos);
  const auto row = rig.data.row("crmActivities", first.id);
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->data.contains("saveContactPhone"));
  EXPECT_EQ(row->data.value("organizationId", ""), kOrg);

  const auto leads = rig.run(rig.repo().leads(std::nullopt, std::nullopt, std::nullopt));
  ASSERT_EQ(leads.size(), 1u);
  // The latest of 5, 8 and 3 January is the 8th, the earliest due date of 20 and 12 January is the
  // 12th, and the count is the 4 of the row plus 2 queued.
  EXPECT_EQ(leads[0].lastActivityAt, "2027-01-08T10:00:00.000Z");
  EXPECT_EQ(leads[0].openFollowUpAt, "2027-01-12T09:00:00.000Z");
  EXPECT_EQ(leads[0].activityCount, 6);

  const auto clients = rig.run(rig.repo().clients(kOrg, std::nullopt));
  ASSERT_EQ(clients.size(), 1u);
  // The task counts as well as the message, hence 2. The last kind is "whatsapp" because the 8th
  // is later than the 3rd, though the task was logged after it.
  EXPECT_EQ(clients[0].callCount, 2);
  EXPECT_EQ(clients[0].lastCallAt, "2027-01-08T10:00:00.000Z");
  EXPECT_EQ(clients[0].lastKind, "whatsapp");
  EXPECT_EQ(clients[0].nextFollowUpAt, "2027-01-12T09:00:00.000Z");
}

TEST(LocalCrmRepository, QueuedActivitiesJoinTheServersLogOnce) {
  CrmRig rig;
  rig.data.markReady("crmLeads");
  rig.data.markReady("crmActivities");
  // Of the two queued activities the server already knows one in each answer: q1 in the lead's, q2
  // in the client's. The join has to go by id, or the known one would appear twice.
  rig.putQueued("crmActivities",
                activityRow("q1", "2027-01-09T00:00:00.000Z", Json{{"leadId", "l1"}, {"customerId", "c1"}}));
  rig.putQueued("crmActivities",
                activityRow("q2", "2027-01-07T00:00:00.000Z", Json{{"leadId", "l1"}, {"customerId", "c1"}}));
  // The records are fetched from the server although both scopes are ready; the local queue is
  // added on top of the answer.
  rig.data.server.on("GET", "/api/v1/crm/leads/l1",
                     LoopbackReply::json(200, R"({"lead": {"id": "l1", "activityCount": 1, "version": 3},
                                                 "activities": [{"id": "q1", "occurredAt": "2027-01-09T00:00:00.000Z"},
                                                                {"id": "s1", "occurredAt": "2027-01-08T00:00:00.000Z"}]})"));
  rig.data.server.on("GET", "/api/v1/crm/clients/c1",
                     LoopbackReply::json(200, R"({"client": {"id": "c1", "orderCount": 3},
                                                 "activities": [{"id": "q2", "customerId": "c1",
                                                                 "occurredAt": "2027-01-07T00:00:00.000Z"}]})"));
  const app::CrmLeadRecord lead = rig.run(rig.repo().leadRecord("l1"));
  EXPECT_EQ(idList(lead.log), "q1,s1,q2,");
  // The server counted 1 and q1 is in its log already, so only q2 adds to it: 1 + 1 = 2.
  EXPECT_EQ(lead.lead.activityCount, 2) << "only q2 was missing";
  const auto cached = rig.data.row("crmLeads", "l1");
  ASSERT_TRUE(cached);
  // The lead of the answer is written to the table, which had no row for l1 before.
  EXPECT_EQ(cached->data.value("version", 0), 3);

  const app::CrmClientRecord client = rig.run(rig.repo().clientRecord("c1"));
  EXPECT_TRUE(client.online);
  // The server sent q2 alone. q1 joins from the queue and goes first, being two days newer, and
  // the call count is taken from the joined log.
  EXPECT_EQ(idList(client.log), "q1,q2,");
  EXPECT_EQ(client.client.callCount, 2);
  EXPECT_EQ(client.client.orderCount, 3) << "the server's order count kept";

  // Two conversations at one time: the first in log order is the last call.
  app::CrmClient plain;
  // z is the newest but a stage change is no conversation, so it neither counts nor becomes the
  // last call. x and y share one time, and a comparison that let an equal time win would give
  // "email" here. The 7 is handed in as the order count.
  const app::CrmClient folded = plain.withLog(
      {app::CrmActivity::fromJson(activityRow("x", "2027-01-01T00:00:00.000Z", Json{{"kind", "visit"}})),
       app::CrmActivity::fromJson(activityRow("y", "2027-01-01T00:00:00.000Z", Json{{"kind", "email"}})),
       app::CrmActivity::fromJson(activityRow("z", "2027-02-01T00:00:00.000Z", Json{{"kind", "stage_change"}}))},
      7);
  EXPECT_EQ(folded.lastKind, "visit");
  EXPECT_EQ(folded.callCount, 2);
  EXPECT_EQ(folded.orderCount, 7);

  // The stored count of 50 holds until the orders are ready. Counting a scope that is only partly
  // there could give too low a number; once it is ready, o1 and o2 give 2.
  CrmRig ordered(true);
  ordered.data.markReady("customers");
  ordered.data.markReady("crmActivities");
  ordered.put("customers", Json{{"id", "c1"}, {"name", "A"}, {"orderCount", 50}, {"version", 1}});
  ordered.put("concreteOrders", Json{{"id", "o1"}, {"customerId", "c1"}, {"version", 1}});
  ordered.put("concreteOrders", Json{{"id", "o2"}, {"customerId", "c1"}, {"version", 1}});
  EXPECT_EQ(ordered.run(ordered.repo().clients(kOrg, std::nullopt))[0].orderCount, 50) << "orders not ready";
  ordered.data.markReady("concreteOrders");
  EXPECT_EQ(ordered.run(ordered.repo().clients(kOrg, std::nullopt))[0].orderCount, 2);
}

// The hard case for a queue: the server stored the lead, but the caller never learned of it. The
// repeat must be recognisable as the same create, or the lead exists twice.
TEST(LocalCrmRepository, ACreateWhoseAnswerWasLostIsStoredOnce) {
  CrmRig rig;
  rig.data.markReady("crmLeads");
  std::map<std::string, Json> stored;
  std::vector<std::string> keys;
  rig.data.server.on("POST", "/api/v1/crm/leads", [&](const RecordedRequest& request) {
    const std::string key = request.header("Idempotency-Key").value_or("");
    keys.push_back(key);
    // A known key gets the record stored the first time, with nothing new created. A repeat under
    // a fresh key would make a second record instead.
    if (stored.count(key)) return LoopbackReply::json(200, Json{{"lead", stored[key]}}.dump());
    // The right side of an assignment is evaluated first since C++17, so size() is still 0 here
    // and the first record becomes srv-1, the id expected at the end.
    stored[key] = Json{{"id", "srv-" + std::to_string(stored.size() + 1)}, {"name", "Once"}, {"version", 1}};
    return LoopbackReply::stalled();
  });
  // The repository's own client gives up on an answer after 300 ms.
  fw::BaseOptions options = app::KavriApi::defaultOptions(rig.data.server.baseUrl());
  options.receiveTimeout = std::chrono::milliseconds(300);
  // Has to be set before the first repo() call, which is when the client is taken up.
  rig.rest = std::make_shared<app::KavriApi>(*rig.data.container().read(app::sessionStorageProvider), options);

  const app::CrmLead queued = rig.run(rig.repo().createLead(Json{{"name", "Once"}}));
  EXPECT_EQ(queued.version, 1) << "answered from the queue";
  fw::runSync(rig.data.engine->sync(true));
  // One key from the direct attempt and one from the sync. Both must be the same, so the key is
  // made once for the create and kept with the queued entry.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_FALSE(keys[0].empty());
  EXPECT_EQ(keys[0], keys[1]);
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_EQ(idList(rig.run(rig.repo().leads(std::nullopt, std::nullopt, std::nullopt))), "srv-1,");
}

// An update is queued offline only when there is a live row to apply it to. Without one there is
// nothing to show the user as changed, so the connection failure is passed on.
TEST(LocalCrmRepository, UpdatesQueueOnlyForLiveRows) {
  CrmRig rig(true);
  rig.data.markReady("crmLeads");
  rig.data.markReady("customers");
  rig.put("crmLeads", Json{{"id", "live"}, {"name", "L"}, {"version", 4}});
  // The id is in the table, but as a tombstone. Finding a row by id is therefore not enough; an
  // update queued here would be for a deleted lead.
  rig.putQueued("crmLeads", Json{{"id", "tomb"}, {"name", "T"}}, true);
  rig.put("customers", Json{{"id", "c1"}, {"name", "C"}, {"version", 2}});

  const app::CrmLead updated = rig.run(rig.repo().updateLead("live", Json{{"status", "contacted"}}, 4));
  EXPECT_EQ(updated.status, "contacted");
  EXPECT_EQ(outcome<app::CrmLead>(rig, rig.repo().updateLead("tomb", Json{{"status", "lost"}}, 1),
                                  [](const app::CrmLead& l) { return l.id; }),
            "transport");
  EXPECT_EQ(outcome<app::CrmLead>(rig, rig.repo().updateLead("absent", Json{{"status", "lost"}}, 1),
                                  [](const app::CrmLead& l) { return l.id; }),
            "transport");
  const app::CrmClient client = rig.run(rig.repo().updateClientContact("c1", Json{{"phone", "021"}}));
  EXPECT_EQ(client.phone, "021");

  const auto entries = rig.outbox();
  // Two entries for four calls: the updates of "tomb" and "absent" left nothing behind.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, "/crm/leads/live");
  EXPECT_EQ(entries[0].method, "PATCH");
  EXPECT_EQ(entries[0].body.value_or(""), R"({"status":"contacted"})") << "no expectedVersion in the queued body";
  // The version the caller started from travels beside the body, as the entry's baseVersion.
  EXPECT_EQ(entries[0].baseVersion, 4);
  EXPECT_EQ(entries[1].path, "/crm/clients/c1");
}

// With both scopes ready, clients() reads the table and asks nobody. The answer to the PATCH
// therefore has to be written to the customer's row, or the next list would still show "old".
TEST(LocalCrmRepository, OnlineContactUpdateIsSeenAtOnce) {
  CrmRig rig;
  rig.data.markReady("customers");
  rig.data.markReady("crmActivities");
  rig.put("customers", Json{{"id", "c1"}, {"name", "C"}, {"phone", "old"}, {"version", 2}});
  rig.data.server.on(
      "PATCH", "/api/v1/crm/clients/c1",
      LoopbackReply::json(200, R"({"client": {"id": "c1", "name": "C", "phone": "new", "version": 3}})"));
  EXPECT_EQ(rig.run(rig.repo().updateClientContact("c1", Json{{"phone", "new"}})).phone, "new");
  const auto clients = rig.run(rig.repo().clients(kOrg, std::nullopt));
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0].phone, "new");
  // The server took the change directly, so nothing may be left to send a second time.
  EXPECT_EQ(rig.outbox().size(), 0u);
}

// A server that answers has decided, whatever it says. Only a failed connection may lead to the
// queue; a queued refusal would be shown as done and then refused again at the sync.
TEST(LocalCrmRepository, RefusalsPassOnAndQueueNothing) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::string lead;
    std::string activity;
    std::string update;
  };
  // The same status arrives as an HttpException from the two creates and as an ApiFailure from the
  // update, so callers have to handle both. A 200 without the record is a failure with an empty
  // message for a create, while an update goes through.
  const std::vector<Case> cases = {
      {"403", LoopbackReply::json(403, R"({"message": "No"})"), "http 403", "http 403", "api 403"},
      {"409", LoopbackReply::json(409, R"({"error": "version_conflict"})"), "http 409", "http 409", "api 409"},
      {"an answer without its record", LoopbackReply::json(200, R"({"ok": true})"), "crm ''", "crm ''", "live"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrmRig rig;
    rig.data.markReady("crmLeads");
    rig.data.markReady("crmActivities");
    rig.put("crmLeads", Json{{"id", "live"}, {"name", "L"}, {"version", 1}});
    // One reply for every method and path below crm, so all three calls of a case meet the same
    // answer.
    rig.data.server.on("*", "/api/v1/crm/*", c.reply);
    app::CrmActivityDraft draft;
    draft.kind = "note";
    draft.occurredAt = "2027-01-01T00:00:00.000Z";
    EXPECT_EQ(outcome<app::CrmLead>(rig, rig.repo().createLead(Json{{"name", "x"}}),
                                    [](const app::CrmLead& l) { return l.id; }),
              c.lead);
    EXPECT_EQ(
        outcome<app::CrmActivity>(rig, rig.repo().logActivity(draft), [](const app::CrmActivity& a) { return a.id; }),
        c.activity);
    EXPECT_EQ(outcome<app::CrmLead>(rig, rig.repo().updateLead("live", Json{{"name", "y"}}, 1),
                                    [](const app::CrmLead& l) { return l.id.empty() ? "live" : l.id; }),
              c.update);
    EXPECT_EQ(rig.outbox().size(), 0u);
    // Still just the row put in above: a refused create leaves no lead in the table.
    EXPECT_EQ(rig.scopeIds("crmLeads").size(), 1u);
  }
}

// Without a store the provider gives the plain remote repository, with one the local-first
// repository. The second half follows the user's id from unknown to known with one and the same
// repository object.
TEST(CrmProviders, TheRepositoryFollowsTheStoreAndReadsTheUsersId) {
  DataRig online;
  online.withoutStore();
  EXPECT_TRUE(dynamic_cast<const app::DioCrmRepository*>(online.container().read(app::crmRepositoryProvider).get()));

  DataRig offline;
  offline.withStore();
  // The blanks around the id are deliberate: the provider has to give "u-9", since the mention in
  // the row below is compared with that form.
  offline.server.on("GET", "/api/v1/me", LoopbackReply::json(200, R"({"user": {"id": " u-9 "}, "memberships": []})"));
  offline.server.on("GET", "/api/v1/crm/activities", LoopbackReply::json(200, R"({"activities": [{"id": "srv"}]})"));
  offline.markReady("crmActivities");
  // The server's answer holds "srv" and the table "mine", so the id in the list tells which of the
  // two was read.
  offline.putServerRow("crmActivities",
                       activityRow("mine", "2027-01-01", Json{{"mentions", Json::parse(R"([{"userId": "u-9"}])")}}));
  const auto repository = offline.container().read(app::crmRepositoryProvider);
  ASSERT_TRUE(dynamic_cast<const app::LocalCrmRepository*>(repository.get()));
  EXPECT_EQ(idList(offline.run(repository->activities(200, std::nullopt, true))), "srv,") << "no id yet: the server";
  // Loads the user. Until this has finished the id is unknown, and that is what sent the read
  // above to the server.
  offline.settled(app::meProvider);
  EXPECT_EQ(offline.container().read(app::crmMyIdProvider), "u-9");
  EXPECT_EQ(idList(offline.run(repository->activities(200, std::nullopt, true))), "mine,")
      << "the id read afresh, without a new repository";
}

// The caller gets the server's answer unchanged, while the cached row is completed from it: the
// status becomes "won" and the customer's id is taken from the separate customer object. Without
// that the local list would keep showing the lead as "qualified" and without its client.
TEST(LocalCrmRepository, AConvertedLeadIsCachedAsWon) {
  CrmRig rig;
  rig.data.markReady("crmLeads");
  rig.put("crmLeads", Json{{"id", "l1"}, {"name", "L"}, {"status", "qualified"}, {"version", 2}});
  rig.data.server.on("POST", "/api/v1/crm/leads/l1/convert",
                     LoopbackReply::json(200, R"({"lead": {"id": "l1", "name": "L", "status": "qualified",
                                                 "version": 3}, "customer": {"id": "c7", "name": "New"}})"));
  const app::CrmConversion conversion = rig.run(rig.repo().convertLead("l1", Json{{"expectedVersion", 2}}));
  EXPECT_EQ(conversion.lead.status, "qualified") << "as the server sent it";
  EXPECT_EQ(conversion.client.id, "c7");
  const auto row = rig.data.row("crmLeads", "l1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->data.value("status", ""), "won");
  EXPECT_EQ(row->data.value("customerId", ""), "c7");
  // The row counts as the server's, not as a local change waiting to be sent.
  EXPECT_EQ(row->origin, "server");

  // A conversion also creates a customer, whose id comes from the server, so offline it fails at
  // once and leaves no entry in the outbox.
  CrmRig away(true);
  away.data.markReady("crmLeads");
  EXPECT_EQ(outcome<app::CrmConversion>(away, away.repo().convertLead("l1", Json::object()),
                                        [](const app::CrmConversion& c) { return c.lead.id; }),
            "transport")
      << "no offline path";
  EXPECT_EQ(away.outbox().size(), 0u);
}
