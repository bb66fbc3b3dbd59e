/*
 * Holds the schema as constant data: column lists, the table declarations built on them, and the
 * lists of names that StoreMigration walks. A new store gets its declared tables from
 * declaredTables and its raw ones from the groups, while an older store gets only what an upgrade
 * step names. A change here therefore reaches existing stores only through a new step and a higher
 * schemaVersion.
 */
#include "data/local/store_tables.h"

namespace app {

namespace {

// Each entry gives the name, SQL type, whether NULL is allowed, the default as SQL text, and a
// further constraint. These seven columns must stay equal to StoreTables::rawRowTableShape, which
// spells out the same shape for the raw tables.
constexpr ColumnDeclaration kRowColumns[] = {
    {"id", "TEXT", false, "", ""},
    {"version", "INTEGER", false, "0", ""},
    {"deleted_at", "TEXT", true, "", ""},
    {"updated_at", "TEXT", true, "", ""},
    {"data", "TEXT", false, "", ""},
    {"origin", "TEXT", false, "'server'", ""},
    {"synced_at", "INTEGER", true, "", ""},
};

// AUTOINCREMENT keeps seq rising and never reuses the number of a deleted row. key is UNIQUE, so a
// second row with the same key violates the constraint. The two counters default to 0 and may be
// left out of an insert.
constexpr ColumnDeclaration kOutboxColumns[] = {
    {"seq", "INTEGER", false, "", "PRIMARY KEY AUTOINCREMENT"},
    {"key", "TEXT", false, "", "UNIQUE"},
    {"scope", "TEXT", false, "", ""},
    {"row_id", "TEXT", false, "", ""},
    {"op", "TEXT", false, "", ""},
    {"method", "TEXT", false, "", ""},
    {"path", "TEXT", false, "", ""},
    {"body", "TEXT", true, "", ""},
    {"policy", "TEXT", false, "", ""},
    {"base_version", "INTEGER", true, "", ""},
    {"prev_data", "TEXT", true, "", ""},
    {"attempts", "INTEGER", false, "0", ""},
    {"next_attempt_at", "INTEGER", false, "0", ""},
    {"lease_until", "INTEGER", true, "", ""},
    {"last_error", "TEXT", true, "", ""},
    {"created_at", "INTEGER", false, "", ""},
};

constexpr ColumnDeclaration kSyncMetaColumns[] = {
    {"key", "TEXT", false, "", ""},
    {"value", "TEXT", false, "", ""},
};

// outbox_key is plain text without a foreign key or UNIQUE, so a conflict can outlive its outbox
// row and several can carry the same key. resolved_at is NULL unless an insert or update sets it;
// conflicts_open indexes that column.
constexpr ColumnDeclaration kConflictsColumns[] = {
    {"id", "INTEGER", false, "", "PRIMARY KEY AUTOINCREMENT"},
    {"outbox_key", "TEXT", false, "", ""},
    {"scope", "TEXT", false, "", ""},
    {"row_id", "TEXT", false, "", ""},
    {"kind", "TEXT", false, "", ""},
    {"method", "TEXT", false, "", ""},
    {"path", "TEXT", false, "", ""},
    {"body", "TEXT", true, "", ""},
    {"local_data", "TEXT", true, "", ""},
    {"server_data", "TEXT", true, "", ""},
    {"server_version", "INTEGER", true, "", ""},
    {"message", "TEXT", true, "", ""},
    {"created_at", "INTEGER", false, "", ""},
    {"resolved_at", "INTEGER", true, "", ""},
    {"resolution", "TEXT", true, "", ""},
};

// fix_at is UNIQUE, so the queue holds at most one row for a given fix_at value.
constexpr ColumnDeclaration kGpsFixQueueColumns[] = {
    {"id", "INTEGER", false, "", "PRIMARY KEY AUTOINCREMENT"},
    {"fix_at", "INTEGER", false, "", "UNIQUE"},
    {"payload", "TEXT", false, "", ""},
    {"attempts", "INTEGER", false, "0", ""},
    {"created_at", "INTEGER", false, "", ""},
};

// The id is text that the inserting code must supply, unlike the numbered queues. The CHECK limits
// owns_file to 0 and 1, so a 2 is refused. The default of status carries its own quotes because
// defaults are SQL text.
constexpr ColumnDeclaration kUploadQueueColumns[] = {
    {"id", "TEXT", false, "", ""},
    {"kind", "TEXT", false, "", ""},
    {"path", "TEXT", false, "", ""},
    {"query", "TEXT", true, "", ""},
    {"field", "TEXT", false, "", ""},
    {"file_path", "TEXT", false, "", ""},
    {"file_name", "TEXT", false, "", ""},
    {"mime_type", "TEXT", true, "", ""},
    {"owns_file", "INTEGER", false, "1", "CHECK (\"owns_file\" IN (0, 1))"},
    {"target", "TEXT", true, "", ""},
    {"attempts", "INTEGER", false, "0", ""},
    {"next_attempt_at", "INTEGER", false, "0", ""},
    {"last_error", "TEXT", true, "", ""},
    {"status", "TEXT", false, "'pending'", ""},
    {"created_at", "INTEGER", false, "", ""},
};

constexpr TableDeclaration rowTable(std::string_view name) { return TableDeclaration{name, kRowColumns, "id"}; }

}  // namespace

// The names of vehicles, missions, fleet_alerts and the two site tables are repeated as text in
// the index list of StoreIndexes, which skips a table it cannot find: a rename made only here
// would lose their indexes without an error.
const TableDeclaration StoreTables::localVehicles = rowTable("vehicles");
const TableDeclaration StoreTables::localDrivers = rowTable("drivers");
const TableDeclaration StoreTables::localMissions = rowTable("missions");
const TableDeclaration StoreTables::localFleetAlerts = rowTable("fleet_alerts");
const TableDeclaration StoreTables::localCompanySites = rowTable("company_sites");
const TableDeclaration StoreTables::localConstructionSites = rowTable("construction_sites");
const TableDeclaration StoreTables::localPois = rowTable("pois");
const TableDeclaration StoreTables::localGeofences = rowTable("geofences");
const TableDeclaration StoreTables::localWorkOrders = rowTable("work_orders");
const TableDeclaration StoreTables::localMaintenanceReminders = rowTable("maintenance_reminders");
const TableDeclaration StoreTables::localMaintenancePlans = rowTable("maintenance_plans");
const TableDeclaration StoreTables::localFleetDocuments = rowTable("fleet_documents");
const TableDeclaration StoreTables::localFuelTransactions = rowTable("fuel_transactions");
const TableDeclaration StoreTables::localVehicleExpenses = rowTable("vehicle_expenses");
const TableDeclaration StoreTables::localFleetAudit = rowTable("fleet_audit");
const TableDeclaration StoreTables::localAlertRules = rowTable("alert_rules");

// outbox, conflicts and gps_fix_queue declare PRIMARY KEY on the column itself, so they name no
// key column here; SQLite allows one primary key per table.
const TableDeclaration StoreTables::outbox{"outbox", kOutboxColumns, ""};
const TableDeclaration StoreTables::syncMeta{"sync_meta", kSyncMetaColumns, "key"};
const TableDeclaration StoreTables::conflicts{"conflicts", kConflictsColumns, ""};
const TableDeclaration StoreTables::gpsFixQueue{"gps_fix_queue", kGpsFixQueueColumns, ""};
const TableDeclaration StoreTables::uploadQueue{"upload_queue", kUploadQueueColumns, "id"};

// The size must match the entries: with 21 declared and 20 listed, the last pointer would be null
// and StoreMigration::onCreate would dereference it.
const std::array<const TableDeclaration*, 21> StoreTables::declaredTables = {
    &localVehicles,          &localDrivers,          &localMissions,
    &localFleetAlerts,       &localCompanySites,     &localConstructionSites,
    &localPois,              &localGeofences,        &localWorkOrders,
    &localMaintenanceReminders, &localMaintenancePlans, &localFleetDocuments,
    &localFuelTransactions,  &localVehicleExpenses,  &localFleetAudit,
    &localAlertRules,        &outbox,                &syncMeta,
    &conflicts,              &gpsFixQueue,           &uploadQueue,
};

// A name added to an existing group misses the stores already past that group's step: one added to
// crmGroup would reach new stores and those below 3, but not one at 8.
const std::array<std::string_view, 2> StoreTables::crmGroup = {"crm_leads", "crm_activities"};
const std::array<std::string_view, 4> StoreTables::concreteGroup = {"customers", "concrete_mixes", "concrete_orders",
                                                                     "concrete_trips"};
const std::array<std::string_view, 1> StoreTables::organisationGroup = {"organization_settings"};
const std::array<std::string_view, 2> StoreTables::chatGroup = {"chat_sends", "chat_reads"};

}  // namespace app
