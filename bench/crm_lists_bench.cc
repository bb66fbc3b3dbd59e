// Customer relations benchmark: the local-first repository's leads() and clients() on a
// ready store holding 2,000 leads, 2,000 customers, 10,000 activities (100 of them queued)
// and 5,000 concrete orders: leads with their queued activities folded in, searched and
// ordered by the work queue; clients with their call figures from every activity and their
// order counts, ordered likewise. Each against the floor of selecting the rows it reads
// from the same encrypted file with plain statements and decoding their JSON, in turn in
// one run. Prints one line per list: the medians and their ratio.
// Arguments: --repetitions N (default 7, at least 5). Needs no display.
#include <db/connection.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "data/crm/local_crm_repository.h"
#include "data/local/row_tables.h"
#include "idle_engine_store.h"
#include "paired_runs.h"

namespace {

using Json = nlohmann::ordered_json;

// The counts below are also what main checks its row totals against, so changing one changes the
// data and the expected figures together. The captions of the printed figures spell the same
// numbers out as text and have to be edited by hand.
constexpr int kLeads = 2'000;
constexpr int kCustomers = 2'000;
constexpr int kActivities = 10'000;
constexpr int kQueued = 100;
constexpr int kOrders = 5'000;
const char* kOrg = "org";

// Spreads index i over the year without running in order, so the lists have real sorting to do.
// For 30 it gives 2026-07-03T06:30:00.000Z. Days stop at 28, which exists in each month, and the
// texts repeat after 840 indexes, so rows can share a time.
std::string timeOf(int i) {
  char text[40];
  std::snprintf(text, sizeof text, "2026-%02d-%02dT%02d:%02d:00.000Z", 1 + i % 12, 1 + i % 28, i % 24, i % 60);
  return text;
}

void fill(fw::Connection& c) {
  for (int i = 0; i < kLeads; ++i) {
    // 7919 shares no factor with 2,000, so the names are all different but out of id order: lead-1
    // is "Prospect 1919". One lead in five is won.
    Json lead{{"id", "lead-" + std::to_string(i)},
              {"name", "Prospect " + std::to_string((i * 7919) % kLeads)},
              {"companyName", "Société " + std::to_string(i % 300)},
              {"phone", "+213 550 " + std::to_string(100000 + i)},
              {"source", "call"},
              {"status", i % 5 ? "contacted" : "won"},
              {"activityCount", 3},
              {"lastActivityAt", timeOf(i)},
              {"dealCount", 0},
              {"version", 1}};
    // A quarter of the leads have an open follow-up. With i a multiple of 4, i + 3 stays within
    // the same twelve months, so it falls three months after the last activity: lead-4 was last
    // active in May and is due in August.
    if (i % 4 == 0) lead["openFollowUpAt"] = timeOf(i + 3);
    app::RowTables::applyServerRow(c, "crmLeads", lead, 1);
  }
  for (int i = 0; i < kCustomers; ++i)
    app::RowTables::applyServerRow(c, "customers",
                                   Json{{"id", "cust-" + std::to_string(i)},
                                        {"name", "Client " + std::to_string((i * 31) % kCustomers)},
                                        {"phone", "+213 661 " + std::to_string(200000 + i)},
                                        {"version", 1}},
                                   1);
  // Odd activities belong to a customer and even ones to a lead, never both. As 10,000 wraps five
  // times round 2,000, each odd-numbered customer and each even-numbered lead gets five, and the
  // others none.
  for (int i = 0; i < kActivities; ++i) {
    Json activity{{"id", "act-" + std::to_string(i)},
                  {"kind", i % 7 ? "call" : "stage_change"},
                  {"summary", "Appel de suivi"},
                  {"occurredAt", timeOf(i)},
                  {"version", 1}};
    if (i % 2) activity["customerId"] = "cust-" + std::to_string(i % kCustomers);
    if (i % 2 == 0) activity["leadId"] = "lead-" + std::to_string(i % kLeads);
    if (i % 9 == 0) activity["dueAt"] = timeOf(i + 5);
    // The first hundred go in as local rows, the rest as rows from the server. Alternating owners
    // split the queued ones evenly: 50 on lead-0 to lead-98 and 50 on cust-1 to cust-99.
    if (i < kQueued)
      app::RowTables::putLocalRow(c, "crmActivities", activity["id"].get<std::string>(), activity);
    else
      app::RowTables::applyServerRow(c, "crmActivities", activity, 1);
  }
  // 13 shares no factor with 2,000, so each run of 2,000 orders reaches every customer once. The
  // 5,000 orders give half of the customers three and the other half two.
  for (int i = 0; i < kOrders; ++i)
    app::RowTables::applyServerRow(c, "concreteOrders",
                                   Json{{"id", "order-" + std::to_string(i)},
                                        {"customerId", "cust-" + std::to_string((i * 13) % kCustomers)},
                                        {"status", "delivered"},
                                        {"version", 1}},
                                   1);
  for (const char* scope : {"crmLeads", "crmActivities", "customers", "concreteOrders"})
    app::RowTables::writeMeta(c, std::string("ready.") + scope, "1");
}

// The store and the repository as the provider builds it; the ready scopes never reach the
// server, so the remote half and the HTTP client are not used.
struct CrmStore {
  // The initialiser of repository reads held.store, so held must stay declared before it: members
  // are built in declaration order, whatever the order written here.
  CrmStore()
      : held("tolbrenn-crm-bench", kOrg, fill),
        repository(std::make_shared<app::LocalCrmRepository>(
            held.store, nullptr, nullptr, [] { return std::int64_t(0); },
            [] { return std::optional<std::string>(); })) {}
  ~CrmStore() { repository.reset(); }

  bench::IdleEngineStore held;
  std::shared_ptr<app::LocalCrmRepository> repository;
};

// The shared pointer is taken by value so that the coroutine's frame keeps the repository alive
// while it is suspended. The count is written through a plain pointer, which must outlive the run;
// main passes the address of its own local.
fw::Task<void> leadsListed(std::shared_ptr<app::LocalCrmRepository> repository, std::size_t* count) {
  // Only the company names contain "soc", and every lead has one, so the search tests the rows
  // without narrowing them. The 200 leads main expects come from the cut of the list, not from the
  // search.
  fw::Task<std::vector<app::CrmLead>> listing = repository->leads(std::nullopt, std::string("soc"), std::nullopt);
  const std::vector<app::CrmLead> leads = co_await std::move(listing);
  *count = leads.size();
}

fw::Task<void> clientsListed(std::shared_ptr<app::LocalCrmRepository> repository, std::size_t* count) {
  fw::Task<std::vector<app::CrmClient>> listing = repository->clients(kOrg, std::nullopt);
  const std::vector<app::CrmClient> clients = co_await std::move(listing);
  *count = clients.size();
}

// The rows of the tables, selected plainly and decoded.
fw::Task<void> plainlySelected(std::shared_ptr<app::AppDatabase> db, std::vector<std::string> tables,
                               std::size_t* count) {
  // The table names are copied into the closure, and the JSON is decoded inside it, so the floor
  // pays for both the reading and the decoding in the store's run.
  auto selecting = db->run([tables](fw::Connection& c) {
    std::vector<Json> rows;
    for (const std::string& table : tables)
      for (const auto& row : c.query("SELECT data FROM " + table + " WHERE deleted_at IS NULL"))
        rows.push_back(Json::parse(row.at(0).asText()));
    return rows;
  });
  const std::vector<Json> rows = co_await selecting;
  *count = rows.size();
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 7;
  // Text that is not a number reads as 0 and is raised to 5, like any smaller value. The loop
  // stops one short of the end, so a trailing --repetitions without a value is ignored.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--repetitions") repetitions = std::max(5, std::atoi(argv[i + 1]));
  CrmStore store;
  std::size_t leads = 0;
  std::size_t clients = 0;
  std::size_t rows = 0;
  // Floor first, then subject, both through the same loop runner so that its cost weighs on both
  // sides. Each repetition overwrites the counts, so the check below sees those of the last one.
  const auto leadTimes = bench::runPaired(
      repetitions, [] {},
      [&] {
        bench::runOnLoop(plainlySelected(store.held.db, {"crm_leads", "crm_activities"}, &rows), "crm bench: ");
      },
      [&] { bench::runOnLoop(leadsListed(store.repository, &leads), "crm bench: "); });
  // A time means nothing if the wrong rows were read, so a mismatch ends the run before the figure
  // is printed. The floor must have read 2,000 + 10,000 = 12,000 rows, queued activities included.
  if (leads != 200 || rows != static_cast<std::size_t>(kLeads + kActivities)) {
    std::fprintf(stderr, "crm bench: read %zu leads and %zu rows\n", leads, rows);
    return 1;
  }
  bench::printFigure("local CRM leads",
                     "leads() with a search on a ready store of 2,000 leads and 10,000 activities (100 queued): "
                     "composed rows, queued activities folded, work-queue order, first 200",
                     "a plain SELECT of the leads and activities with their JSON decoded", leadTimes, 1.5);
  const auto clientTimes = bench::runPaired(
      repetitions, [] {},
      [&] {
        bench::runOnLoop(plainlySelected(store.held.db, {"customers", "crm_activities", "concrete_orders"}, &rows),
                         "crm bench: ");
      },
      [&] { bench::runOnLoop(clientsListed(store.repository, &clients), "crm bench: "); });
  // Here rows has been overwritten by the second floor: 2,000 + 10,000 + 5,000 = 17,000. Unlike
  // the leads, the clients are expected in full, not cut to 200.
  if (clients != static_cast<std::size_t>(kCustomers) ||
      rows != static_cast<std::size_t>(kCustomers + kActivities + kOrders)) {
    std::fprintf(stderr, "crm bench: read %zu clients and %zu rows\n", clients, rows);
    return 1;
  }
  bench::printFigure("local CRM clients",
                     "clients() on a ready store of 2,000 customers, 10,000 activities and 5,000 orders: composed "
                     "rows, call figures from every activity, order counts, work-queue order",
                     "a plain SELECT of the customers, activities and orders with their JSON decoded", clientTimes,
                     1.5);
  return 0;
}
