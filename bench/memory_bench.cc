// Memory benchmark: the client's resident memory after its first snapshot of 200,000 rows
// (SyncEngine.pull from a loopback server into an empty encrypted store), against the
// same client idle and signed in just before: its store open, its HTTP client and sync
// engine made. Both figures are read as a user would see them: the process's resident set
// once its main loop has idled a while, so that whatever the pull left to do after it
// answered has run. The server runs in a child process, so that its copy of the snapshot
// is not counted. Prints one line: both figures, their ratio (goal <= 1.5) and the peak.
#include <async/run_sync.h>
#include <async/task.h>
#include <db/connection.h>
#include <giomm/init.h>
#include <glib.h>
#include <http/http_client.h>
#include <support/loopback_server.h>
#include <support/resident_memory.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "bench_loop.h"
#include "data/local/app_database.h"
#include "data/local/scopes.h"
#include "data/sync/sync_engine.h"

namespace {

namespace fs = std::filesystem;
using testsupport::residentMegabytes;
using Json = nlohmann::ordered_json;

constexpr int kRows = 200'000;

// The snapshot's body: the rows spread over every pulled scope.
std::string snapshotBody() {
  Json data = Json::object();
  Json scopes = Json::array();
  const int per = kRows / static_cast<int>(app::Scopes::pulledScopes.size());
  int made = 0;
  for (std::size_t k = 0; k < app::Scopes::pulledScopes.size(); ++k) {
    const std::string name(app::Scopes::pulledScopes[k].name);
    scopes.push_back(name);
    const int count = k + 1 == app::Scopes::pulledScopes.size() ? kRows - made : per;
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
      list.push_back({{"id", name + "-" + std::to_string(i)},
                      {"version", 1 + i % 9},
                      {"updatedAt", "2024-05-01T10:00:00.000Z"},
                      {"name", "Record " + std::to_string(i)},
                      {"code", std::to_string(100000 + i)},
                      {"status", "active"},
                      {"siteId", "site-" + std::to_string(i % 40)}});
    made += count;
    data[name] = std::move(list);
  }
  return Json{{"cursor", "4242"}, {"scopes", scopes}, {"data", data}}.dump();
}

// The child: serves the snapshot until its parent closes the pipe; writes its port first.
[[noreturn]] void serve(int portPipe, int lifePipe) {
  testsupport::LoopbackServer server;
  server.on("GET", "/api/v1/sync/snapshot", testsupport::LoopbackReply::json(200, snapshotBody()));
  const int port = server.port();
  if (write(portPipe, &port, sizeof port) != sizeof port) std::_Exit(1);
  close(portPipe);
  GMainLoop* loop = g_main_loop_new(nullptr, false);
  GIOChannel* life = g_io_channel_unix_new(lifePipe);
  g_io_add_watch(
      life, static_cast<GIOCondition>(G_IO_HUP | G_IO_IN | G_IO_ERR),
      [](GIOChannel*, GIOCondition, gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  std::_Exit(0);
}

// The highest resident set the process reached so far (VmHWM), in MB.
double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024 / 1e6;
  return 0;
}

// Lets the main loop idle for `ms` milliseconds.
void settle(int ms) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_timeout_add(
      ms,
      [](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
}

constexpr int kSettleMs = 1000;

fw::Task<void> firstPull(std::shared_ptr<app::SyncEngine> engine, std::shared_ptr<app::AppDatabase> db) {
  const std::set<std::string> changed = co_await engine->pull();
  if (changed.size() != app::Scopes::pulledScopes.size()) throw std::runtime_error("not every scope was stored");
  auto counting = db->run([](fw::Connection& c) {
    std::int64_t rows = 0;
    for (const auto& scope : app::Scopes::pulledScopes)
      rows += c.scalar("SELECT count(*) FROM " + std::string(scope.table)).asInt();
    return rows;
  });
  const std::int64_t stored = co_await std::move(counting);
  if (stored != kRows) throw std::runtime_error(std::to_string(stored) + " rows stored, not " + std::to_string(kRows));
}

}  // namespace

int main() {
  int portPipe[2];
  int lifePipe[2];
  if (pipe(portPipe) != 0 || pipe(lifePipe) != 0) return 1;
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    close(portPipe[0]);
    close(lifePipe[1]);
    serve(portPipe[1], lifePipe[0]);
  }
  close(portPipe[1]);
  close(lifePipe[0]);
  int port = 0;
  const bool started = read(portPipe[0], &port, sizeof port) == sizeof port;
  close(portPipe[0]);
  int status = 0;
  auto stopServer = [&] {
    close(lifePipe[1]);
    waitpid(child, &status, 0);
  };
  if (!started) {
    stopServer();
    std::fprintf(stderr, "memory bench: the server did not start\n");
    return 1;
  }

  Gio::init();
  std::string pattern = (fs::temp_directory_path() / "tolbrenn-memory-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  int result = 0;
  try {
    auto db = std::shared_ptr<app::AppDatabase>(
        app::AppDatabase::open("org", pattern, "user", [] { return bench::giveKey(bench::kStoreKey); }));
    fw::runSync(db->ready(), std::chrono::seconds(60));
    fw::BaseOptions options;
    options.baseUrl = "http://127.0.0.1:" + std::to_string(port) + "/api/v1";
    auto client = std::make_shared<fw::HttpClient>(options);
    auto engine = app::SyncEngine::create(db, client, {}, "org", nullptr);
    settle(kSettleMs);
    const double idle = residentMegabytes();
    bench::runOnLoop(firstPull(engine, db), "memory bench: ");
    settle(kSettleMs);
    const double after = residentMegabytes();
    std::printf(
        "resident memory: after a first snapshot of 200,000 rows, settled / the same client idle and signed in: "
        "%.1f MB / %.1f MB, ratio %.2f (goal <= 1.5); peak during the pull %.1f MB\n",
        after, idle, idle > 0 ? after / idle : 0.0, peakMegabytes());
    fw::runSync(engine->dispose(), std::chrono::seconds(60));
    fw::runSync(db->close(), std::chrono::seconds(60));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "memory bench: %s\n", e.what());
    result = 1;
  }
  stopServer();
  std::error_code ec;
  fs::remove_all(pattern, ec);
  return result;
}
