// Fleet alerts benchmark: the store's page of alerts with a severity and a status filter
// (filtered, ordered newest first, cut to 100 and counted by the store's indexes, the kept
// rows composed with their vehicle and driver and read as entries) from a store of 10,000
// cached alerts, against the same page from a store of 500, in turn in one run: the ratio
// says how the cost grows with the alerts held.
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

#include "cached_scope_store.h"
#include "data/alerts/local_fleet_alert_repository.h"
#include "paired_runs.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kAlerts = 10'000;
constexpr int kFewAlerts = 500;
constexpr int kVehicles = 300;
constexpr int kDrivers = 200;

Json alertRow(int i) {
  static const char* severities[] = {"info", "warning", "critical"};
  static const char* statuses[] = {"open", "acknowledged", "resolved"};
  char occurred[40];
  std::snprintf(occurred, sizeof occurred, "2026-%02d-%02dT%02d:%02d:00.000Z", 1 + i % 12, 1 + i % 28, i % 24, i % 60);
  Json row = Json::object();
  row["id"] = "alert-" + std::to_string(i);
  row["version"] = 1;
  row["organizationId"] = "org";
  row["severity"] = severities[i % 3];
  row["status"] = statuses[(i / 3) % 3];
  row["title"] = "Document expiring " + std::to_string(i);
  row["description"] = "The insurance of the vehicle expires in 10 days.";
  row["occurredAt"] = occurred;
  row["createdAt"] = occurred;
  row["vehicleId"] = "veh-" + std::to_string(i % kVehicles);
  row["driverId"] = "drv-" + std::to_string(i % kDrivers);
  row["ruleId"] = "rule-" + std::to_string(i % 12);
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = bench::BenchArguments::parse(argc, argv, 7);
  try {
    auto fill = [](int alerts) {
      return [alerts](fw::Connection& t) {
        bench::CachedScopeStore::putFleet(t, kVehicles, kDrivers);
        for (int i = 0; i < alerts; ++i) app::RowTables::applyServerRow(t, "fleetAlerts", alertRow(i), 1);
      };
    };
    bench::CachedScopeStore held("fleetAlerts", fill(kAlerts));
    bench::CachedScopeStore few("fleetAlerts", fill(kFewAlerts));
    const app::AlertFeedQuery query{app::AlertSeverity::critical, app::AlertStatus::open};
    std::size_t checksum = 0;
    auto pageOf = [&](const bench::CachedScopeStore& store) {
      const app::AlertFeedPage page =
          fw::runSync(app::LocalFleetAlertRepository::storePage(store.rows(), query), std::chrono::seconds(60));
      checksum += page.alerts.size() + static_cast<std::size_t>(page.total);
    };
    const auto times = bench::runPaired(
        arguments.repetitions, [] {}, [&] { pageOf(few); }, [&] { pageOf(held); });
    bench::printFigure("local alert page", "a page of 10,000 cached alerts", "the same page of 500", times, 2);
    if (checksum == 0) std::fprintf(stderr, "alerts bench: nothing was read\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "alerts bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
