#include "data/local/store_indexes.h"

#include <string>
#include <vector>

#include "data/local/row_query.h"
#include "data/local/row_tables.h"
#include "db/connection.h"

namespace app {

namespace {

std::string newestFirst(const char* member) { return "coalesce(" + RowQuery::memberExpression(member) + ", '')"; }

struct Index {
  std::string table;
  std::string statement;
};

// Only live rows are indexed: every query of RowQuery asks for them, so a count is read
// from the index alone, without a page of the (encrypted) table.
Index index(const std::string& name, const std::string& table, const std::string& expressions) {
  return {table,
          "CREATE INDEX IF NOT EXISTS " + name + " ON " + table + " (" + expressions + ") WHERE deleted_at IS NULL"};
}

std::vector<Index> indexes() {
  return {
      index("concrete_orders_day", "concrete_orders", RowQuery::dayExpression("deliveryDate")),
      index("concrete_trips_order", "concrete_trips", RowQuery::memberExpression("requestId")),
      // The feed filters by severity, status or both, always newest first: each filter has
      // an index in that order, so that the page is read in order and its count from the
      // index alone.
      index("fleet_alerts_time", "fleet_alerts", newestFirst("occurredAt")),
      index("fleet_alerts_severity", "fleet_alerts",
            RowQuery::memberExpression("severity") + ", " + newestFirst("occurredAt")),
      index("fleet_alerts_status", "fleet_alerts",
            RowQuery::memberExpression("status") + ", " + newestFirst("occurredAt")),
      index("fleet_alerts_state", "fleet_alerts",
            RowQuery::memberExpression("severity") + ", " + RowQuery::memberExpression("status") + ", " +
                newestFirst("occurredAt")),
      index("missions_time", "missions", newestFirst("createdAt")),
      index("missions_status", "missions", RowQuery::memberExpression("status") + ", " + newestFirst("createdAt")),
      index("missions_site", "missions", RowQuery::memberExpression("constructionSiteId")),
      // The two site lists read in the order of their names and count their missions and
      // vehicles per site.
      index("construction_sites_name", "construction_sites", RowQuery::nameKeyExpression("name")),
      index("company_sites_name", "company_sites", RowQuery::nameKeyExpression("name")),
      index("vehicles_site", "vehicles", RowQuery::memberExpression("currentSiteId")),
  };
}

}  // namespace

void StoreIndexes::create(fw::Connection& connection) {
  // An index computes its functions on every write: the connection must know them, also
  // when the migration runs on a connection of its own.
  RowTables::defineFunctions(connection);
  // A store that lacks a table (a damaged one) opens without its index: its queries still
  // answer, only slower.
  for (const Index& each : indexes())
    if (connection.queryOne("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", {each.table}))
      connection.execute(each.statement);
}

}  // namespace app
