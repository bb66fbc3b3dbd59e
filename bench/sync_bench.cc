// Synchronisation benchmark: the engine's first pull (one snapshot of 20,000 rows over the
// 17 pulled scopes, from a loopback server) against the floor of downloading the same
// bytes with the same HTTP client and inserting the same rows with plain statements in
// one transaction into the same encrypted store. Prints the ratio (engine / floor).
#include <async/run_sync.h>
#include <async/spawn.h>
#include <async/task.h>
#include <benchmark/benchmark.h>
#include <db/connection.h>
#include <glib.h>
#include <giomm/init.h>
#include <http/http_client.h>
#include <support/loopback_server.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "data/local/app_database.h"
#include "data/local/scopes.h"
#include "data/sync/sync_engine.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int kRows = 20'000;
const std::string& kKey = bench::kStoreKey;
using bench::giveKey;

void runOnLoop(fw::Task<void> work) { bench::runOnLoop(std::move(work), "sync bench: "); }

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

struct Snapshot {
  std::string body;
  std::vector<std::pair<std::string, Json>> rows;  // table, row
};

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

struct Rig {
  Rig() {
    std::string pattern = (fs::temp_directory_path() / "tolbrenn-sync-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    db = std::shared_ptr<app::AppDatabase>(app::AppDatabase::open("org", root, "user", [] { return giveKey(kKey); }));
    fw::runSync(db->ready(), std::chrono::seconds(60));
    server.on("GET", "/api/v1/sync/snapshot", testsupport::LoopbackReply::json(200, snapshot().body));
    fw::BaseOptions options;
    options.baseUrl = server.url("/api/v1");
    client = std::make_shared<fw::HttpClient>(options);
  }
  ~Rig() {
    fw::runSync(db->close(), std::chrono::seconds(60));
    std::error_code ec;
    fs::remove_all(root, ec);
  }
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

Rig& rig() {
  static Rig r;
  return r;
}

fw::Task<void> firstPull(std::shared_ptr<app::SyncEngine> engine) {
  const std::set<std::string> changed = co_await engine->pull();
  if (changed.size() != app::Scopes::pulledScopes.size()) throw std::runtime_error("not every scope was stored");
  co_await engine->dispose();
}

void BM_FirstSnapshot(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    rig().reset();
    auto engine = app::SyncEngine::create(rig().db, rig().client, {}, "org", nullptr);
    state.ResumeTiming();
    runOnLoop(firstPull(std::move(engine)));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

struct Prepared {
  std::string table;
  std::string id;
  std::int64_t version;
  std::string updatedAt;
  std::string data;
};

fw::HttpRequest snapshotRequest() { return fw::HttpRequest::get("/sync/snapshot", {{"orgId", "org"}, {"scope", "all"}}); }

fw::Task<void> downloadAndInsert(const std::vector<Prepared>* prepared) {
  fw::HttpRequest request = snapshotRequest();
  fw::HttpResponse answer = co_await rig().client->fetch(std::move(request));
  if (answer.body.size() != snapshot().body.size()) throw std::runtime_error("short download");
  auto insert = [prepared](fw::Connection& c) {
    for (const auto& p : *prepared)
      c.execute("INSERT INTO " + p.table +
                    " (id, version, deleted_at, updated_at, data, origin, synced_at) VALUES (?, ?, NULL, ?, ?, 'server', ?)",
                {p.id, p.version, p.updatedAt, p.data, 1});
  };
  co_await rig().db->transaction(std::move(insert));
}

void BM_DownloadAndPlainInsertsFloor(benchmark::State& state) {
  std::vector<Prepared> prepared;
  for (const auto& [table, row] : snapshot().rows)
    prepared.push_back({table, row["id"].get<std::string>(), row["version"].get<std::int64_t>(),
                        row["updatedAt"].get<std::string>(), row.dump()});
  for (auto _ : state) {
    state.PauseTiming();
    rig().reset();
    state.ResumeTiming();
    runOnLoop(downloadAndInsert(&prepared));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_FirstSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DownloadAndPlainInsertsFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  Gio::init();  // the HTTP client wraps GIO objects
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto m = reporter.seconds.find("BM_FirstSnapshot/iterations:5/real_time");
  const auto f = reporter.seconds.find("BM_DownloadAndPlainInsertsFloor/iterations:5/real_time");
  if (m != reporter.seconds.end() && f != reporter.seconds.end() && f->second > 0)
    std::printf("\n%-52s %10.1f ms vs floor %10.1f ms   ratio %.2f\n", "first snapshot, 20,000 rows in 17 scopes",
                m->second, f->second, m->second / f->second);
  benchmark::Shutdown();
  return 0;
}
