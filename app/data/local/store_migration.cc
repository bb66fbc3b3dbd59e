/*
 * Compares the version kept in the database with schemaVersion and either builds the whole schema
 * or applies the steps an older store lacks. run is the entry point and picks the branch; the
 * version number is written only once that branch has returned without throwing.
 */
#include "data/local/store_migration.h"

#include "data/local/newer_store_exception.h"
#include "data/local/store_indexes.h"
#include "data/local/store_tables.h"
#include "db/connection.h"

namespace app {

void StoreMigration::run(fw::Connection& connection, const std::string& path) {
  const std::int64_t stored = connection.userVersion();
  if (stored == schemaVersion) return;
  if (stored > schemaVersion) throw NewerStoreException(path, stored, schemaVersion);
  if (stored == 0)
    onCreate(connection);
  else
    onUpgrade(connection, stored);
  connection.setUserVersion(schemaVersion);
}

void StoreMigration::onCreate(fw::Connection& connection) {
  for (const TableDeclaration* table : StoreTables::declaredTables) connection.execute(table->createSql());
  // Needs the outbox and conflicts tables from the loop above: SQLite refuses an index on a
  // missing table.
  createIndexes(connection);
  createRawTables(connection, StoreTables::crmGroup);
  createRawTables(connection, StoreTables::concreteGroup);
  createRawTables(connection, StoreTables::organisationGroup);
  createRawTables(connection, StoreTables::chatGroup);
  // Comes last because it silently skips an index whose table is missing: before the concrete
  // group it would leave out concrete_orders_day and concrete_trips_order.
  StoreIndexes::create(connection);
}

void StoreMigration::onUpgrade(fw::Connection& connection, std::int64_t from) {
  if (from < 2) connection.execute(StoreTables::localAlertRules.createSql());
  if (from < 3) createRawTables(connection, StoreTables::crmGroup);
  if (from < 4) createRawTables(connection, StoreTables::concreteGroup);
  if (from < 5) createRawTables(connection, StoreTables::organisationGroup);
  if (from < 6) createRawTables(connection, StoreTables::chatGroup);
  // A store at 6 runs only this one of the two chat steps; one at 5 runs both, and the second
  // finds the tables present.
  if (from < 7) createRawTables(connection, StoreTables::chatGroup);
  // Each index is created only where it is missing, so one run makes those of both steps.
  if (from < 9) StoreIndexes::create(connection);
}

void StoreMigration::createRawTables(fw::Connection& connection, std::span<const std::string_view> names) {
  for (std::string_view name : names)
    connection.execute("CREATE TABLE IF NOT EXISTS " + std::string(name) + std::string(StoreTables::rawRowTableShape));
}

void StoreMigration::createIndexes(fw::Connection& connection) {
  connection.execute(StoreTables::outboxRowIndex);
  connection.execute(StoreTables::conflictsOpenIndex);
}

}  // namespace app
