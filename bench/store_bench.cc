// Offline store benchmark: the store's own write paths against plain SQLite doing the same
// writes into the same encrypted file, measured in one run, subject and floor in turn.
//
//   applied rows   10,000 new "vehicles" rows through applyServerRow in one transaction, as
//                  a snapshot answer gives them (their text in place, read beforehand),
//                  against plain INSERTs of the same rows (data text prepared beforehand);
//                  and the same rows given as JSON values, which are serialised once
//   local updates  10,000 LocalWriter.update calls, each its own transaction awaited from
//                  the main loop, against 10,000 plain two-row transactions (the row upsert
//                  and the outbox insert, values prepared beforehand) through the same worker
//                  and the same main loop
//
// Prints one line a figure: the medians of subject and floor and their ratio.
// Arguments: --repetitions N (default 7, at least 5), --only NAME.
#include <async/run_sync.h>
#include <async/spawn.h>
#include <async/task.h>
#include <db/connection.h>
#include <glib.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/sync/local_writer.h"
#include "data/sync/snapshot_answer.h"
#include "paired_runs.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int kRows = 10'000;
const std::string& kKey = bench::kStoreKey;
using bench::giveKey;

void runOnLoop(fw::Task<void> work) { bench::runOnLoop(std::move(work), "store bench: "); }

// One encrypted store in a temporary directory for the whole run.
struct BenchStore {
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "tolbrenn-store-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    db = app::AppDatabase::open("org", root, "user", [] { return giveKey(kKey); });
    fw::runSync(db->ready(), std::chrono::seconds(60));
  }
  ~BenchStore() {
    fw::runSync(db->close(), std::chrono::seconds(60));
    db.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void reset() {
    fw::runSync(db->run([](fw::Connection& c) {
      c.execute("DELETE FROM vehicles");
      c.execute("DELETE FROM outbox");
    }));
  }
  std::string root;
  std::unique_ptr<app::AppDatabase> db;
};

BenchStore& store() {
  static BenchStore s;
  return s;
}

Json vehicleRow(int i) {
  Json row = Json::object();
  row["id"] = "veh-" + std::to_string(i);
  row["version"] = 1 + i % 7;
  row["updatedAt"] = "2024-05-01T10:00:00.000Z";
  row["name"] = "Truck " + std::to_string(i);
  row["plate"] = std::to_string(10000 + i) + "-116-16";
  row["status"] = "active";
  row["driverId"] = "drv-" + std::to_string(i % 300);
  row["odometerKm"] = 120000.5 + i;
  row["tags"] = Json::array({"mixer", "depot-" + std::to_string(i % 4)});
  return row;
}

const std::vector<Json>& serverRows() {
  static const std::vector<Json> rows = [] {
    std::vector<Json> r;
    for (int i = 0; i < kRows; ++i) r.push_back(vehicleRow(i));
    return r;
  }();
  return rows;
}

// The rows as the pull hands them to the store: read in place from a snapshot answer.
const app::SnapshotAnswer& scannedAnswer() {
  static const app::SnapshotAnswer answer = [] {
    Json list = Json::array();
    for (const auto& row : serverRows()) list.push_back(row);
    const Json body{{"cursor", "1"}, {"scopes", {"vehicles"}}, {"data", {{"vehicles", list}}}};
    auto scanned = app::SnapshotAnswer::scan(std::make_shared<const std::string>(body.dump()));
    if (!scanned || scanned->data.size() != 1 || scanned->data[0].second.size() != serverRows().size()) std::abort();
    return std::move(*scanned);
  }();
  return answer;
}

void applyScannedRows() {
  runOnLoop(store().db->transaction([](fw::Connection& c) {
    for (const auto& row : scannedAnswer().data[0].second) app::RowTables::applyServerRow(c, "vehicles", row, 1);
  }));
}

void applyJsonRows() {
  runOnLoop(store().db->transaction([](fw::Connection& c) {
    for (const auto& row : serverRows()) app::RowTables::applyServerRow(c, "vehicles", row, 1);
  }));
}

struct PreparedInsert {
  std::string id;
  std::int64_t version;
  std::string updatedAt;
  std::string data;
};

void plainInserts(const std::vector<PreparedInsert>& prepared) {
  runOnLoop(store().db->transaction([&prepared](fw::Connection& c) {
    for (const auto& p : prepared)
      c.execute(
          "INSERT INTO vehicles (id, version, deleted_at, updated_at, data, origin, synced_at) "
          "VALUES (?, ?, NULL, ?, ?, 'server', ?)",
          {p.id, p.version, p.updatedAt, p.data, 1});
  }));
}

void serverRowsFigure(const bench::BenchArguments& arguments) {
  std::vector<PreparedInsert> prepared;
  for (const auto& row : serverRows())
    prepared.push_back({row["id"].get<std::string>(), row["version"].get<std::int64_t>(),
                        row["updatedAt"].get<std::string>(), row.dump()});
  scannedAnswer();
  auto reset = [] { store().reset(); };
  auto floor = [&prepared] { plainInserts(prepared); };
  const auto times = bench::runPaired(arguments.repetitions, reset, floor, applyScannedRows);
  bench::printFigure("applied rows",
                     "10,000 new vehicles rows as a snapshot answer gives them through applyServerRow in one "
                     "transaction",
                     "plain INSERTs of the same rows (data text prepared) in one transaction", times, 1.5);
  const auto fromValues = bench::runPaired(arguments.repetitions, reset, floor, applyJsonRows);
  bench::printFigure("applied rows from JSON values",
                     "the same rows as JSON values (each serialised once) through applyServerRow in one transaction",
                     "the same plain INSERTs", fromValues, 0);
}

fw::Task<void> updateAll(const app::LocalWriter* writer, int round) {
  for (int i = 0; i < kRows; ++i) {
    Json changes = Json::object();
    changes["name"] = "Truck " + std::to_string(i) + " r" + std::to_string(round);
    const std::string id = "veh-" + std::to_string(i);
    std::string path = "/vehicles/" + id;
    fw::Task<app::QueuedWrite> write = writer->update(std::move(changes), std::move(path), id, "vehicles");
    co_await std::move(write);
  }
}

struct PreparedWrite {
  std::string id;
  std::string data;
  std::string key;
  std::string path;
  std::string body;
};

fw::Task<void> plainTransactions(const std::vector<PreparedWrite>* writes) {
  for (const auto& w : *writes) {
    auto unit = [&w](fw::Connection& c) {
      c.execute(
          "INSERT INTO vehicles (id, version, deleted_at, updated_at, data, origin, synced_at) "
          "VALUES (?, 0, NULL, NULL, ?, 'pending', NULL) ON CONFLICT(id) DO UPDATE SET "
          "deleted_at = excluded.deleted_at, data = excluded.data, origin = excluded.origin",
          {w.id, w.data});
      c.execute(
          "INSERT INTO outbox (key, scope, row_id, op, method, path, body, policy, created_at) "
          "VALUES (?, 'vehicles', ?, 'update', 'PATCH', ?, ?, 'client_wins', 1)",
          {w.key, w.id, w.path, w.body});
    };
    auto running = store().db->transaction(std::move(unit));
    co_await running;
  }
}

std::vector<PreparedWrite> preparedWrites(int round) {
  std::vector<PreparedWrite> writes;
  for (int i = 0; i < kRows; ++i) {
    Json row = serverRows()[static_cast<std::size_t>(i)];
    row["name"] = "Truck " + std::to_string(i) + " r" + std::to_string(round);
    const std::string id = row["id"].get<std::string>();
    writes.push_back({id, row.dump(), "key-" + std::to_string(round) + "-" + std::to_string(i), "/vehicles/" + id,
                      Json{{"name", row["name"]}}.dump()});
  }
  return writes;
}

void localUpdatesFigure(const bench::BenchArguments& arguments) {
  app::LocalWriter writer(*store().db);
  int round = 0;
  std::vector<PreparedWrite> writes;
  auto prepare = [&round, &writes] {
    store().reset();
    applyJsonRows();
    writes = preparedWrites(++round);
  };
  auto floor = [&writes] { runOnLoop(plainTransactions(&writes)); };
  auto subject = [&writer, &round] { runOnLoop(updateAll(&writer, round)); };
  const auto times = bench::runPaired(arguments.repetitions, prepare, floor, subject);
  bench::printFigure("local updates", "10,000 LocalWriter.update calls, each its own transaction from the main loop",
                     "10,000 plain two-row transactions (row upsert and outbox insert) the same way", times, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = bench::BenchArguments::parse(argc, argv, 7);
  try {
    if (arguments.wants("applied rows")) serverRowsFigure(arguments);
    if (arguments.wants("local updates")) localUpdatesFigure(arguments);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "store bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
