#pragma once

#include <array>
#include <string_view>

#include "data/local/table_declaration.h"

namespace app {

// The store's tables: sixteen declared scope row tables, five system tables, and the nine
// scope row tables created by one fixed statement ("raw" tables), in the groups that the
// migrations add them by. Every table name that reaches SQL comes from these constants
// or from the scope list.
class StoreTables {
 public:
  StoreTables() = delete;

  // Declared scope row tables (the seven row columns, text key "id").
  static const TableDeclaration localVehicles;
  static const TableDeclaration localDrivers;
  static const TableDeclaration localMissions;
  static const TableDeclaration localFleetAlerts;
  static const TableDeclaration localCompanySites;
  static const TableDeclaration localConstructionSites;
  static const TableDeclaration localPois;
  static const TableDeclaration localGeofences;
  static const TableDeclaration localWorkOrders;
  static const TableDeclaration localMaintenanceReminders;
  static const TableDeclaration localMaintenancePlans;
  static const TableDeclaration localFleetDocuments;
  static const TableDeclaration localFuelTransactions;
  static const TableDeclaration localVehicleExpenses;
  static const TableDeclaration localFleetAudit;
  static const TableDeclaration localAlertRules;
  // System tables.
  static const TableDeclaration outbox;
  static const TableDeclaration syncMeta;
  static const TableDeclaration conflicts;
  static const TableDeclaration gpsFixQueue;
  static const TableDeclaration uploadQueue;

  // Every declared table, in creation order.
  static const std::array<const TableDeclaration*, 21> declaredTables;

  // What follows the table name in the statement that creates a raw row table.
  static constexpr std::string_view rawRowTableShape =
      " (id TEXT NOT NULL PRIMARY KEY, version INTEGER NOT NULL DEFAULT 0, deleted_at TEXT NULL, "
      "updated_at TEXT NULL, data TEXT NOT NULL, origin TEXT NOT NULL DEFAULT 'server', synced_at INTEGER NULL)";

  static const std::array<std::string_view, 2> crmGroup;
  static const std::array<std::string_view, 4> concreteGroup;
  static const std::array<std::string_view, 1> organisationGroup;
  static const std::array<std::string_view, 2> chatGroup;

  static constexpr std::string_view outboxRowIndex = "CREATE INDEX IF NOT EXISTS outbox_row ON outbox (scope, row_id)";
  static constexpr std::string_view conflictsOpenIndex =
      "CREATE INDEX IF NOT EXISTS conflicts_open ON conflicts (resolved_at)";
};

}  // namespace app
