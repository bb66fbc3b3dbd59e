// Fleet list benchmark, 10,000 vehicles: one recompute of the list after a search
// keystroke (every tile's and chip's count and the shown rows in their order, over the
// rows and orders made once per change of the data), against the floor of sorting the same names with a
// plain byte comparison; and, apart, making the rows from their vehicles, positions,
// papers and 20 bases, as a change of the data does. Prints the median of 7 repetitions
// of each and the ratio. Needs no display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "big_fleet.h"
#include "data/fleet/fleet_row_set.h"
#include "median_reporter.h"

namespace {

constexpr int kRepetitions = 7;

using Fleet = bench::BigFleet;

const Fleet& fleet() { return bench::bigFleet(); }

std::shared_ptr<const app::FleetRowSet> rowsOf(const Fleet& f) {
  return app::fleetRowSet(f.vehicles, f.bases, &f.locations, &f.summary);
}

// What a change of the vehicles, positions, papers or bases costs once: the rows with both
// of their orders.
void BM_RowsAfterADataChange(benchmark::State& state) {
  const Fleet& f = fleet();
  for (auto _ : state) {
    auto rows = rowsOf(f);
    benchmark::DoNotOptimize(rows.get());
  }
}

// What the list computes at each keystroke, as the screen does it: the counts of the tiles
// and of every chip with its own field replaced, in one pass, and the shown rows in order.
void BM_RecomputeAfterKeystroke(benchmark::State& state) {
  const Fleet& f = fleet();
  const app::FleetFilters filters = app::FleetFilters{}.copy({.kind = app::FleetKind::mixer});
  const std::string query = "toupie 1";
  const auto rows = rowsOf(f);
  for (auto _ : state) {
    const app::FleetChipCounts counts = app::fleetChipCounts(rows->rows, filters, true, query);
    auto shown = app::fleetVisibleIn(*rows, filters, true, query);
    benchmark::DoNotOptimize(counts.total);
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
