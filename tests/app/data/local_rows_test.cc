/*
 * Checks how rows are kept in the local store, using a database opened in a temporary directory
 * for each test. Raw SQL seeds the tables and reads the columns back, while the calls under test
 * go through LocalRows or straight to RowTables. The central rules decide what a server row does
 * to a stored one: merge into it, delete it or be refused, depending on its id, version and
 * deletedAt and on whether the stored row is pending. Those rules are run twice, for a parsed JSON
 * value and for a row's text taken from a snapshot answer. The remaining tests cover tombstones,
 * composed relations, pruning, meta values and refused scopes.
 */
#include <async/run_sync.h>
#include <db/connection.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/argument_error.h"
#include "data/local/local_rows.h"
#include "data/local/row_tables.h"
#include "data/sync/snapshot_answer.h"
#include "local_store_fixture.h"

namespace {

using namespace store_testing;
using app::LocalRow;
using app::LocalRows;
using Json = nlohmann::ordered_json;

// The stored columns of one row, for comparisons.
struct Stored {
  // The column's value, which is seeded separately from any "version" member inside data.
  std::int64_t version;
  // Set on a tombstone: the row is still in the table but no longer counts as live.
  std::optional<std::string> deletedAt;
  std::optional<std::string> updatedAt;
  Json data;
  // Either "server" or "pending"; a pending row withstands server rows unless the caller overrides
  // it or the server deletes it.
  std::string origin;
  std::optional<std::int64_t> syncedAt;
};

// Gives each test its own store. Members are built in the order of their declaration and destroyed
// in reverse, which the constructor and the cleanup both rely on.
class LocalRowsTest : public ::testing::Test {
 protected:
  LocalRowsTest() : db(openStore(dir.path())), rows(*db) {}
  // Waits for the close to finish while the database object and its directory still exist.
  ~LocalRowsTest() override { fw::runSync(db->close()); }

  // Writes a row without going through LocalRows, so a test can set up any state. The fixed
  // updated_at 'u0' and synced_at 11 later show whether a call kept or rewrote those columns. The
  // table name is joined into the SQL because a placeholder cannot stand for an identifier.
  void put(const std::string& table, const std::string& id, std::int64_t version, const Json& data,
           const std::string& origin = "server", std::optional<std::string> deletedAt = std::nullopt) {
    fw::runSync(db->run([=](fw::Connection& c) {
      c.execute("INSERT INTO " + table +
                    " (id, version, deleted_at, updated_at, data, origin, synced_at) VALUES (?, ?, ?, 'u0', ?, ?, 11)",
                {id, version, deletedAt, data.dump(), origin});
    }));
  }

  // Reads every column with no filter on deleted_at, so tombstones are found too and none means
  // that the row is really gone. Data that is not JSON makes the parse throw.
  std::optional<Stored> stored(const std::string& table, const std::string& id) {
    return fw::runSync(db->run([=](fw::Connection& c) -> std::optional<Stored> {
      auto r = c.queryOne("SELECT * FROM " + table + " WHERE id = ?", {id});
      if (!r) return std::nullopt;
      return Stored{r->getInt("version"),
                    r->getOptionalText("deleted_at"),
                    r->getOptionalText("updated_at"),
                    Json::parse(r->getText("data")),
                    r->getText("origin"),
                    r->getOptionalInt("synced_at")};
    }));
  }

  // The directory must come before the database opened in it, and the database before the rows
  // that refer to it.
  TempDir dir;
  std::unique_ptr<app::AppDatabase> db;
  LocalRows rows;
};

// The cases show the order of the rules. A row without an id is refused; a non-empty deletedAt
// removes the stored row even if it is pending; a pending row is otherwise kept unless overridden;
// an older version is refused unless it is 0 or absent; whatever is left is merged.
TEST_F(LocalRowsTest, ApplyServerRowCases) {
  struct Case {
    const char* name;
    std::optional<Json> local;  // the stored data, or none
    std::int64_t localVersion;
    std::string localOrigin;
    Json server;
    bool overridePending;
    // The expected return value: true when the store changed, so deleting a row that is not there
    // gives false.
    bool applied;
    std::optional<Json> after;  // stored data afterwards, none when the row is gone
    std::string afterOrigin;
    std::int64_t afterVersion;
  };
  // No server row below has "localOnly", so its presence afterwards proves a merge and not a
  // replacement. There is no "version" member either, which is why a merged version lands at the
  // end.
  const Json local = Json{{"id", "r"}, {"name", "local"}, {"localOnly", true}};
  // With 5 stored, a server version of 3 is refused and 5 is taken. A version of 0 or none at all
  // is also taken and brings the column down from 5 to 0. With the override, a pending row at 8
  // even accepts version 2.
  const std::vector<Case> cases = {
      {"no id", std::nullopt, 0, "", Json{{"name", "x"}}, false, false, std::nullopt, "", 0},
      {"empty id", std::nullopt, 0, "", Json{{"id", ""}, {"name", "x"}}, false, false, std::nullopt, "", 0},
      {"new row", std::nullopt, 0, "", Json{{"id", "r"}, {"version", 2}, {"name", "s"}}, false, true,
       Json{{"id", "r"}, {"version", 2}, {"name", "s"}}, "server", 2},
      {"server keys over local ones", local, 1, "server", Json{{"id", "r"}, {"version", 2}, {"name", "s"}}, false, true,
       Json{{"id", "r"}, {"name", "s"}, {"localOnly", true}, {"version", 2}}, "server", 2},
      {"pending kept", local, 1, "pending", Json{{"id", "r"}, {"version", 9}, {"name", "s"}}, false, false, local,
       "pending", 1},
      {"pending overridden", local, 1, "pending", Json{{"id", "r"}, {"version", 9}, {"name", "s"}}, true, true,
       Json{{"id", "r"}, {"name", "s"}, {"localOnly", true}, {"version", 9}}, "server", 9},
      {"pending overridden whatever the version", local, 8, "pending", Json{{"id", "r"}, {"version", 2}}, true, true,
       Json{{"id", "r"}, {"name", "local"}, {"localOnly", true}, {"version", 2}}, "server", 2},
      {"older version refused", local, 5, "server", Json{{"id", "r"}, {"version", 3}}, false, false, local, "server",
       5},
      {"equal version stored", local, 5, "server", Json{{"id", "r"}, {"version", 5}, {"name", "s"}}, false, true,
       Json{{"id", "r"}, {"name", "s"}, {"localOnly", true}, {"version", 5}}, "server", 5},
      {"version 0 stored", local, 5, "server", Json{{"id", "r"}, {"version", 0}}, false, true,
       Json{{"id", "r"}, {"name", "local"}, {"localOnly", true}, {"version", 0}}, "server", 0},
      {"no version stored", local, 5, "server", Json{{"id", "r"}, {"name", "s"}}, false, true,
       Json{{"id", "r"}, {"name", "s"}, {"localOnly", true}}, "server", 0},
      {"server delete of a pending row", local, 1, "pending", Json{{"id", "r"}, {"deletedAt", "2024-01-01"}}, false,
       true, std::nullopt, "", 0},
      {"server delete of a missing row", std::nullopt, 0, "", Json{{"id", "r"}, {"deletedAt", "2024-01-01"}}, false,
       false, std::nullopt, "", 0},
      {"empty deletedAt is no delete", std::nullopt, 0, "", Json{{"id", "r"}, {"deletedAt", ""}}, false, true,
       Json{{"id", "r"}, {"deletedAt", ""}}, "server", 0},
      {"null deletedAt is no delete", std::nullopt, 0, "", Json{{"id", "r"}, {"deletedAt", nullptr}}, false, true,
       Json{{"id", "r"}, {"deletedAt", nullptr}}, "server", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty table, so nothing is left over from the one before.
    fw::runSync(db->run([](fw::Connection& conn) { conn.execute("DELETE FROM vehicles"); }));
    if (c.local) put("vehicles", "r", c.localVersion, *c.local, c.localOrigin);
    EXPECT_EQ(fw::runSync(rows.applyServerRow("vehicles", c.server, 1234, c.overridePending)), c.applied);
    const auto after = stored("vehicles", "r");
    ASSERT_EQ(after.has_value(), c.after.has_value());
    if (!after) continue;
    // Comparing the text also checks the order of the members: replaced ones keep their place and
    // new ones follow.
    EXPECT_EQ(after->data.dump(), c.after->dump());
    EXPECT_EQ(after->origin, c.afterOrigin);
    EXPECT_EQ(after->version, c.afterVersion);
    // 1234 is the time passed in above; the seeded 11 would mean that the stamp was not written.
    if (c.applied) {
      EXPECT_EQ(after->syncedAt, 1234);
    }
  }
  // The table was emptied before the last case, which stores one row.
  EXPECT_EQ(fw::runSync(rows.countRows("vehicles")), 1);
}

// The numeric id 12 is stored as the text "12", so the later rows with the id "12" meet the same
// record. None of them has a version, which counts as 0 and is taken each time.
TEST_F(LocalRowsTest, ApplyServerRowStoresTheIdAndUpdatedAtAsText) {
  EXPECT_TRUE(fw::runSync(rows.applyServerRow("drivers", Json{{"id", 12}, {"updatedAt", 17}})));
  auto row = stored("drivers", "12");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->updatedAt, "17");
  EXPECT_FALSE(row->deletedAt);
  EXPECT_TRUE(fw::runSync(rows.applyServerRow("drivers", Json{{"id", "12"}, {"updatedAt", "2024-05-01T10:00:00Z"}})));
  EXPECT_EQ(stored("drivers", "12")->updatedAt, "2024-05-01T10:00:00Z");
  // A server row without updatedAt clears the column instead of leaving the earlier time.
  EXPECT_TRUE(fw::runSync(rows.applyServerRow("drivers", Json{{"id", "12"}})));
  row = stored("drivers", "12");
  EXPECT_EQ(row->updatedAt, std::nullopt);
  EXPECT_TRUE(row->syncedAt.has_value());  // stamped with the current time when none is given
}

// Both functions are static and need no store, hence no fixture.
TEST(LocalRowsDecoding, RowVersionAndDecodeRow) {
  struct VersionCase {
    Json row;
    std::int64_t want;
  };
  // Fractions are cut toward zero, so 7.9 gives 7 and -7.9 gives -7. Text counts if the whole of
  // it is an integer: "-3" gives -3, but "7.5" and "x7" give 0. Booleans, null, a missing member,
  // a row that is no object and 1e30, which does not fit 64 bits, give 0 as well.
  const std::vector<VersionCase> versions = {
      {Json{{"version", 7}}, 7},     {Json{{"version", "7"}}, 7},     {Json{{"version", 7.9}}, 7},
      {Json{{"version", -7.9}}, -7}, {Json{{"version", "x7"}}, 0},    {Json{{"version", "7.5"}}, 0},
      {Json{{"version", true}}, 0},  {Json{{"version", nullptr}}, 0}, {Json::object(), 0},
      {Json{{"version", 1e30}}, 0},  {Json{{"version", "-3"}}, -3},   {Json::array({1}), 0},
  };
  for (const auto& c : versions) EXPECT_EQ(LocalRows::rowVersion(c.row), c.want) << c.row.dump();

  struct DecodeCase {
    std::optional<std::string> text;
    Json want;
  };
  // Whatever does not parse to an object decodes to an empty one without throwing. The last case
  // also shows that members keep their written order, b before a.
  const std::vector<DecodeCase> decodes = {
      {std::nullopt, Json::object()},
      {std::string(), Json::object()},
      {std::string("[1]"), Json::object()},
      {std::string("null"), Json::object()},
      {std::string("{"), Json::object()},
      {std::string("\"a\""), Json::object()},
      {std::string(R"({"b":1,"a":2})"), Json{{"b", 1}, {"a", 2}}},
  };
  for (const auto& c : decodes)
    EXPECT_EQ(LocalRows::decodeRow(c.text).dump(), c.want.dump()) << c.text.value_or("none");
}

// The row itself is still found; just its data is replaced by an empty object.
TEST_F(LocalRowsTest, DataThatIsNotAnObjectReadsAsAnEmptyMap) {
  put("pois", "p", 1, Json::array({1, 2}));
  const auto row = fw::runSync(rows.localRow("pois", "p"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->data, Json::object());
}

// A composed row is the stored data with related rows embedded by their ids, followed by "pending"
// and "syncOrigin". Each mission below covers one way in which a relation is found, missing or
// already embedded.
TEST_F(LocalRowsTest, ComposedRowsEmbedTheirRelations) {
  // The licence is there to be left out: a mission embeds the driver's id, name and phone alone.
  put("drivers", "d1", 1, Json{{"id", "d1"}, {"name", "Ali"}, {"phone", "0550"}, {"licence", "B"}});
  // A tombstone, so it cannot serve as the driver of m3.
  put("drivers", "d2", 1, Json{{"id", "d2"}, {"name", "Gone"}}, "pending", "2024-01-01T00:00:00.000Z");
  // The data holds the number 7 while the row's id is text; both the number in m1 and the text in
  // w1 must find it.
  put("vehicles", "7", 1, Json{{"id", 7}, {"name", "T-7"}, {"plate", "AB"}, {"vin", "V"}});
  put("company_sites", "s1", 1, Json{{"id", "s1"}, {"name", "Yard"}, {"city", "Oran"}});
  // Both site ids point to the same row, and the "stale" origin site has to give way to the stored
  // one.
  put("missions", "m1", 1,
      Json{{"id", "m1"},
           {"vehicleId", 7},
           {"driverId", "d1"},
           {"originSite", "stale"},
           {"originSiteId", "s1"},
           {"destinationSiteId", "s1"}});
  // An explicit null id means no driver, so the embedded one must become null.
  put("missions", "m2", 1, Json{{"id", "m2"}, {"driverId", nullptr}, {"driver", Json{{"id", "x"}}}});
  // The driver's row is deleted, so the copy embedded in the mission is kept.
  put("missions", "m3", 1,
      Json{{"id", "m3"}, {"driverId", "d2"}, {"driver", Json{{"id", "d2"}, {"name", "embedded"}}}});
  // With neither a driver row nor an embedded copy, no "driver" member is added at all.
  put("missions", "m4", 1, Json{{"id", "m4"}, {"driverId", "nobody"}}, "pending");
  put("missions", "m5", 1, Json{{"id", "m5"}}, "pending", "2024-01-01T00:00:00.000Z");
  put("work_orders", "w1", 1, Json{{"id", "w1"}, {"vehicleId", "7"}});

  const auto missions = fw::runSync(rows.composedRows("missions"));
  ASSERT_EQ(missions.size(), 4u);  // the tombstone m5 is not a live row
  // Member order counts here. In m1 "originSite" is replaced where it stood, while "vehicle",
  // "driver" and "destinationSite" are added after the stored members.
  const std::vector<std::string> want = {
      R"({"id":"m1","vehicleId":7,"driverId":"d1","originSite":{"id":"s1","name":"Yard"},"originSiteId":"s1","destinationSiteId":"s1","vehicle":{"id":7,"name":"T-7","plate":"AB"},"driver":{"id":"d1","name":"Ali","phone":"0550"},"destinationSite":{"id":"s1","name":"Yard"},"pending":false,"syncOrigin":"server"})",
      R"({"id":"m2","driverId":null,"driver":null,"pending":false,"syncOrigin":"server"})",
      R"({"id":"m3","driverId":"d2","driver":{"id":"d2","name":"embedded"},"pending":false,"syncOrigin":"server"})",
      R"({"id":"m4","driverId":"nobody","pending":true,"syncOrigin":"pending"})",
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(missions[i].dump(), want[i]);
    // One row composed alone is the same map.
    const auto one = fw::runSync(rows.composedRow("missions", missions[i]["id"].get<std::string>()));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->dump(), missions[i].dump());
  }
  // The scope is called "workOrders" although its table is work_orders. Its vehicle is embedded
  // whole, with the vin that a mission leaves out.
  const auto orders = fw::runSync(rows.composedRows("workOrders"));
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0]["vehicle"].dump(), R"({"id":7,"name":"T-7","plate":"AB","vin":"V"})");  // the whole row

  // A tombstone, an absent id and an unknown scope all give nothing here. The uncomposed calls
  // differ: they throw for an unknown scope.
  EXPECT_EQ(fw::runSync(rows.composedRow("missions", "m5")), std::nullopt);
  EXPECT_EQ(fw::runSync(rows.composedRow("missions", "absent")), std::nullopt);
  EXPECT_EQ(fw::runSync(rows.composedRow("orders", "m1")), std::nullopt);
  EXPECT_TRUE(fw::runSync(rows.composedRows("orders")).empty());
}

// Follows g1 from a server row to a local tombstone, back to a live row and then to synced, while
// g2 stays pending until it is removed.
TEST_F(LocalRowsTest, LocalRowsTombstonesAndPendingIds) {
  put("geofences", "g1", 4, Json{{"id", "g1"}});
  put("geofences", "g2", 0, Json{{"id", "g2"}}, "pending");
  // The last argument asks for a tombstone: the new data is written and the row becomes pending,
  // but it stays in the table.
  fw::runSync(rows.putLocalRow("geofences", "g1", Json{{"id", "g1"}, {"name", "gone"}}, true));

  const auto tomb = stored("geofences", "g1");
  ASSERT_TRUE(tomb);
  EXPECT_EQ(tomb->origin, "pending");
  EXPECT_EQ(tomb->version, 4);       // kept
  EXPECT_EQ(tomb->updatedAt, "u0");  // kept
  EXPECT_EQ(tomb->syncedAt, 11);     // kept
  EXPECT_EQ(tomb->data, (Json{{"id", "g1"}, {"name", "gone"}}));
  ASSERT_TRUE(tomb->deletedAt);
  // The deletion time is UTC text with exactly three digits of milliseconds, like the tombstone
  // times used elsewhere in these tests.
  EXPECT_TRUE(std::regex_match(*tomb->deletedAt, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
      << *tomb->deletedAt;

  // Tombstones are left out unless asked for, so g2 alone is listed here and both rows in the next
  // call.
  EXPECT_EQ(fw::runSync(rows.localRows("geofences")).size(), 1u);
  EXPECT_EQ(fw::runSync(rows.localRows("geofences", true)).size(), 2u);
  EXPECT_EQ(fw::runSync(rows.composedRows("geofences")).size(), 1u);
  EXPECT_EQ(fw::runSync(rows.countRows("geofences")), 1);
  // The tombstone is included, since a local deletion is pending just like a local edit.
  EXPECT_EQ(fw::runSync(rows.pendingRowIds("geofences")), (std::set<std::string>{"g1", "g2"}));

  fw::runSync(rows.putLocalRow("geofences", "g1", Json{{"id", "g1"}}));  // writing it again revives it
  EXPECT_FALSE(stored("geofences", "g1")->deletedAt);
  // Called without an origin, this makes the row a server one, so g1 leaves the pending set.
  fw::runSync(rows.setRowOrigin("geofences", "g1"));
  EXPECT_EQ(fw::runSync(rows.pendingRowIds("geofences")), (std::set<std::string>{"g2"}));
  // Unlike the tombstone above, this takes the row out of the table, and the unfiltered read finds
  // nothing.
  fw::runSync(rows.removeRow("geofences", "g2"));
  EXPECT_FALSE(stored("geofences", "g2"));

  const auto row = fw::runSync(rows.localRow("geofences", "g1"));
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->isPending());
}

// The set names the ids to keep. Pending rows are spared whether or not they are in it, and the
// result is the number of rows removed.
TEST_F(LocalRowsTest, PruneScopeRemovesOnlyServerRowsOutsideTheSet) {
  put("pois", "a", 1, Json{{"id", "a"}});
  put("pois", "b", 1, Json{{"id", "b"}});
  put("pois", "c", 1, Json{{"id", "c"}}, "pending");
  put("pois", "d", 1, Json{{"id", "d"}}, "pending", "2024-01-01T00:00:00.000Z");
  // Removes b alone: a is in the set, c and d are pending.
  EXPECT_EQ(fw::runSync(rows.pruneScope("pois", {"a"})), 1);
  EXPECT_TRUE(stored("pois", "a"));
  EXPECT_FALSE(stored("pois", "b"));
  // An empty set is not a "do nothing": it clears every server row left, here a.
  EXPECT_EQ(fw::runSync(rows.pruneScope("pois", {})), 1);
  EXPECT_EQ(fw::runSync(rows.pendingRowIds("pois")), (std::set<std::string>{"c", "d"}));
}

// Writing a key again replaces its value, so the table still holds one row after two writes.
TEST_F(LocalRowsTest, MetaKeysHoldOneValue) {
  EXPECT_EQ(fw::runSync(rows.readMeta("cursor")), std::nullopt);
  fw::runSync(rows.writeMeta("cursor", "1"));
  fw::runSync(rows.writeMeta("cursor", "2"));
  EXPECT_EQ(fw::runSync(rows.readMeta("cursor")), "2");
  EXPECT_EQ(fw::runSync(db->run([](fw::Connection& c) { return c.scalar("SELECT count(*) FROM sync_meta").asInt(); })),
            1);
  fw::runSync(rows.deleteMeta("cursor"));
  EXPECT_EQ(fw::runSync(rows.readMeta("cursor")), std::nullopt);
}

TEST_F(LocalRowsTest, AnUnknownScopeIsRefused) {
  // The parameter is auto because the calls return tasks of different types. The task is made
  // before this body is entered, so the refusal has to come when it is run; an exception thrown
  // while making it would miss the handler.
  auto expectRefused = [](auto task) {
    try {
      fw::runSync(std::move(task));
      ADD_FAILURE() << "an unknown scope was accepted";
    } catch (const app::ArgumentError& e) {
      EXPECT_EQ(e.name(), "scope");
      EXPECT_EQ(e.message(), "not a synced scope");
    }
  };
  // Scope names are case-sensitive: "workOrders" is known, this one is not.
  expectRefused(rows.localRows("WorkOrders"));
  expectRefused(rows.localRow("orders", "1"));
  expectRefused(rows.applyServerRow("orders", Json{{"id", "1"}}));
  expectRefused(rows.putLocalRow("orders", "1", Json::object()));
  expectRefused(rows.pendingRowIds("orders"));
  expectRefused(rows.countRows("orders"));
  expectRefused(rows.pruneScope("orders", {}));
  // The refusal must come before the name gets into any SQL; the count below shows that the table
  // is still there.
  expectRefused(rows.removeRow("vehicles; DROP TABLE vehicles", "1"));
  EXPECT_EQ(fw::runSync(rows.countRows("vehicles")), 0);
}

// One row as a snapshot answer hands it to the store: its text in place.
struct AnsweredRow {
  // Wraps the text in a whole answer, so the row goes through the same scan as a real one. Text
  // that cannot be scanned, or that holds two rows, throws and fails the test on its own data.
  explicit AnsweredRow(const std::string& text) {
    auto scanned =
        app::SnapshotAnswer::scan(std::make_shared<const std::string>(R"({"data":{"vehicles":[)" + text + "]}}"));
    if (!scanned) throw std::invalid_argument("not a row: " + text);
    // The answer is kept as a member declared before the rows, so it is destroyed after them and
    // the text they were taken from stays in place.
    answer = std::move(*scanned);
    rows = answer.takeRows("vehicles");
    if (rows.size() != 1) throw std::invalid_argument("not one row: " + text);
  }
  // The reference is valid only while this object lives, so callers keep it in a named variable.
  const app::ServerRow& row() const { return rows[0]; }
  app::SnapshotAnswer answer;
  std::vector<app::ServerRow> rows;
};

// Repeats the rules for a row that is still text and also records the SQL, since the decision has
// to be made inside a single INSERT or DELETE, with no SELECT before it.
TEST_F(LocalRowsTest, AServerRowFromItsTextIsStoredByOneStatementUnderTheSameRules) {
  struct Local {
    std::string data;
    std::int64_t version;
    std::string origin;
    std::optional<std::string> deletedAt;
  };
  struct Case {
    const char* name;
    std::optional<Local> local;
    std::string server;
    bool overridePending;
    bool applied;
    std::optional<std::string> after;  // the stored data text afterwards, none when the row is gone
    std::string afterOrigin;
    std::int64_t afterVersion;
  };
  const std::string local = R"({"id":"r","name":"local","localOnly":true})";
  const std::string tombstone = "2024-02-02T00:00:00.000Z";
  // A new row is stored byte for byte, spaces and escapes included, while a merged one is written
  // out afresh. A version given as the text "5" counts as 5. The override lifts just the
  // protection of pending rows: version 4 against a server row at 5 is refused even with it, while
  // a pending row at 8 accepts version 2.
  const std::vector<Case> cases = {
      {"new row keeps its text", std::nullopt, R"({ "id" : "r", "version":2, "name":"caf\u00e9" })", false, true,
       R"({ "id" : "r", "version":2, "name":"caf\u00e9" })", "server", 2},
      {"newer merges over the stored data", Local{local, 1, "server", {}}, R"({"id":"r","version":2,"name":"s"})",
       false, true, R"({"id":"r","name":"s","localOnly":true,"version":2})", "server", 2},
      {"equal version merges", Local{local, 5, "server", {}}, R"({"id":"r","version":"5","extra":[1]})", false, true,
       R"({"id":"r","name":"local","localOnly":true,"version":"5","extra":[1]})", "server", 5},
      {"older refused", Local{local, 5, "server", {}}, R"({"id":"r","version":4,"name":"s"})", false, false, local,
       "server", 5},
      {"older refused even with the override", Local{local, 5, "server", {}}, R"({"id":"r","version":4})", true, false,
       local, "server", 5},
      {"version 0 taken", Local{local, 5, "server", {}}, R"({"id":"r","version":0})", false, true,
       R"({"id":"r","name":"local","localOnly":true,"version":0})", "server", 0},
      {"no version taken", Local{local, 5, "server", {}}, R"({"id":"r","name":"s"})", false, true,
       R"({"id":"r","name":"s","localOnly":true})", "server", 0},
      {"pending kept", Local{local, 1, "pending", {}}, R"({"id":"r","version":9,"name":"s"})", false, false, local,
       "pending", 1},
      {"pending overridden whatever the version", Local{local, 8, "pending", {}}, R"({"id":"r","version":2})", true,
       true, R"({"id":"r","name":"local","localOnly":true,"version":2})", "server", 2},
      {"pending tombstone kept", Local{local, 3, "pending", tombstone}, R"({"id":"r","version":4})", false, false,
       local, "pending", 3},
      {"pending tombstone overridden comes back", Local{local, 3, "pending", tombstone}, R"({"id":"r","version":4})",
       true, true, R"({"id":"r","name":"local","localOnly":true,"version":4})", "server", 4},
      {"stored data that is no object", Local{"[1,2]", 1, "server", {}}, R"({"id":"r","version":2})", false, true,
       R"({"id":"r","version":2})", "server", 2},
      {"deleted existing", Local{local, 1, "server", {}}, R"({"id":"r","deletedAt":"2024-01-01"})", false, true,
       std::nullopt, "", 0},
      {"deleted existing pending", Local{local, 1, "pending", {}}, R"({"id":"r","version":0,"deletedAt":"x"})", false,
       true, std::nullopt, "", 0},
      {"deleted missing", std::nullopt, R"({"id":"r","deletedAt":"2024-01-01"})", false, false, std::nullopt, "", 0},
      {"no id", std::nullopt, R"({"name":"x"})", false, false, std::nullopt, "", 0},
      {"empty id", Local{local, 1, "server", {}}, R"({"id":"","version":3})", false, false, local, "server", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fw::runSync(db->run([](fw::Connection& conn) { conn.execute("DELETE FROM vehicles"); }));
    if (c.local) {
      // The data goes in as raw text, so a case can store something that is not an object, and the
      // row can be a tombstone.
      fw::runSync(db->run([l = *c.local](fw::Connection& conn) {
        conn.execute(
            "INSERT INTO vehicles (id, version, deleted_at, updated_at, data, origin, synced_at) "
            "VALUES ('r', ?, ?, 'u0', ?, ?, 11)",
            {l.version, l.deletedAt, l.data, l.origin});
      }));
    }
    const AnsweredRow server(c.server);
    const bool overridePending = c.overridePending;
    // Capturing the row by reference works because runSync returns only after the lambda has run.
    auto apply = [&server, overridePending](fw::Connection& conn) {
      std::vector<std::string> statements;
      // The hook sees each statement on this connection and writes to a local vector, so it has to
      // be taken off again before the lambda returns.
      conn.setAfterStatementHookForTesting([&statements](std::string_view sql) { statements.emplace_back(sql); });
      const bool applied = app::RowTables::applyServerRow(conn, "vehicles", server.row(), 1234, overridePending);
      conn.setAfterStatementHookForTesting({});
      return std::make_pair(applied, statements);
    };
    const auto [applied, statements] = fw::runSync(db->run(apply));
    EXPECT_EQ(applied, c.applied);
    if (server.row().id.empty()) {
      EXPECT_TRUE(statements.empty()) << "a row without an id is refused before any statement";
    } else {
      ASSERT_EQ(statements.size(), 1u) << "no read before the write";
      // Both words have six letters, so the prefix tells which kind of statement was run.
      EXPECT_EQ(statements[0].substr(0, 6), server.row().deleted ? "DELETE" : "INSERT");
    }
    const auto after = fw::runSync(db->run([](fw::Connection& conn) {
      return conn.queryOne("SELECT data, version, origin, deleted_at, synced_at FROM vehicles WHERE id = 'r'");
    }));
    ASSERT_EQ(after.has_value(), c.after.has_value());
    if (!after) continue;
    EXPECT_EQ(after->getText("data"), *c.after);
    EXPECT_EQ(after->getText("origin"), c.afterOrigin);
    EXPECT_EQ(after->getInt("version"), c.afterVersion);
    // An applied row clears deleted_at, which is how an overridden tombstone comes back to life.
    if (c.applied) {
      EXPECT_FALSE(after->getOptionalText("deleted_at"));
      EXPECT_EQ(after->getOptionalInt("synced_at"), 1234);
    } else {
      // A refused case that still has a row must have been seeded, so c.local holds a value here.
      EXPECT_EQ(after->getOptionalText("deleted_at"), c.local->deletedAt) << "a refused row leaves the stored one";
      EXPECT_EQ(after->getOptionalInt("synced_at"), 11);
    }
  }
}

// Checks the merge on its own, first called directly and then as the SQL function that the upsert
// uses; both must give the same text.
TEST_F(LocalRowsTest, TheMergeWritesTheServerMembersOverTheStoredOnes) {
  struct MergeCase {
    const char* name;
    std::optional<std::string> stored;
    std::string server;
    std::string merged;
  };
  // The merge works on top-level members alone: the new "b" replaces the old one whole, so its "y"
  // is lost, and a null is stored as a value instead of removing the member. A member named twice
  // keeps its first place and its last value, giving "a":3 before "b". Stored text that is no
  // object counts as empty, but server text that is no object leaves the stored data as it was.
  const std::vector<MergeCase> cases = {
      {"members replaced in place, new ones last", std::string(R"({"a":1,"b":{"x":1,"y":2},"keep":true})"),
       R"({"b":{"x":5},"a":null,"c":[1]})", R"({"a":null,"b":{"x":5},"keep":true,"c":[1]})"},
      {"stored list", std::string("[1]"), R"({"id":"r"})", R"({"id":"r"})"},
      {"stored garbage", std::string("{garbage"), R"({"id":"r"})", R"({"id":"r"})"},
      {"stored empty", std::string(), R"({"id":"r"})", R"({"id":"r"})"},
      {"stored none", std::nullopt, R"({"id":"r"})", R"({"id":"r"})"},
      {"server member named twice", std::string(R"({"a":0,"z":0})"), R"({"a":1,"b":2,"a":3})",
       R"({"a":3,"z":0,"b":2})"},
      {"escapes and unicode", std::string(R"({"n":"x"})"), R"({"n":"caf\u00e9 \ud83d\ude00","q":"\"\\"})",
       "{\"n\":\"caf\xC3\xA9 \xF0\x9F\x98\x80\",\"q\":\"\\\"\\\\\"}"},
      {"numbers as the parser reads them", std::string(R"({"v":1})"), R"({"v":1.50,"w":1e2,"x":-0})",
       R"({"v":1.5,"w":100.0,"x":0})"},
      {"server text that is no object", std::string(R"({"a":1})"), "[1]", R"({"a":1})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::RowTables::mergeServerData(c.stored, c.server), c.merged);
    // The same function as the upsert calls it, on a connection of the store.
    const std::optional<std::string> stored = c.stored;
    const std::string server = c.server;
    // A missing stored value is bound as SQL NULL, so the function has to accept that as well as
    // unreadable text.
    const auto viaSql = fw::runSync(db->run([stored, server](fw::Connection& conn) {
      return conn.scalar("SELECT merge_server_row(?, ?)", {stored, server}).asText();
    }));
    EXPECT_EQ(viaSql, c.merged);
  }
}

}  // namespace
