// Missions benchmark: a local list page over 10,000 cached missions with a status filter
// and a search (the store's composed rows with their vehicle, driver and sites, filtered
// on the raw status and the lower-cased mission number, sorted newest first, cut to 100
// and read as missions) against reading the same composed rows alone, in turn in one run.
//
// Prints one line: the medians of subject and floor and their ratio.
// Arguments: --repetitions N (default 7, at least 5).
#include <async/run_sync.h>
#include <db/connection.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/missions/local_mission_repository.h"
#include "paired_runs.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int kMissions = 10'000;
constexpr int kSites = 400;
constexpr int kVehicles = 300;
constexpr int kDrivers = 200;

Json missionRow(int i) {
  static const char* statuses[] = {"draft", "assigned", "in_progress", "en_route", "completed", "cancelled"};
  static const char* types[] = {"concrete_delivery", "pump", "transport", "service", "other"};
  char created[40];
  std::snprintf(created, sizeof created, "2026-%02d-%02dT%02d:%02d:00.000Z", 1 + i % 12, 1 + i % 28, i % 24, i % 60);
  Json row = Json::object();
  row["id"] = "mission-" + std::to_string(i);
  row["version"] = 1;
  row["organizationId"] = "org";
  row["missionNumber"] = "MSN-" + std::to_string(100000 + i);
  row["status"] = statuses[i % 6];
  row["missionType"] = types[i % 5];
  row["vehicleId"] = "veh-" + std::to_string(i % kVehicles);
  row["driverId"] = "drv-" + std::to_string(i % kDrivers);
  row["originSiteId"] = "site-" + std::to_string(i % kSites);
  row["constructionSiteId"] = "cs-" + std::to_string(i % kSites);
  row["scheduledStart"] = created;
  row["instructions"] = "Pour the slab of level 3, gate B.";
  row["createdAt"] = created;
  return row;
}

struct MissionStore {
  MissionStore() {
    std::string pattern = (fs::temp_directory_path() / "tolbrenn-missions-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    db = app::AppDatabase::open("org", root, "user", [] { return bench::giveKey(bench::kStoreKey); });
    fw::runSync(db->ready(), std::chrono::seconds(60));
    fw::runSync(db->run([](fw::Connection& c) {
      c.transaction([](fw::Connection& t) {
        for (int v = 0; v < kVehicles; ++v)
          app::RowTables::applyServerRow(t, "vehicles",
                                         Json{{"id", "veh-" + std::to_string(v)},
                                              {"version", 1},
                                              {"name", "Truck " + std::to_string(v)},
                                              {"plate", std::to_string(10000 + v) + "-116-16"}},
                                         1);
        for (int d = 0; d < kDrivers; ++d)
          app::RowTables::applyServerRow(
              t, "drivers", Json{{"id", "drv-" + std::to_string(d)}, {"version", 1}, {"name", "Driver"}}, 1);
        for (int s = 0; s < kSites; ++s) {
          const std::string n = std::to_string(s);
          app::RowTables::applyServerRow(t, "companySites",
                                         Json{{"id", "site-" + n}, {"version", 1}, {"name", "Plant " + n}}, 1);
          app::RowTables::applyServerRow(t, "constructionSites",
                                         Json{{"id", "cs-" + n}, {"version", 1}, {"name", "Tower " + n}}, 1);
        }
        for (int i = 0; i < kMissions; ++i) app::RowTables::applyServerRow(t, "missions", missionRow(i), 1);
      });
    }),
                std::chrono::seconds(120));
  }
  ~MissionStore() {
    fw::runSync(db->close(), std::chrono::seconds(60));
    db.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::vector<Json> composed() const {
    return fw::runSync(db->run([](fw::Connection& c) { return app::RowTables::composedRows(c, "missions"); }),
                       std::chrono::seconds(60));
  }

  std::string root;
  std::unique_ptr<app::AppDatabase> db;
};

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = bench::BenchArguments::parse(argc, argv, 7);
  try {
    MissionStore store;
    // Every sixth mission is "assigned"; the search keeps one in ten of them.
    const app::MissionFilter filter{std::string("assigned"), std::string(" msn-1001"), 1};
    std::size_t checksum = 0;
    const auto times = bench::runPaired(
        arguments.repetitions, [] {}, [&] { checksum += store.composed().size(); },
        [&] { checksum += app::LocalMissionRepository::localPage(store.composed(), filter).size(); });
    bench::printFigure("local mission page of 10,000 cached missions", "compose, filter, sort, page, read",
                       "composed rows alone", times, 0);
    if (checksum == 0) std::fprintf(stderr, "missions bench: nothing was read\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "missions bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
