// The real sync engine and the office's draft queue in a child process against a loopback
// backend, with writes waiting to go (changes of vehicles, the customer-relations leads
// and activities, the chat's texts, the office's purchase orders), killed with SIGKILL
// after a seeded random number of the store's statements, somewhere in its pushes, its
// pulls and its flush of the drafts. After each kill the store opens and passes its
// integrity check, no queued write is lost or doubled, and the cursor is never ahead of
// the rows it covers; a second child then finishes, and the server has stored each write
// once, under the key it was first queued with.
#include <async/run_sync.h>
#include <db/connection.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <support/loopback_server.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/local/row_tables.h"
#include "data/sync/local_writer.h"
#include "data/sync/outbox_table.h"
#include "sync_kill_store.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

constexpr int kWrites = 6;
constexpr int kSnapshotDrivers = 120;

std::string vehicleId(int i) { return "v" + std::to_string(i); }
std::string driverId(int i) { return "d" + std::to_string(i); }

// The creates queued beside the vehicles' changes: each its key (the client id of its
// row), the path it is posted to and, for the outbox, its scope and body; the office's
// are drafts of its own queue.
struct QueuedCreate {
  std::string key;
  std::string path;
  std::string scope;  // empty: an office draft
  Json body;
};

const std::vector<QueuedCreate>& queuedCreates() {
  static const std::vector<QueuedCreate> creates = {
      {"lead-0", "/crm/leads", "crmLeads", {{"name", "Atlas BTP"}}},
      {"lead-1", "/crm/leads", "crmLeads", {{"name", "Sud Béton"}}},
      {"activity-0", "/crm/activities", "crmActivities", {{"type", "call"}, {"subject", "Prices"}}},
      {"chat-0", "/conversations/c1/messages", "chatSends", {{"body", "On my way"}, {"idempotencyKey", "chat-0"}}},
      {"chat-1", "/conversations/c1/messages", "chatSends", {{"body", "Arrived"}, {"idempotencyKey", "chat-1"}}},
      {"order-0", "/purchasing/orders", "", {{"supplierId", "s1"}}},
      {"order-1", "/purchasing/orders", "", {{"supplierId", "s2"}}},
  };
  return creates;
}

// The backend: applies each idempotency key once (a key sent again gets the same answer
// without a second application), stores each create under a server id once per key, and
// serves one snapshot at cursor 7 and one page of changes to cursor 8.
class KillBackend {
 public:
  KillBackend() {
    for (const std::string& path :
         {"/crm/leads", "/crm/activities", "/conversations/c1/messages", "/purchasing/orders"})
      server.on("POST", "/api/v1" + path, [this, path](const RecordedRequest& r) {
        const std::string key = r.header("Idempotency-Key").value_or("");
        auto [stored, fresh] = createdByKey.try_emplace(key, "srv-" + std::to_string(createdByKey.size() + 1));
        if (fresh) storedOn[path].push_back(key);
        return LoopbackReply::json(201, Json{{"id", stored->second}, {"version", 1}}.dump());
      });
    server.on("PATCH", "/api/v1/vehicles/*", [this](const RecordedRequest& r) {
      const std::string row = r.path.substr(std::string("/api/v1/vehicles/").size());
      const std::string key = r.header("Idempotency-Key").value_or("");
      if (applied.insert(key).second) keysByRow[row].insert(key);
      return LoopbackReply::json(200, Json{{"id", row}, {"version", 2}}.dump());
    });
    Json drivers = Json::array();
    for (int i = 0; i < kSnapshotDrivers; ++i) drivers.push_back(Json{{"id", driverId(i)}, {"version", 1}});
    Json vehicles = Json::array();
    for (int i = 0; i < kWrites; ++i) vehicles.push_back(Json{{"id", vehicleId(i)}, {"version", 1}});
    const std::string snapshot = Json{{"cursor", "7"},
                                      {"scopes", {"vehicles", "drivers"}},
                                      {"data", {{"vehicles", vehicles}, {"drivers", drivers}}}}
                                     .dump();
    server.on("GET", "/api/v1/sync/snapshot", LoopbackReply::json(200, snapshot));
    server.on("GET", "/api/v1/sync/changes", [](const RecordedRequest& r) {
      if (r.queryValue("since") == "7")
        return LoopbackReply::json(
            200,
            Json{{"cursor", "8"},
                 {"changes", Json::array({Json{{"scope", "drivers"}, {"row", {{"id", "d-new"}, {"version", 1}}}}})}}
                .dump());
      return LoopbackReply::json(
          200, Json{{"cursor", r.queryValue("since").value_or("8")}, {"changes", Json::array()}}.dump());
    });
  }

  testsupport::LoopbackServer server;
  std::set<std::string> applied;
  std::map<std::string, std::set<std::string>> keysByRow;
  std::map<std::string, std::string> createdByKey;           // key, server id
  std::map<std::string, std::vector<std::string>> storedOn;  // path, the keys stored there in order
};

// The office's drafts as its queue stores them.
std::string officeDrafts() {
  Json drafts = Json::array();
  for (const QueuedCreate& create : queuedCreates())
    if (create.scope.empty())
      drafts.push_back(Json{{"key", create.key},
                            {"kind", "order"},
                            {"path", create.path},
                            {"label", "Draft order"},
                            {"body", create.body},
                            {"createdAt", "2027-01-01T10:00:00Z"},
                            {"matches", Json::array()}});
  return drafts.dump();
}

// A store with the server's vehicles and one queued change of each.
void seedStore(const std::string& dir) {
  auto db = sync_kill::openStore(dir);
  fw::runSync(db->run([](fw::Connection& c) {
    for (int i = 0; i < kWrites; ++i)
      app::RowTables::applyServerRow(c, "vehicles", Json{{"id", vehicleId(i)}, {"version", 1}, {"name", "server"}}, 1);
  }));
  app::LocalWriter writer(*db);
  for (int i = 0; i < kWrites; ++i)
    fw::runSync(writer.update(Json{{"name", "mine " + std::to_string(i)}}, "/vehicles/" + vehicleId(i), vehicleId(i),
                              "vehicles"));
  for (const QueuedCreate& create : queuedCreates()) {
    if (create.scope.empty()) continue;
    Json row = create.body;
    row["id"] = create.key;
    fw::runSync(writer.create(create.body, create.path, std::move(row), create.scope, create.key));
  }
  fw::runSync(db->run([](fw::Connection& c) { app::RowTables::writeMeta(c, sync_kill::kDraftsKey, officeDrafts()); }));
  fw::runSync(db->close());
}

struct ChildEnd {
  bool killed = false;
  int exitCode = -1;
};

void onChildEnd(GPid, gint status, gpointer data) {
  auto* end = static_cast<std::optional<ChildEnd>*>(data);
  ChildEnd result;
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  *end = result;
}

// Runs the child to its end while this process serves the backend.
ChildEnd runChild(const KillBackend& backend, const std::string& dir, long killAfter) {
  const std::string count = dir + "/statements";
  const std::string url = backend.server.baseUrl();
  const std::string kill = std::to_string(killAfter);
  std::vector<char*> args = {const_cast<char*>(SYNC_KILL_CHILD), const_cast<char*>(dir.c_str()),
                             const_cast<char*>(url.c_str()),     const_cast<char*>(kill.c_str()),
                             const_cast<char*>(count.c_str()),   nullptr};
  GPid pid = 0;
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, &error)) {
    const std::string message = error ? error->message : "spawn failed";
    g_clear_error(&error);
    throw std::runtime_error(message);
  }
  std::optional<ChildEnd> end;
  g_child_watch_add(pid, onChildEnd, &end);
  if (!fw::runLoopUntil([&] { return end.has_value(); }, std::chrono::seconds(90))) {
    ::kill(pid, SIGKILL);
    fw::runLoopUntil([&] { return end.has_value(); }, std::chrono::seconds(10));
    throw std::runtime_error("the child did not end");
  }
  g_spawn_close_pid(pid);
  return *end;
}

long statementsOfAFullRun() {
  KillBackend backend;
  char pattern[] = "/tmp/tolbrenn-kill-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  seedStore(dir);
  const ChildEnd end = runChild(backend, dir, 0);
  long count = 0;
  std::ifstream(dir + "/statements") >> count;
  std::filesystem::remove_all(dir);
  if (end.exitCode != 0) throw std::runtime_error("a full run failed: " + std::to_string(end.exitCode));
  return count;
}

// What a store holds after a kill, read by this process.
struct KilledStore {
  std::string integrity;
  std::map<std::string, std::vector<std::string>> keysByRow;  // the outbox's entries
  std::map<std::string, int> waiting;                         // a create's key, its entries and drafts
  std::optional<std::string> cursor;
  int snapshotDrivers = 0;
  bool changedDriver = false;
  long conflicts = 0;
};

KilledStore readStore(const std::string& dir) {
  auto db = sync_kill::openStore(dir);
  KilledStore seen = fw::runSync(db->run([](fw::Connection& c) {
    KilledStore s;
    s.integrity = c.query("PRAGMA integrity_check").at(0).getText("integrity_check");
    for (const auto& entry : app::OutboxTable::all(c)) {
      s.keysByRow[entry.rowId].push_back(entry.key);
      ++s.waiting[entry.key];
    }
    const Json drafts = Json::parse(app::RowTables::readMeta(c, sync_kill::kDraftsKey).value_or("[]"), nullptr, false);
    if (drafts.is_array())
      for (const Json& draft : drafts) ++s.waiting[draft.value("key", "")];
    s.cursor = app::RowTables::readMeta(c, "cursor");
    for (int i = 0; i < kSnapshotDrivers; ++i)
      if (app::RowTables::localRow(c, "drivers", driverId(i))) ++s.snapshotDrivers;
    s.changedDriver = app::RowTables::localRow(c, "drivers", "d-new").has_value();
    s.conflicts = c.scalar("SELECT COUNT(*) AS n FROM conflicts").asInt();
    return s;
  }));
  fw::runSync(db->close());
  return seen;
}

}  // namespace

TEST(SyncKillTest, AKilledRunLosesNothingAndTheNextOneSettlesEachWriteOnce) {
  const long total = statementsOfAFullRun();
  ASSERT_GT(total, 10);
  for (int run = 0; run < 100; ++run) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(run));
    const long killAfter = std::uniform_int_distribution<long>(1, total)(random);
    SCOPED_TRACE("run " + std::to_string(run) + ", killed after statement " + std::to_string(killAfter) + " of " +
                 std::to_string(total));
    KillBackend backend;
    char pattern[] = "/tmp/tolbrenn-kill-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    seedStore(dir);

    const ChildEnd killed = runChild(backend, dir, killAfter);
    EXPECT_TRUE(killed.killed) << "exit code " << killed.exitCode;
    const KilledStore after = readStore(dir);
    EXPECT_EQ(after.integrity, "ok");
    for (int i = 0; i < kWrites; ++i) {
      const std::string row = vehicleId(i);
      const auto queued = after.keysByRow.find(row);
      const std::size_t entries = queued == after.keysByRow.end() ? 0 : queued->second.size();
      EXPECT_LE(entries, 1u) << row << ": a write is never queued twice";
      if (entries == 0) EXPECT_EQ(backend.keysByRow[row].size(), 1u) << row << ": a write leaves only once applied";
    }
    for (const QueuedCreate& create : queuedCreates()) {
      const auto queued = after.waiting.find(create.key);
      const int entries = queued == after.waiting.end() ? 0 : queued->second;
      EXPECT_LE(entries, 1) << create.key << ": a create is never queued twice";
      if (entries == 0) EXPECT_TRUE(backend.createdByKey.count(create.key)) << create.key << ": gone only once stored";
    }
    if (after.cursor) {
      EXPECT_EQ(after.snapshotDrivers, kSnapshotDrivers) << "the cursor " << *after.cursor << " came with its rows";
      if (*after.cursor == "8") EXPECT_TRUE(after.changedDriver) << "the cursor 8 came with its change";
    }

    const ChildEnd finished = runChild(backend, dir, 0);
    EXPECT_EQ(finished.exitCode, 0);
    const KilledStore done = readStore(dir);
    EXPECT_EQ(done.integrity, "ok");
    EXPECT_TRUE(done.keysByRow.empty()) << "every write was sent";
    EXPECT_EQ(done.conflicts, 0);
    EXPECT_EQ(done.cursor, std::optional<std::string>("8"));
    EXPECT_TRUE(done.changedDriver);
    EXPECT_EQ(backend.applied.size(), static_cast<std::size_t>(kWrites)) << "each write applied once, under one key";
    for (int i = 0; i < kWrites; ++i) EXPECT_EQ(backend.keysByRow[vehicleId(i)].size(), 1u) << vehicleId(i);
    EXPECT_TRUE(done.waiting.empty()) << "every create was sent";
    std::map<std::string, std::vector<std::string>> expected;
    for (const QueuedCreate& create : queuedCreates()) expected[create.path].push_back(create.key);
    EXPECT_EQ(backend.storedOn, expected) << "each create stored once, under the key it was queued with, in order";
    std::filesystem::remove_all(dir);
    if (HasFailure()) break;
  }
}
