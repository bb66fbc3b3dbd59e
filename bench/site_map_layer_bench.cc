// Site map layer benchmark: one camera change of the layer's layout (every dot, the label
// candidates near the view, the fitting of at most 40 labels and their boxes) over 2,000
// company sites and 1,000 places, against the floor of converting the same 3,000
// positions to screen pixels with the map camera. Prints the median of 7 repetitions of
// each and their ratio. Needs no display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "median_reporter.h"
#include "components/site_map_layer.h"

namespace {

constexpr int kCompanySites = 2000;
constexpr int kPlaces = 1000;
constexpr int kRepetitions = 7;

struct Sites {
  std::vector<app::CompanySite> company;
  std::vector<app::SitePlace> places;
};

// Spread over about 30 by 30 km around Algiers, so that a zoom-13 view holds a few hundred.
const Sites& sites() {
  static const Sites s = [] {
    Sites out;
    const char* types[] = {"concrete_plant", "garage", "office", "other"};
    for (int i = 0; i < kCompanySites; ++i) {
      app::CompanySite site;
      site.id = "c" + std::to_string(i);
      site.name = "Centrale " + std::to_string(i);
      site.type = types[i % 4];
      site.latitude = 36.6 + (i % 50) * 0.006;
      site.longitude = 2.9 + (i / 50) * 0.0075;
      out.company.push_back(site);
    }
    for (int i = 0; i < kPlaces; ++i) {
      app::SitePlace place;
      place.point = {36.603 + (i % 40) * 0.0075, 2.903 + (i / 40) * 0.012};
      place.title = "Chantier " + std::to_string(i);
      for (int k = 0; k <= i % 3; ++k) {
        app::ConstructionSite site;
        site.id = "p" + std::to_string(i) + "-" + std::to_string(k);
        site.name = place.title;
        place.sites.push_back(site);
      }
      out.places.push_back(place);
    }
    return out;
  }();
  return s;
}

const fw::map::MapCamera kCamera(fw::map::LatLng{36.75, 3.05}, 13, {1280, 800});

void BM_SiteMapLayoutOneCameraChange(benchmark::State& state) {
  const Sites& s = sites();
  std::size_t labels = 0;
  for (auto _ : state) {
    const app::SiteMapLayout layout =
        app::siteMapLayout(s.places, s.company, kCamera, app::SiteMapLayer::kLabelBudget, "en");
    labels = layout.labels.size();
    benchmark::DoNotOptimize(layout.dots.data());
  }
  state.counters["labels"] = static_cast<double>(labels);
}

void BM_ProjectPositionsFloor(benchmark::State& state) {
  const Sites& s = sites();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& site : s.company) sum += kCamera.toScreen({*site.latitude, *site.longitude}).x;
    for (const auto& place : s.places) sum += kCamera.toScreen(place.point).x;
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(BM_SiteMapLayoutOneCameraChange)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_ProjectPositionsFloor)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto m = reporter.medians.find("BM_SiteMapLayoutOneCameraChange");
  const auto f = reporter.medians.find("BM_ProjectPositionsFloor");
  if (m != reporter.medians.end() && f != reporter.medians.end() && f->second > 0)
    std::printf("\n3,000 sites and places, one camera change (median) %8.1f us vs floor %8.1f us   ratio %.1f\n",
                m->second, f->second, m->second / f->second);
  benchmark::Shutdown();
  return 0;
}
