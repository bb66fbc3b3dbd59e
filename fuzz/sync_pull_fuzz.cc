// One answer of the sync pull, read both as a snapshot page and as a page of changes and
// applied into a temporary encrypted store: the page is refused (InvalidAnswer) or stored,
// never anything else; a stored page leaves the cursor it named, and no server row
// without an id.
#include <nlohmann/json.hpp>

#include <db/connection.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/local/row_tables.h"
#include "data/local/scopes.h"
#include "data/sync/change_pull.h"
#include "data/sync/snapshot_answer.h"
#include "fuzz_input.h"
#include "fuzz_store.h"

namespace {

// The store starts with one local vehicle, "v2", and the cursor "5", the same "5" that asChanges
// passes to pageCursor.
fuzzing::FuzzStore& store() {
  return fuzzing::FuzzStore::ofTheRun([](fuzzing::FuzzStore& made) {
    made.kept([](fw::Connection& c) {
      app::RowTables::putLocalRow(c, "vehicles", "v2", fw::Json{{"id", "v2"}, {"name", "mine"}});
      app::RowTables::writeMeta(c, "cursor", "5");
    });
  });
}

void requireNoServerRowWithoutId(fw::Connection& c) {
  for (const auto& scope : app::Scopes::pulledScopes) {
    // SQL cannot bind a table name as a parameter, so it is joined into the text; it comes from
    // the application's scope list, not from the fuzzed input. One blank id is already a failure,
    // hence LIMIT 1.
    const auto blank = c.queryOne("SELECT 1 FROM " + std::string(scope.table) + " WHERE id = '' LIMIT 1");
    fuzzing::require(!blank.has_value(), "no row is stored without an id");
  }
}

void asSnapshot(const std::string& text) {
  std::optional<app::SnapshotAnswer> page = app::SnapshotAnswer::scan(std::make_shared<const std::string>(text));
  // Text that gives no page, or a page with a fault, ends here before the store is touched.
  if (!page || !page->fault().empty()) return;
  std::string cursor;
  try {
    cursor = app::ChangePull::pageCursor(page->head, "0", "/sync/snapshot");
  } catch (const app::ChangePull::InvalidAnswer&) {
    // InvalidAnswer is the one accepted refusal; an exception of another type leaves this function
    // uncaught.
    return;
  }
  app::ChangePull::ScopeRows rows;
  for (const auto& scope : app::Scopes::pulledScopes)
    rows.emplace_back(std::string(scope.name), page->takeRows(scope.name));
  store().undone([&](fw::Connection& c) {
    app::ChangePull::storeSnapshot(c, rows, {}, {"fleetAlerts"}, cursor, true, 2);
    // The checks run inside the callback, on the same connection that has just written the page.
    fuzzing::require(app::RowTables::readMeta(c, "cursor") == cursor, "a full snapshot stores its cursor");
    requireNoServerRowWithoutId(c);
  });
}

void asChanges(const std::string& text) {
  // With exceptions off, malformed text gives a discarded value instead of a throw. Text such as
  // [] parses but is no object, so it is dropped as well.
  const fw::Json page = fw::Json::parse(text, nullptr, false);
  if (page.is_discarded() || !page.is_object()) return;
  std::string cursor;
  std::vector<fw::Json> changes;
  try {
    // Both readers finish before the store is used, so a page refused by either one writes
    // nothing.
    cursor = app::ChangePull::pageCursor(page, "5", "/sync/changes");
    changes = app::ChangePull::pageChanges(page, "/sync/changes");
  } catch (const app::ChangePull::InvalidAnswer&) {
    return;
  }
  store().undone([&](fw::Connection& c) {
    app::ChangePull::storeChanges(c, changes, {}, cursor, 2);
    fuzzing::require(app::RowTables::readMeta(c, "cursor") == cursor, "a page of changes stores its cursor");
    requireNoServerRowWithoutId(c);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzzing::textOf(data, size));
  asSnapshot(text);
  asChanges(text);
  return 0;
}
