// Construction sites benchmark: LocalSiteRepository.listConstructionSites on a ready store
// holding 10,000 construction sites and 20,000 missions (the sites' rows read, the
// missions counted per site, the rows read into models and put in the case-insensitive
// order of their names), against the floor of the plain SELECTs of what the list shows: the sites'
// stored JSON texts and the number of missions of each site, every value fetched into
// memory as the list's reads fetch them, nothing decoded. Subject and floor run in turn
// in one process; prints the medians and their ratio. Arguments: --repetitions N
// (default 7, at least 5). Needs no display.
#include <async/run_sync.h>
#include <db/connection.h>
#include <glib.h>
#include <http/http_client.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/sites/local_site_repository.h"
#include "idle_engine_store.h"
#include "paired_runs.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kSites = 10'000;
constexpr int kMissions = 20'000;
const char* kOrg = "org";

void fill(fw::Connection& c) {
  for (int i = 0; i < kSites; ++i) {
    Json site{{"id", "site-" + std::to_string(i)},
              {"organizationId", kOrg},
              {"name", (i % 3 ? "Chantier " : "chantier ") + std::to_string((i * 7919) % kSites)},
              {"customerName", "Client " + std::to_string(i % 400)},
              {"latitude", 36.0 + (i % 100) * 0.01},
              {"longitude", 3.0 + (i % 50) * 0.01},
              {"status", i % 10 ? "active" : "archived"},
              {"version", 1}};
    app::RowTables::applyServerRow(c, "constructionSites", site, 1);
  }
  for (int i = 0; i < kMissions; ++i) {
    Json mission{{"id", "mission-" + std::to_string(i)},
                 {"missionNumber", "M" + std::to_string(i)},
                 {"status", "completed"},
                 {"constructionSiteId", "site-" + std::to_string((i * 31) % kSites)},
                 {"createdAt", "2026-01-01T08:00:00Z"},
                 {"version", 1}};
    app::RowTables::applyServerRow(c, "missions", mission, 1);
  }
  app::RowTables::writeMeta(c, "ready.constructionSites", "1");
}

fw::Task<void> listed(std::shared_ptr<app::LocalStore> store, std::size_t* count) {
  // The ready path never reaches the server: the repository's remote half is not used.
  app::LocalSiteRepository repository(std::move(store), nullptr);
  fw::Task<std::vector<app::ConstructionSite>> listing = repository.listConstructionSites(kOrg);
  const std::vector<app::ConstructionSite> sites = co_await std::move(listing);
  *count = sites.size();
}

// The two statements' rows as SQLite gives them, texts copied out: the list reads the same
// column of the same rows, and the same count of missions per site.
struct Selected {
  std::vector<fw::Row> sites;
  std::vector<fw::Row> counts;
};

fw::Task<void> plainlySelected(std::shared_ptr<app::AppDatabase> db, std::size_t* count) {
  auto selecting = db->run([](fw::Connection& c) {
    Selected selected;
    selected.sites = c.query("SELECT data FROM construction_sites WHERE deleted_at IS NULL ORDER BY rowid");
    const std::string site = "json_extract(iif(json_valid(data), data, '{}'), '$.constructionSiteId')";
    selected.counts = c.query("SELECT " + site + ", COUNT(*) FROM missions WHERE deleted_at IS NULL GROUP BY " + site);
    return selected;
  });
  const Selected selected = co_await selecting;
  *count = selected.counts.size() == static_cast<std::size_t>(kSites) ? selected.sites.size() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 7;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--repetitions") repetitions = std::max(5, std::atoi(argv[i + 1]));
  bench::IdleEngineStore store("tolbrenn-sites-bench", kOrg, fill);
  std::size_t sites = 0;
  std::size_t rows = 0;
  auto subject = [&] { bench::runOnLoop(listed(store.store, &sites), "sites bench: "); };
  auto floor = [&] { bench::runOnLoop(plainlySelected(store.db, &rows), "sites bench: "); };
  const auto times = bench::runPaired(
      repetitions, [] {}, floor, subject);
  if (sites != static_cast<std::size_t>(kSites) || rows != static_cast<std::size_t>(kSites)) {
    std::fprintf(stderr, "sites bench: read %zu sites and %zu rows\n", sites, rows);
    return 1;
  }
  bench::printFigure("construction sites list",
                     "listConstructionSites on a ready store of 10,000 sites and 20,000 missions (rows, "
                     "mission counts, models, case-insensitive order)",
                     "plain SELECTs of the same sites' texts and their mission counts", times, 1.5);
  return 0;
}
