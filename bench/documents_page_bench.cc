// Fleet papers benchmark: page 1 of one vehicle's papers from a ready scope of 20,000
// cached papers (filtered by owner, ordered newest first and cut to 200 by the store's
// indexes, then read as papers) against the floor of a plain SELECT of the same rows from
// the same encrypted file, their JSON decoded, in turn in one run.
//
// Prints one line: the medians of subject and floor and their ratio.
// Arguments: --repetitions N (default 7, at least 5).
#include <async/run_sync.h>
#include <db/connection.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "cached_scope_store.h"
#include "data/documents/local_fleet_document_repository.h"
#include "paired_runs.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kPapers = 20'000;
constexpr int kVehicles = 100;  // 200 papers each

Json paperRow(int i) {
  static const char* kinds[] = {"insurance", "registration", "technical_inspection", "vignette", "license"};
  char created[40];
  std::snprintf(created, sizeof created, "2026-%02d-%02dT%02d:%02d:%02d.000Z", 1 + i % 12, 1 + i % 28, i % 24,
                i % 60, (i / 60) % 60);
  Json row = Json::object();
  row["id"] = "paper-" + std::to_string(i);
  row["version"] = 1;
  row["organizationId"] = "org";
  row["entityType"] = "vehicle";
  row["entityId"] = "veh-" + std::to_string(i % kVehicles);
  row["documentType"] = kinds[i % 5];
  row["documentNumber"] = "DZ-" + std::to_string(100000 + i);
  row["expiresAt"] = "2027-06-30";
  row["storageKey"] = "fleet/org/" + std::to_string(i) + ".jpg";
  row["createdAt"] = created;
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = bench::BenchArguments::parse(argc, argv, 7);
  try {
    bench::CachedScopeStore store("fleetDocuments", [](fw::Connection& t) {
      for (int i = 0; i < kPapers; ++i) app::RowTables::applyServerRow(t, "fleetDocuments", paperRow(i), 1);
    });
    app::DocumentQuery query;
    query.entityType = "vehicle";
    query.entityId = "veh-7";
    std::size_t subjectRows = 0;
    std::size_t floorRows = 0;
    const auto times = bench::runPaired(
        arguments.repetitions, [] {},
        [&] {
          floorRows = store.run([](fw::Connection& c) {
            std::vector<Json> rows;
            for (const auto& row : c.query("SELECT data FROM fleet_documents WHERE deleted_at IS NULL AND "
                                           "json_extract(data, '$.entityId') = 'veh-7'"))
              rows.push_back(Json::parse(row.at(0).asText()));
            return rows;
          }).size();
        },
        [&] {
          subjectRows =
              fw::runSync(app::LocalFleetDocumentRepository::storePage(store.rows(), query), std::chrono::seconds(60))
                  .size();
        });
    bench::printFigure("local paper page", "page 1 of one vehicle's papers among 20,000",
                       "a plain SELECT of the same rows", times, 0);
    if (subjectRows != 200 || floorRows != 200)
      std::fprintf(stderr, "documents bench: %zu and %zu rows read, 200 expected\n", subjectRows, floorRows);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "documents bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
