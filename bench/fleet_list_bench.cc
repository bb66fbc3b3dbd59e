// Fleet list benchmark, 10,000 vehicles: one recompute of the list after a search
// keystroke (every tile's and chip's count and the shown rows in their order, over rows
// made once per change of the data), against the floor of sorting the same names with a
// plain byte comparison; and, apart, making the rows from their vehicles, positions,
// papers and 20 bases, as a change of the data does. Prints the median of 7 repetitions
// of each and the ratio. Needs no display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/fleet/fleet_row.h"
#include "median_reporter.h"

namespace {

constexpr int kVehicles = 10000;
constexpr int kBases = 20;
constexpr int kRepetitions = 7;

struct Fleet {
  std::vector<app::ApiVehicle> vehicles;
  app::FleetLocations locations;
  app::FleetPapersSummary summary;
  std::vector<app::FleetBase> bases;
};

const Fleet& fleet() {
  static const Fleet f = [] {
    Fleet out;
    const char* kinds[] = {"Malaxeur", "Benne", "Pompe", "Citerne", "Camion", ""};
    const char* worst[] = {"valid", "expired", "expiring", "missing"};
    for (int b = 0; b < kBases; ++b)
      out.bases.push_back({"b" + std::to_string(b), "Base " + std::to_string(b), {36.0 + b * 0.05, 3.0}, 250});
    for (int i = 0; i < kVehicles; ++i) {
      const std::string id = "v" + std::to_string(i);
      fw::Json v{{"id", id},
                 {"name", std::string(i % 3 ? "Toupie " : "Camion ") + std::to_string(i)},
                 {"plate", std::to_string(10000 + i) + " 116 16"},
                 {"category", kinds[i % 6]},
                 {"deviceId", "d" + std::to_string(i)}};
      if (i % 4 == 0) v["driver"] = fw::Json{{"id", "dr" + std::to_string(i)}, {"name", "Driver"}};
      out.vehicles.push_back(app::ApiVehicle::fromJson(v));
      if (i % 10 != 9) {
        app::VehicleLocation l;
        l.latitude = 36.0 + (i % 40) * 0.025;
        l.longitude = 3.0 + (i % 7) * 0.0005;
        l.stale = i % 5 == 0;
        out.locations[id] = l;
      }
      out.summary.byVehicle[id] = app::VehiclePapersStatus::fromJson(fw::Json{{"vehicleId", id},
                                                                              {"worst", worst[i % 4]},
                                                                              {"expired", i % 4 == 1},
                                                                              {"expiring", i % 4 == 2},
                                                                              {"missing", i % 4 == 3}});
    }
    return out;
  }();
  return f;
}

std::vector<app::FleetRow> rowsOf(const Fleet& f) {
  std::vector<app::FleetRow> rows;
  rows.reserve(f.vehicles.size());
  for (const auto& v : f.vehicles) rows.push_back(app::FleetRow::of(v, f.bases, &f.locations, &f.summary));
  return rows;
}

// What a change of the vehicles, positions, papers or bases costs once.
void BM_RowsAfterADataChange(benchmark::State& state) {
  const Fleet& f = fleet();
  for (auto _ : state) {
    auto rows = rowsOf(f);
    benchmark::DoNotOptimize(rows.data());
  }
}

// What the list computes at each keystroke: the rows, the counts of the tiles and of every
// chip with its own field replaced, and the shown rows in order.
void BM_RecomputeAfterKeystroke(benchmark::State& state) {
  const Fleet& f = fleet();
  const app::FleetFilters filters = app::FleetFilters{}.copy({.kind = app::FleetKind::mixer});
  const std::string query = "toupie 1";
  const std::vector<app::FleetRow> rows = rowsOf(f);
  for (auto _ : state) {
    int counts = 0;
    for (const auto& r : rows)
      counts += (r.gps == app::FleetGps::connected) + r.base.has_value() + (r.papers && r.papers->expired > 0);
    std::vector<app::FleetFilters> chips = {filters.copy({.kind = std::optional<app::FleetKind>()})};
    for (auto kind : {app::FleetKind::mixer, app::FleetKind::dump, app::FleetKind::pump, app::FleetKind::tanker,
                      app::FleetKind::other})
      chips.push_back(filters.copy({.kind = kind}));
    for (auto gps : {app::FleetGps::connected, app::FleetGps::offline, app::FleetGps::none})
      chips.push_back(filters.copy({.gps = gps}));
    for (auto papers : {app::FleetPapersFilter::expired, app::FleetPapersFilter::expiring,
                        app::FleetPapersFilter::missing, app::FleetPapersFilter::ok})
      chips.push_back(filters.copy({.papers = papers}));
    chips.push_back(filters.copy({.atBase = true}));
    chips.push_back(filters.copy({.noDriver = true}));
    for (const auto& chip : chips) counts += app::fleetCount(rows, chip, true, query);
    auto shown = app::fleetVisible(rows, filters, true, query);
    benchmark::DoNotOptimize(counts);
    benchmark::DoNotOptimize(shown.data());
  }
}

void BM_SortNamesByBytesFloor(benchmark::State& state) {
  std::vector<std::string> names;
  for (const auto& v : fleet().vehicles) names.push_back(v.name);
  for (auto _ : state) {
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.data());
  }
}

BENCHMARK(BM_RecomputeAfterKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_RowsAfterADataChange)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_SortNamesByBytesFloor)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto m = reporter.medians.find("BM_RecomputeAfterKeystroke");
  const auto f = reporter.medians.find("BM_SortNamesByBytesFloor");
  const auto r = reporter.medians.find("BM_RowsAfterADataChange");
  if (m != reporter.medians.end() && f != reporter.medians.end() && f->second > 0)
    std::printf("\n10,000 vehicles, one keystroke (median) %8.3f ms vs floor %8.3f ms   ratio %.1f   (frame: 16 ms)\n",
                m->second, f->second, m->second / f->second);
  if (r != reporter.medians.end()) std::printf("10,000 vehicles, rows after a data change %8.3f ms\n", r->second);
  benchmark::Shutdown();
  return 0;
}
