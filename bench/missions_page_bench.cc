// Missions benchmark: the store's list page of missions with a status filter (filtered,
// ordered newest first and cut to 100 by the store's indexes, the kept rows composed with
// their vehicle, driver and sites and read as missions) from a store of 10,000 cached
// missions, against the same page from a store of 500, in turn in one run; then the same
// with a search on the lower-cased mission number, which reads every mission of the status.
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
#include <utility>
#include <vector>

#include "cached_scope_store.h"
#include "data/missions/local_mission_repository.h"
#include "paired_runs.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kMissions = 10'000;
constexpr int kFewMissions = 500;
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

void putSites(fw::Connection& t) {
  for (int s = 0; s < kSites; ++s) {
    const std::string n = std::to_string(s);
    app::RowTables::applyServerRow(t, "companySites", Json{{"id", "site-" + n}, {"version", 1}, {"name", "Plant " + n}},
                                   1);
    app::RowTables::applyServerRow(t, "constructionSites",
                                   Json{{"id", "cs-" + n}, {"version", 1}, {"name", "Tower " + n}}, 1);
  }
}
}  // namespace

int main(int argc, char** argv) {
  const auto arguments = bench::BenchArguments::parse(argc, argv, 7);
  try {
    auto fill = [](int missions) {
      return [missions](fw::Connection& t) {
        bench::CachedScopeStore::putFleet(t, kVehicles, kDrivers);
        putSites(t);
        for (int i = 0; i < missions; ++i) app::RowTables::applyServerRow(t, "missions", missionRow(i), 1);
      };
    };
    bench::CachedScopeStore held("missions", fill(kMissions));
    bench::CachedScopeStore few("missions", fill(kFewMissions));
    std::size_t checksum = 0;
    auto pageOf = [&](const bench::CachedScopeStore& store, const app::MissionFilter& filter) {
      checksum +=
          fw::runSync(app::LocalMissionRepository::storePage(store.rows(), filter), std::chrono::seconds(60)).size();
    };
    // Every sixth mission is "assigned"; the search keeps one in ten of them.
    const app::MissionFilter byStatus{std::string("assigned"), std::nullopt, 1};
    const app::MissionFilter searched{std::string("assigned"), std::string(" msn-1001"), 1};
    for (const auto& [name, filter] : {std::pair{"local mission page", byStatus}, {"local mission search", searched}}) {
      const auto times = bench::runPaired(
          arguments.repetitions, [] {}, [&] { pageOf(few, filter); }, [&] { pageOf(held, filter); });
      bench::printFigure(name, "a page of 10,000 cached missions", "the same page of 500", times,
                         filter.search ? 0 : 2);
    }
    if (checksum == 0) std::fprintf(stderr, "missions bench: nothing was read\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "missions bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
