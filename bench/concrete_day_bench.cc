// Concrete day benchmark: the local-first concrete repository's day, composed from the
// offline store, against the same day from a store that holds that day alone, measured in
// one run, subject and floor in turn: the ratio says how the cost grows with the store.
//
//   composed day   `day` of one date from a store holding 5,000 orders and 15,000 trips
//                  spread over a year (30 orders and their 90 trips on the asked day), with
//                  200 customers and 20 mixes embedded in the order rows; against `day` of
//                  the same date from a store of those 30 orders and 90 trips alone
//
// Prints one line: the medians of subject and floor and their ratio.
// Arguments: --repetitions N (default 7, at least 5), --only NAME.
#include <async/run_sync.h>
#include <async/task.h>
#include <db/connection.h>
#include <glibmm/datetime.h>
#include <http/http_client.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "data/concrete/data/local_concrete_repository.h"
#include "data/local/app_database.h"
#include "data/local/local_rows.h"
#include "data/local/row_tables.h"
#include "idle_engine_store.h"
#include "paired_runs.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kOrders = 5'000;
constexpr int kTripsPerOrder = 3;
constexpr int kOrdersOnTheDay = 30;
constexpr int kCustomers = 200;
constexpr int kMixes = 20;
const std::string kOrg = "org";
const std::string kDay = "2026-06-15";

void runOnLoop(fw::Task<void> work) { bench::runOnLoop(std::move(work), "concrete day bench: "); }

// The day of the year that order `i` is delivered on: the first orders on the asked day,
// the others spread over the rest of 2026.
std::string deliveryDay(int i) {
  if (i < kOrdersOnTheDay) return kDay;
  Glib::DateTime day = Glib::DateTime::create_utc(2026, 1, 1, 0, 0, 0).add_days(i % 365);
  if (day.format("%Y-%m-%d") == kDay) day = day.add_days(1);
  return day.format("%Y-%m-%d");
}

Json orderRow(int i) {
  Json row = Json::object();
  row["id"] = "order-" + std::to_string(i);
  row["version"] = 1;
  row["requestNumber"] = "CR-" + std::to_string(10000 + i);
  row["status"] = i % 5 == 0 ? "confirmed" : "pending";
  row["requestedVolumeM3"] = 8.0 + i % 20;
  row["deliveryDate"] = deliveryDay(i);
  row["customerId"] = "customer-" + std::to_string(i % kCustomers);
  row["mixId"] = "mix-" + std::to_string(i % kMixes);
  row["priority"] = i % 7 == 0 ? "urgent" : "normal";
  row["pumpRequired"] = i % 3 == 0;
  if (i % 4 == 0) row["requestedStartAt"] = deliveryDay(i) + "T0" + std::to_string(6 + i % 4) + ":00:00.000Z";
  row["instructions"] = "Gate " + std::to_string(i % 9);
  return row;
}

Json tripRow(int order, int n) {
  static const char* const statuses[] = {"delivered", "in_transit", "planned"};
  Json row = Json::object();
  row["id"] = "trip-" + std::to_string(order) + "-" + std::to_string(n);
  row["version"] = 1;
  row["requestId"] = "order-" + std::to_string(order);
  row["tripNumber"] = kTripsPerOrder - n;  // stored out of order, as a sync may leave them
  row["status"] = statuses[n % 3];
  row["plannedVolumeM3"] = 4.0;
  if (n % 3 == 0) row["deliveredVolumeM3"] = 3.9;
  row["vehicleId"] = "vehicle-" + std::to_string((order + n) % 60);
  row["scheduledAt"] = deliveryDay(order) + "T08:00:00.000Z";
  return row;
}

// The first `orders` orders (the asked day's come first) and their trips.
void fill(fw::Connection& c, int orders) {
  for (int i = 0; i < kCustomers; ++i)
    app::RowTables::applyServerRow(
        c, "customers",
        Json{{"id", "customer-" + std::to_string(i)}, {"version", 1}, {"name", "Customer " + std::to_string(i)}}, 1);
  for (int i = 0; i < kMixes; ++i)
    app::RowTables::applyServerRow(
        c, "concreteMixes",
        Json{{"id", "mix-" + std::to_string(i)}, {"version", 1}, {"code", "B" + std::to_string(20 + i)}}, 1);
  for (int i = 0; i < orders; ++i) {
    app::RowTables::applyServerRow(c, "concreteOrders", orderRow(i), 1);
    for (int n = 0; n < kTripsPerOrder; ++n) app::RowTables::applyServerRow(c, "concreteTrips", tripRow(i, n), 1);
  }
  app::RowTables::writeMeta(c, "ready.concreteOrders", "1");
  app::RowTables::writeMeta(c, "ready.concreteTrips", "1");
}

// One encrypted store in a temporary directory for the whole run, and the repository over
// it; the engine is never asked to synchronise.
struct Rig {
  explicit Rig(int orders)
      : held("tolbrenn-concrete-day-bench", kOrg, [orders](fw::Connection& c) { fill(c, orders); }),
        repository(std::make_unique<app::LocalConcreteRepository>(held.store, nullptr, nullptr,
                                                                  [] { return Glib::DateTime::create_now_local(); })) {}
  ~Rig() { repository.reset(); }

  bench::IdleEngineStore held;
  std::unique_ptr<app::LocalConcreteRepository> repository;
};

fw::Task<void> composeDay(app::LocalConcreteRepository* repository) {
  fw::Task<app::PlanDay> composing = repository->day({kOrg, kDay, std::nullopt, std::nullopt});
  const app::PlanDay day = co_await std::move(composing);
  if (day.orders.size() != kOrdersOnTheDay || day.trips.size() != kOrdersOnTheDay * kTripsPerOrder) {
    std::fprintf(stderr, "concrete day bench: %zu orders and %zu trips composed\n", day.orders.size(),
                 day.trips.size());
    std::abort();
  }
}

void composedDayFigure(const bench::BenchArguments& arguments) {
  Rig year(kOrders);
  Rig day(kOrdersOnTheDay);
  auto nothing = [] {};
  auto floor = [&day] { runOnLoop(composeDay(day.repository.get())); };
  auto subject = [&year] { runOnLoop(composeDay(year.repository.get())); };
  const auto times = bench::runPaired(arguments.repetitions, nothing, floor, subject);
  bench::printFigure("composed day",
                     "the local-first day of 30 orders from a store of 5,000 orders and 15,000 trips of a year",
                     "the same day from a store of that day alone", times, 2);
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = bench::BenchArguments::parse(argc, argv, 7);
  try {
    if (arguments.wants("composed day")) composedDayFigure(arguments);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "concrete day bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
