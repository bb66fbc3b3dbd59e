// Synchronisation benchmark: the engine's first pull (one snapshot of 20,000 rows over the
// 17 pulled scopes, from a loopback server) against the floor of downloading the same
// bytes with the same HTTP client and inserting the same rows with plain statements in
// one transaction into the same encrypted store, subject and floor in turn. Prints the
// medians and their ratio, and the longest stall of the main loop during the pulls.
// Arguments: --repetitions N (default 7, at least 5).
#include <async/run_sync.h>
#include <async/spawn.h>
#include <async/task.h>
#include <db/connection.h>
#include <giomm/init.h>
#include <glib.h>
#include <http/http_client.h>
#include <support/loopback_server.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "data/local/app_database.h"
#include "data/local/scopes.h"
#include "data/sync/sync_engine.h"
#include "paired_runs.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The total over all scopes together, not a count per scope; snapshot() shares it out among them.
constexpr int kRows = 20'000;
const std::string& kKey = bench::kStoreKey;
using bench::giveKey;

void runOnLoop(fw::Task<void> work) { bench::runOnLoop(std::move(work), "sync bench: "); }

// Each value follows from the scope and i, so every run sees the same rows. The id carries the
// scope's name, which keeps the ids of different scopes apart; version runs from 1 to 9 (i = 10
// gives 1 + 10 % 9 = 2).
Json rowOf(const std::string& scope, int i) {
  Json row = Json::object();
  row["id"] = scope + "-" + std::to_string(i);
  row["version"] = 1 + i % 9;
  row["updatedAt"] = "2024-05-01T10:00:00.000Z";
  row["name"] = "Record " + std::to_string(i);
  row["code"] = std::to_string(100000 + i);
  row["status"] = "active";
  row["siteId"] = "site-" + std::to_string(i % 40);
  row["amount"] = 1250.75 + i;
  row["tags"] = Json::array({"a", "b-" + std::to_string(i % 5)});
  return row;
}

// The same rows in two forms: the answer's text for the server, and the values from which main()
// prepares the floor's inserts.
struct Snapshot {
  std::string body;
  std::vector<std::pair<std::string, Json>> rows;  // table, row
};

// Built once, on the first call, and kept for the program's life. The rows are shared evenly and
// the last scope takes the remainder: with 17 scopes, 20,000 / 17 gives 1,176 each, the first 16
// make 18,816 and the last gets 1,184.
const Snapshot& snapshot() {
  static const Snapshot s = [] {
    Snapshot built;
    Json data = Json::object();
    Json scopes = Json::array();
    const int per = kRows / static_cast<int>(app::Scopes::pulledScopes.size());
    int made = 0;
    for (std::size_t k = 0; k < app::Scopes::pulledScopes.size(); ++k) {
      const auto& scope = app::Scopes::pulledScopes[k];
      const std::string name(scope.name);
      scopes.push_back(name);
      const int count = k + 1 == app::Scopes::pulledScopes.size() ? kRows - made : per;
      Json list = Json::array();
      for (int i = 0; i < count; ++i) {
        Json row = rowOf(name, i);
        // Copied before the next line moves the row into the answer's list. The pair names the
        // table to insert into, while the answer's data is keyed by the scope's name.
        built.rows.emplace_back(std::string(scope.table), row);
        list.push_back(std::move(row));
      }
      made += count;
      data[name] = std::move(list);
    }
    built.body = Json{{"cursor", "4242"}, {"scopes", scopes}, {"data", data}}.dump();
    return built;
  }();
  return s;
}

// The store, server and client that subject and floor share, so that both work on the same file
// and fetch the same bytes.
struct Rig {
  Rig() {
    std::string pattern = (fs::temp_directory_path() / "tolbrenn-sync-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    db = std::shared_ptr<app::AppDatabase>(app::AppDatabase::open("org", root, "user", [] { return giveKey(kKey); }));
    fw::runSync(db->ready(), std::chrono::seconds(60));
    server.on("GET", "/api/v1/sync/snapshot", testsupport::LoopbackReply::json(200, snapshot().body));
    fw::BaseOptions options;
    // The base carries the /api/v1 prefix, so a request for /sync/snapshot meets the path
    // registered above.
    options.baseUrl = server.url("/api/v1");
    client = std::make_shared<fw::HttpClient>(options);
  }
  // The store must be closed before its directory goes. Passing an error code keeps a failed
  // removal from throwing out of the destructor.
  ~Rig() {
    fw::runSync(db->close(), std::chrono::seconds(60));
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Empties the table of each pulled scope and sync_meta, so that a pull does not start from what
  // an earlier run stored.
  void reset() {
    fw::runSync(db->run([](fw::Connection& c) {
      for (const auto& scope : app::Scopes::pulledScopes) c.execute("DELETE FROM " + std::string(scope.table));
      c.execute("DELETE FROM sync_meta");
    }));
  }
  std::string root;
  std::shared_ptr<app::AppDatabase> db;
  testsupport::LoopbackServer server;
  std::shared_ptr<fw::HttpClient> client;
};

// Built on the first call, which comes from the prepare step, after main() has initialised GIO for
// the client.
Rig& rig() {
  static Rig r;
  return r;
}

// Takes the engine by value: the coroutine's own pointer keeps it alive across both awaits, as the
// caller has given its pointer away.
fw::Task<void> firstPull(std::shared_ptr<app::SyncEngine> engine) {
  const std::set<std::string> changed = co_await engine->pull();
  // A pull that stored fewer scopes did less work than the floor, so its time must not count as a
  // result.
  if (changed.size() != app::Scopes::pulledScopes.size()) throw std::runtime_error("not every scope was stored");
  co_await engine->dispose();
}

struct Prepared {
  std::string table;
  std::string id;
  std::int64_t version;
  std::string updatedAt;
  std::string data;
};

fw::HttpRequest snapshotRequest() {
  return fw::HttpRequest::get("/sync/snapshot", {{"orgId", "org"}, {"scope", "all"}});
}

// The floor. It holds just a pointer to the prepared rows, so their vector must outlive the task;
// main() keeps it for all runs.
fw::Task<void> downloadAndInsert(const std::vector<Prepared>* prepared) {
  fw::HttpRequest request = snapshotRequest();
  fw::HttpResponse answer = co_await rig().client->fetch(std::move(request));
  // Compares with the served text's length, so that the floor is known to have fetched as many
  // bytes as the snapshot has.
  if (answer.body.size() != snapshot().body.size()) throw std::runtime_error("short download");
  auto insert = [prepared](fw::Connection& c) {
    for (const auto& p : *prepared)
      c.execute(
          "INSERT INTO " + p.table +
              " (id, version, deleted_at, updated_at, data, origin, synced_at) VALUES (?, ?, NULL, ?, ?, 'server', ?)",
          {p.id, p.version, p.updatedAt, p.data, 1});
  };
  auto inserting = rig().db->transaction(std::move(insert));
  co_await inserting;
}

}  // namespace

int main(int argc, char** argv) {
  Gio::init();  // the HTTP client wraps GIO objects
  const auto arguments = bench::BenchArguments::parse(argc, argv, 7);
  try {
    std::vector<Prepared> prepared;
    // The texts are serialised here, before the runs, so the floor's time holds no JSON work.
    for (const auto& [table, row] : snapshot().rows)
      prepared.push_back({table, row["id"].get<std::string>(), row["version"].get<std::int64_t>(),
                          row["updatedAt"].get<std::string>(), row.dump()});
    std::vector<double> stalls;
    std::shared_ptr<app::SyncEngine> engine;
    auto prepare = [&engine] {
      rig().reset();
      engine = app::SyncEngine::create(rig().db, rig().client, {}, "org", nullptr);
    };
    auto floor = [&prepared] { runOnLoop(downloadAndInsert(&prepared)); };
    auto subject = [&engine, &stalls] {
      bench::MainLoopStallProbe probe;
      // Moving the engine out leaves the pointer empty, which is why prepare has to make a new one
      // before the next pull.
      runOnLoop(firstPull(std::move(engine)));
      stalls.push_back(probe.longestMs());
    };
    const auto times = bench::runPaired(arguments.repetitions, prepare, floor, subject);
    char subjectText[160];
    std::snprintf(subjectText, sizeof subjectText,
                  "SyncEngine.pull of one snapshot of 20,000 rows in 17 scopes (%.1f MB) from a loopback server "
                  "into an empty store",
                  static_cast<double>(snapshot().body.size()) / 1e6);
    bench::printFigure("first snapshot", subjectText,
                       "the same download plus 20,000 prepared plain INSERTs in one transaction", times, 2);
    std::printf(
        "main-loop stall during the pull: longest %.1f ms, median of the runs' longest %.1f ms, over %zu pulls "
        "(the widest gap between two ticks of a 1 ms main-loop timer; goal <= 16 ms)\n",
        *std::max_element(stalls.begin(), stalls.end()), bench::median(stalls), stalls.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sync bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
