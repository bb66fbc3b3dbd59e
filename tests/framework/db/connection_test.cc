/*
 * Checks the synchronous SQLite wrapper from binding values up to whole transactions. Values go in
 * as `Params` or `Fields` and come back as rows or one scalar, and failures arrive as `DbError`
 * with SQLite's codes. Most tests use a private in-memory database; those about locking, reopening
 * or paths need a real file in a temporary directory. Many run a failing call and then use the
 * same connection again, because statements are cached and a failure must not spoil them.
 */
#include <db/connection.h>
#include <db/fields.h>
#include <db/slot.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/db/temp_dir.h"

namespace {

using fw::Connection;
using fw::DbBlob;
using fw::DbError;
using fw::DbValue;
using fw::Fields;
using fw::Params;
using fw::Slot;
using testsupport::TempDir;

// Runs `fn` and returns its `DbError` by value, so that a test can check several parts of it. If
// nothing is thrown the code is 0, which then fails the comparison with the expected code.
// Exceptions of other types pass through to the test.
template <class F>
DbError errorOf(F&& fn) {
  try {
    fn();
  } catch (const DbError& e) {
    return e;
  }
  return DbError(0, "no error");
}

TEST(ConnectionValues, EveryValueRoundTripsBoundAndKeepsItsType) {
  struct Case {
    const char* name;
    DbValue value;
    const char* sqlType;
  };
  // Picks values that are easily confused or cut short: an empty text or blob is not NULL, a whole
  // real is not an integer, and a text goes on after a zero byte.
  const std::vector<Case> cases = {
      {"null", DbValue(), "null"},
      {"zero", DbValue(0), "integer"},
      {"smallest integer", DbValue(std::numeric_limits<std::int64_t>::min()), "integer"},
      {"largest integer", DbValue(std::numeric_limits<std::int64_t>::max()), "integer"},
      {"true", DbValue(true), "integer"},
      {"whole real", DbValue(2019.0), "real"},
      {"negative real", DbValue(-0.5), "real"},
      {"empty text", DbValue(""), "text"},
      {"quotes and SQL", DbValue("it's \"quoted\"'); DROP TABLE t; --"), "text"},
      {"non-ASCII", DbValue("Ünïcødé — عربي 🚚"), "text"},
      {"text with a zero byte", DbValue(std::string("a\0b", 3)), "text"},
      {"blob", DbValue(DbBlob{0x00, 0x01, 0xfe, 0xff}), "blob"},
      {"empty blob", DbValue(DbBlob{}), "blob"},
      {"empty optional", DbValue(std::optional<std::string>()), "null"},
      {"given optional", DbValue(std::optional<std::int64_t>(42)), "integer"},
  };
  Connection c = Connection::open(":memory:");
  // `v` has no declared type, so SQLite stores what it is given. In an INTEGER column, 2019.0
  // would come back as the integer 2019.
  c.execute("CREATE TABLE t (n INTEGER PRIMARY KEY, v)");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    c.execute("INSERT INTO t (n, v) VALUES (?, ?)", {static_cast<std::int64_t>(i), cases[i].value});
    // `typeof` reports how SQLite stored the value, which the comparison on the C++ side alone
    // would not show.
    auto row = c.queryOne("SELECT v, typeof(v) AS kind FROM t WHERE n = ?", {static_cast<std::int64_t>(i)});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("v"), cases[i].value);
    EXPECT_EQ(row->getText("kind"), cases[i].sqlType);
  }
  EXPECT_EQ(c.scalar("SELECT count(*) FROM t").asInt(), static_cast<std::int64_t>(cases.size()));
}

TEST(ConnectionValues, NamedParametersMatchWithOrWithoutTheirPrefix) {
  Connection c = Connection::open(":memory:");
  struct Case {
    const char* sql;
    Params params;
  };
  // Names match with or without `:`, `@` or `$`, in any order. The case with `a` and `a2` shows
  // that a name is compared whole and not by its beginning.
  const std::vector<Case> cases = {
      {"SELECT :a || '-' || :b", Params::named({{":a", "x"}, {":b", "y"}})},
      {"SELECT :a || '-' || :b", Params::named({{"b", "y"}, {"a", "x"}})},
      {"SELECT @a || '-' || $b", Params::named({{"a", "x"}, {"$b", "y"}})},
      {"SELECT :a || '-' || :a2", Params().set("a", "x").set("a2", "y")},
      {"SELECT ? || '-' || ?", Params{"x", "y"}},
  };
  for (const Case& tc : cases) EXPECT_EQ(c.scalar(tc.sql, tc.params).asText(), "x-y") << tc.sql;
}

TEST(ConnectionValues, EveryParameterNeedsExactlyOneValue) {
  Connection c = Connection::open(":memory:");
  struct Case {
    const char* name;
    const char* sql;
    Params params;
  };
  // In SQLite itself an unbound parameter silently reads as NULL. These cases require an error
  // instead, for a missing value as well as for one that has no parameter to go to. `a` and `:a`
  // name the same parameter, so giving both is an error too.
  const std::vector<Case> cases = {
      {"too few", "SELECT ?, ?", Params{1}},
      {"none", "SELECT :a", Params{}},
      {"too many", "SELECT ?", Params{1, 2}},
      {"unknown name", "SELECT :a", Params::named({{"b", 1}})},
      {"one missing name", "SELECT :a, :b", Params::named({{"a", 1}})},
      {"same parameter twice", "SELECT :a", Params::named({{"a", 1}, {":a", 2}})},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    EXPECT_EQ(errorOf([&] { c.scalar(tc.sql, tc.params); }).code(), DbError::kRange);
  }
  // A failed binding leaves the cached statement usable.
  EXPECT_EQ(c.scalar("SELECT ?, ?", {1, 2}).asInt(), 1);
  // Positional values cannot be mixed with named ones. This is a mistake in the calling code,
  // hence `logic_error` and not `DbError`.
  EXPECT_THROW(Params{1}.set("a", 2), std::logic_error);
}

TEST(ConnectionValues, OneCallRunsOneStatement) {
  Connection c = Connection::open(":memory:");
  // The text is refused as a whole: the count of 0 below shows that not even the first statement
  // ran.
  EXPECT_EQ(errorOf([&] { c.execute("CREATE TABLE a (x); CREATE TABLE b (x)"); }).code(), DbError::kMisuse);
  EXPECT_EQ(c.scalar("SELECT count(*) FROM sqlite_master").asInt(), 0);
  // A text with nothing but a comment holds no statement to run.
  EXPECT_EQ(errorOf([&] { c.execute("  -- nothing\n"); }).code(), DbError::kMisuse);
  // Comments, blanks and a lone semicolon after the statement do not count as a second one.
  c.execute("CREATE TABLE a (x); -- trailing note\n ;");
  c.executeScript("CREATE TABLE b (x); CREATE TABLE c (x);");
  // Table `a` from `execute` plus `b` and `c` from the script.
  EXPECT_EQ(c.scalar("SELECT count(*) FROM sqlite_master").asInt(), 3);
  EXPECT_EQ(errorOf([&] { c.executeScript("CREATE TABLE d (x); CREATE TABLE a (x)"); }).primaryCode(), DbError::kError);
}

TEST(ConnectionValues, ErrorsCarryTheExtendedCode) {
  Connection c = Connection::open(":memory:");
  c.execute("CREATE TABLE t (k TEXT NOT NULL UNIQUE)");
  c.execute("INSERT INTO t (k) VALUES (?)", {"a"});
  const DbError unique = errorOf([&] { c.execute("INSERT INTO t (k) VALUES (?)", {"a"}); });
  // The extended code keeps the primary one in its low byte: 2067 = 8 * 256 + 19, where 19 is
  // SQLite's general constraint error. In the same way 1299 = 5 * 256 + 19.
  EXPECT_EQ(unique.code(), 2067);  // SQLITE_CONSTRAINT_UNIQUE
  EXPECT_EQ(unique.primaryCode(), DbError::kConstraint);
  EXPECT_NE(std::string(unique.what()).find("UNIQUE constraint failed: t.k"), std::string::npos) << unique.what();
  const DbError notNull = errorOf([&] { c.execute("INSERT INTO t (k) VALUES (?)", {nullptr}); });
  EXPECT_EQ(notNull.code(), 1299);  // SQLITE_CONSTRAINT_NOTNULL
  // The statement that failed runs again from its cache.
  c.execute("INSERT INTO t (k) VALUES (?)", {"b"});
  EXPECT_EQ(c.scalar("SELECT count(*) FROM t").asInt(), 2);
  EXPECT_EQ(errorOf([&] { c.execute("SELECT * FROM missing"); }).primaryCode(), DbError::kError);
  // `scalar` needs a row; a query that finds none is an error and not a NULL.
  EXPECT_EQ(errorOf([&] { c.scalar("SELECT k FROM t WHERE k = ?", {"zzz"}); }).primaryCode(), DbError::kError);
}

TEST(ConnectionValues, CachedQueriesFollowSchemaChanges) {
  Connection c = Connection::open(":memory:");
  c.execute("CREATE TABLE t (a INTEGER)");
  c.execute("INSERT INTO t (a) VALUES (1)");
  // Puts the statement in the cache. The same text is used again after the ALTER, so column names
  // remembered from this first run would lack `b`.
  EXPECT_EQ(c.query("SELECT * FROM t").at(0).columnNames(), (std::vector<std::string>{"a"}));
  c.execute("ALTER TABLE t ADD COLUMN b TEXT DEFAULT 'x'");
  const auto rows = c.query("SELECT * FROM t");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].columnNames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(rows[0].getText("b"), "x");
}

TEST(ConnectionRows, TypedGettersReadByColumnName) {
  Connection c = Connection::open(":memory:");
  const auto row =
      c.queryOne("SELECT 'x' AS t, 7 AS i, 2.5 AS d, NULL AS n, x'01ff' AS b, 1 AS yes, 0 AS no, 2 AS two");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->getText("t"), "x");
  EXPECT_EQ(row->getInt("i"), 7);
  EXPECT_DOUBLE_EQ(row->getDouble("d"), 2.5);
  // An integer can be read as a double, since 7 becomes 7.0. The reverse is refused, as the next
  // test shows with 2.5.
  EXPECT_DOUBLE_EQ(row->getDouble("i"), 7.0);
  EXPECT_EQ(row->getBlob("b"), (DbBlob{0x01, 0xff}));
  EXPECT_TRUE(row->getBool("yes"));
  EXPECT_FALSE(row->getBool("no"));
  EXPECT_TRUE(row->isNull("n"));
  // The optional getters turn NULL into an empty optional, where the plain ones throw.
  EXPECT_EQ(row->getOptionalText("n"), std::nullopt);
  EXPECT_EQ(row->getOptionalInt("n"), std::nullopt);
  EXPECT_EQ(row->getOptionalDouble("n"), std::nullopt);
  EXPECT_EQ(row->getOptionalBlob("n"), std::nullopt);
  EXPECT_EQ(row->getOptionalBool("n"), std::nullopt);
  EXPECT_EQ(row->getOptionalText("t"), "x");
  EXPECT_EQ(row->getOptionalInt("i"), 7);
  EXPECT_EQ(row->getOptionalBool("no"), false);
}

TEST(ConnectionRows, GettersRefuseNullOtherTypesAndUnknownColumns) {
  Connection c = Connection::open(":memory:");
  const auto row = c.queryOne("SELECT 'x' AS t, 7 AS i, 2.5 AS d, NULL AS n, 2 AS two");
  ASSERT_TRUE(row);
  struct Case {
    const char* name;
    std::function<void()> read;
    int code;
  };
  // An optional getter forgives NULL and nothing else: a wrong type or an unknown column still
  // throws. For truth values only 0 and 1 are accepted, so 2 is a mismatch.
  const std::vector<Case> cases = {
      {"NULL as text", [&] { row->getText("n"); }, DbError::kMismatch},
      {"NULL as integer", [&] { row->getInt("n"); }, DbError::kMismatch},
      {"real as integer", [&] { row->getInt("d"); }, DbError::kMismatch},
      {"text as integer", [&] { row->getInt("t"); }, DbError::kMismatch},
      {"integer as text", [&] { row->getText("i"); }, DbError::kMismatch},
      {"text as optional integer", [&] { row->getOptionalInt("t"); }, DbError::kMismatch},
      {"2 as a truth value", [&] { row->getBool("two"); }, DbError::kMismatch},
      {"unknown column", [&] { row->getText("missing"); }, DbError::kRange},
      {"unknown optional column", [&] { row->getOptionalText("missing"); }, DbError::kRange},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    EXPECT_EQ(errorOf(tc.read).code(), tc.code);
  }
}

// Gives each test a fresh in-memory table. Its columns cover the cases that matter for partial
// writes: `note` may be NULL but has a default, `attempts` has a default and refuses NULL, and
// `order` is an SQL keyword that works only when quoted.
class ConnectionFields : public ::testing::Test {
 protected:
  void SetUp() override {
    c.execute(
        "CREATE TABLE q (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
        "note TEXT NULL DEFAULT 'none', attempts INTEGER NOT NULL DEFAULT 0, \"order\" TEXT NULL)");
  }
  // Reads the row again from the table, so the tests see what was stored and not what was passed
  // in.
  std::optional<fw::Row> byId(std::int64_t id) { return c.queryOne("SELECT * FROM q WHERE id = ?", {id}); }
  Connection c = Connection::open(":memory:");
};

TEST_F(ConnectionFields, AnAbsentSlotTakesTheDefaultAndANullSlotStoresNull) {
  // A slot has three states: absent leaves the column out of the INSERT and the default "none"
  // applies, a present empty optional writes NULL, and a present text is stored as it is.
  struct Case {
    const char* name;
    Slot<std::optional<std::string>> note;
    std::optional<std::string> stored;
  };
  const std::vector<Case> cases = {
      {"absent", Slot<std::optional<std::string>>(), "none"},
      {"null", std::optional<std::string>(), std::nullopt},
      {"given", std::optional<std::string>("hello"), "hello"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Fields fields;
    // `put` skips an absent slot, which the check of `has` below confirms.
    fields.set("name", tc.name).put("note", tc.note);
    EXPECT_EQ(fields.has("note"), tc.note.present());
    const std::int64_t id = c.insert("q", fields);
    const auto row = byId(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getText("name"), tc.name);
    EXPECT_EQ(row->getOptionalText("note"), tc.stored);
    EXPECT_EQ(row->getInt("attempts"), 0);
  }
}

TEST_F(ConnectionFields, AnUpdateWritesOnlyTheGivenColumns) {
  const std::int64_t id = c.insert("q", Fields{{"name", "a"}, {"note", "kept"}, {"attempts", 2}});
  // A second row that no update names; it shows later that the WHERE clause was kept.
  const std::int64_t other = c.insert("q", Fields{{"name", "b"}});
  // `update` returns the number of rows changed.
  EXPECT_EQ(c.update("q", Fields{{"attempts", 3}}, "id = ?", {id}), 1);
  auto row = byId(id);
  EXPECT_EQ(row->getText("note"), "kept");
  EXPECT_EQ(row->getInt("attempts"), 3);
  // The WHERE clause may use named parameters although the column values come from `Fields`.
  EXPECT_EQ(c.update("q", Fields().setNull("note").set("order", "first"), "id = :id", Params::named({{"id", id}})), 1);
  row = byId(id);
  EXPECT_EQ(row->getOptionalText("note"), std::nullopt);
  EXPECT_EQ(row->getText("order"), "first");
  EXPECT_EQ(row->getText("name"), "a");
  EXPECT_EQ(byId(other)->getText("note"), "none");
  // Without columns there is nothing to set, so the call changes no row and returns 0 instead of
  // failing on SQL with an empty SET.
  EXPECT_EQ(c.update("q", Fields(), "id = ?", {id}), 0);
  // A NOT NULL column set to NULL is SQLite's refusal.
  EXPECT_EQ(errorOf([&] { c.update("q", Fields().setNull("name"), "id = ?", {id}); }).primaryCode(),
            DbError::kConstraint);
}

TEST_F(ConnectionFields, InsertTakesAConflictClauseAndOddColumnNames) {
  // The second column's name contains a quote character. SQL text has to double it, while `Fields`
  // takes the plain name `va"lue` and leaves the quoting to `insert`.
  c.execute("CREATE TABLE kv (\"key\" TEXT PRIMARY KEY, \"va\"\"lue\" TEXT NOT NULL)");
  const char* upsert = "ON CONFLICT(\"key\") DO UPDATE SET \"va\"\"lue\" = excluded.\"va\"\"lue\"";
  c.insert("kv", Fields{{"key", "cursor"}, {"va\"lue", "1"}}, upsert);
  // The same key again, so the conflict clause turns this insert into an update: one row stays,
  // with the value "2".
  c.insert("kv", Fields{{"key", "cursor"}, {"va\"lue", "2"}}, upsert);
  const auto rows = c.query("SELECT * FROM kv");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].getText("va\"lue"), "2");
  c.execute("CREATE TABLE d (n INTEGER DEFAULT 5)");
  // With no columns given, the row is made of defaults alone.
  c.insert("d", Fields());
  EXPECT_EQ(c.scalar("SELECT n FROM d").asInt(), 5);
}

TEST_F(ConnectionFields, SettingAColumnAgainReplacesItInPlace) {
  Fields f{{"a", 1}, {"b", 2}};
  // `nullptr` stores NULL in the column, which then still counts as present; `erase` is what
  // removes it. The order stays a, b although `a` was set last.
  f.set("a", nullptr);
  EXPECT_EQ(f.columns(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(f.find("a")->isNull());
  EXPECT_TRUE(f.erase("a"));
  EXPECT_FALSE(f.has("a"));
  EXPECT_EQ(f.find("a"), nullptr);
}

// Works on a file so that a second connection can open the same database. `dir` is declared before
// `c`: the path needs it, and members are destroyed in reverse order, so the connection closes
// before the directory object goes.
class ConnectionTransactions : public ::testing::Test {
 protected:
  void SetUp() override { c.execute("CREATE TABLE t (v TEXT)"); }
  std::vector<std::string> values() {
    std::vector<std::string> out;
    // Ordered by rowid, which here is the order of insertion.
    for (const auto& row : c.query("SELECT v FROM t ORDER BY rowid")) out.push_back(row.getText("v"));
    return out;
  }
  TempDir dir;
  Connection c = Connection::open(dir.file("t.db"));
};

TEST_F(ConnectionTransactions, CommitsTheWholeUnit) {
  // The function's return value becomes the result of `transaction`, handed back after the commit.
  const int result = c.transaction([](Connection& tx) {
    tx.execute("INSERT INTO t (v) VALUES ('a')");
    EXPECT_TRUE(tx.inTransaction());
    tx.execute("INSERT INTO t (v) VALUES ('b')");
    return 7;
  });
  EXPECT_EQ(result, 7);
  EXPECT_FALSE(c.inTransaction());
  EXPECT_EQ(values(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ConnectionTransactions, AnExceptionRollsBackEverythingAndReachesTheCaller) {
  // The original exception type must reach the caller, so the rollback may not replace it with a
  // `DbError`.
  EXPECT_THROW(c.transaction([](Connection& tx) {
    tx.execute("INSERT INTO t (v) VALUES ('a')");
    throw std::invalid_argument("stop");
  }),
               std::invalid_argument);
  EXPECT_FALSE(c.inTransaction());
  // A failing statement inside the unit rolls back the statements before it.
  EXPECT_THROW(c.transaction([](Connection& tx) {
    tx.execute("INSERT INTO t (v) VALUES ('b')");
    tx.execute("INSERT INTO missing (v) VALUES ('c')");
  }),
               DbError);
  EXPECT_TRUE(values().empty());
}

TEST_F(ConnectionTransactions, NestedUnitsJoinTheOuterOne) {
  c.transaction([](Connection& tx) {
    tx.execute("INSERT INTO t (v) VALUES ('outer')");
    try {
      // A failing nested unit undoes its own rows only. The outer one catches the exception and
      // goes on, so "outer" and "inner" are kept and "dropped" is not.
      tx.transaction([](Connection& inner) {
        inner.execute("INSERT INTO t (v) VALUES ('dropped')");
        throw std::runtime_error("inner");
      });
    } catch (const std::runtime_error&) {
    }
    tx.transaction([](Connection& inner) { inner.execute("INSERT INTO t (v) VALUES ('inner')"); });
    EXPECT_TRUE(tx.inTransaction());
  });
  EXPECT_EQ(values(), (std::vector<std::string>{"outer", "inner"}));
  // A nested unit that ended well is not yet permanent: "later" disappears when the outer unit
  // fails.
  EXPECT_THROW(c.transaction([](Connection& tx) {
    tx.transaction([](Connection& inner) { inner.execute("INSERT INTO t (v) VALUES ('later')"); });
    throw std::runtime_error("outer");
  }),
               std::runtime_error);
  EXPECT_EQ(values(), (std::vector<std::string>{"outer", "inner"}));
}

// The transaction is exclusive from its first statement: another connection cannot even
// read the file until it ends.
TEST_F(ConnectionTransactions, HoldsTheFileExclusively) {
  Connection other = Connection::open(dir.file("t.db"));
  // Makes a locked file fail at once with a busy error instead of waiting for the lock.
  other.execute("PRAGMA busy_timeout = 0");
  c.transaction([&](Connection&) {
    // The unit has run no statement of its own at this point, so the lock must come from the start
    // of the transaction.
    EXPECT_EQ(errorOf([&] { other.scalar("SELECT count(*) FROM t"); }).primaryCode(), DbError::kBusy);
  });
  EXPECT_EQ(other.scalar("SELECT count(*) FROM t").asInt(), 0);
}

TEST(ConnectionFiles, OpeningAMissingDirectoryNamesThePath) {
  TempDir dir;
  const std::string path = dir.file("absent/store.db");
  const DbError e = errorOf([&] { Connection::open(path); });
  EXPECT_EQ(e.primaryCode(), DbError::kCantOpen);
  EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  // The directory exists this time, but `ReadWrite` does not create a missing file.
  EXPECT_EQ(errorOf([&] { Connection::open(dir.file("new.db"), Connection::OpenMode::ReadWrite); }).primaryCode(),
            DbError::kCantOpen);
}

TEST(ConnectionValues, ExecuteCountsOnlyTheRowsItChanged) {
  Connection c = Connection::open(":memory:");
  EXPECT_EQ(c.execute("CREATE TABLE t (v INTEGER)"), 0);
  EXPECT_EQ(c.execute("INSERT INTO t (v) VALUES (1), (2), (3)"), 3);
  // SQLite's own change counter keeps its last value across statements that change nothing. Right
  // after the insert of three rows, a SELECT must still report 0 and not 3.
  EXPECT_EQ(c.execute("SELECT * FROM t"), 0);
  // Of 1, 2 and 3, two values are at least 2; the table then holds 1, 3 and 4.
  EXPECT_EQ(c.execute("UPDATE t SET v = v + 1 WHERE v >= ?", {2}), 2);
  EXPECT_EQ(c.execute("DELETE FROM t WHERE v > ?", {100}), 0);
  // Creating an index over existing rows does not count as changing them.
  EXPECT_EQ(c.execute("CREATE INDEX t_v ON t (v)"), 0);
  EXPECT_EQ(c.execute("DELETE FROM t"), 3);
}

TEST(ConnectionFiles, UserVersionAndClosing) {
  TempDir dir;
  Connection c = Connection::open(dir.file("v.db"));
  // A new database file starts at version 0.
  EXPECT_EQ(c.userVersion(), 0);
  c.setUserVersion(7);
  c.close();
  EXPECT_FALSE(c.isOpen());
  // A closed connection answers with a misuse error instead of passing a dead handle to SQLite.
  EXPECT_EQ(errorOf([&] { c.execute("SELECT 1"); }).code(), DbError::kMisuse);
  // Closing twice is allowed.
  c.close();
  // Read through a new connection, which shows that the version is kept in the file.
  EXPECT_EQ(Connection::open(dir.file("v.db")).userVersion(), 7);
}

TEST(ConnectionFiles, QuotingDoublesTheQuoteCharacter) {
  Connection c = Connection::open(":memory:");
  EXPECT_EQ(c.scalar("SELECT " + Connection::quoteLiteral("it's")).asText(), "it's");
  // The name `we"ird` becomes `"we""ird"` in the SQL, and the schema table gives back the plain
  // form.
  c.execute("CREATE TABLE " + Connection::quoteIdentifier("we\"ird") + " (x)");
  EXPECT_EQ(c.scalar("SELECT name FROM sqlite_master").asText(), "we\"ird");
}

TEST(ConnectionFunctions, AFunctionGetsEveryValueAndGivesItsResult) {
  Connection c = Connection::open(":memory:");
  std::vector<DbValue> seen;
  // Each value is checked on two paths: `seen` shows what the function received, and the query's
  // result shows what came back from it.
  c.defineFunction("echo", 1, [&seen](const std::vector<DbValue>& arguments) {
    seen.push_back(arguments.at(0));
    return arguments.at(0);
  });
  const std::vector<DbValue> values = {DbValue(),
                                       DbValue(std::int64_t{-7}),
                                       DbValue(2.5),
                                       DbValue(std::string("t\0x", 3)),
                                       DbValue(DbBlob{1, 0, 2}),
                                       DbValue(DbBlob{})};
  for (const auto& value : values) {
    SCOPED_TRACE(DbValue::typeName(value.type()));
    const DbValue back = c.scalar("SELECT echo(?)", {value});
    EXPECT_EQ(back, value);
    EXPECT_EQ(seen.back(), value);
  }
  c.execute("CREATE TABLE t (v TEXT)");
  c.execute("INSERT INTO t (v) VALUES ('a'), ('b')");
  EXPECT_EQ(c.scalar("SELECT group_concat(echo(v), '') FROM t").asText(), "ab") << "called for each row";
}

TEST(ConnectionFunctions, ArityReplacementAndFailures) {
  Connection c = Connection::open(":memory:");
  c.defineFunction("pick", 2, [](const std::vector<DbValue>& arguments) { return arguments.at(1); });
  EXPECT_EQ(c.scalar("SELECT pick(1, 'two')").asText(), "two");
  // The mask keeps the primary code, so the check holds whatever extended code comes with it.
  EXPECT_EQ(errorOf([&] { c.scalar("SELECT pick(1)"); }).code() & 0xFF, DbError::kError) << "the arity is fixed";
  // Same name and same arity, so this takes the place of the first definition instead of standing
  // beside it.
  c.defineFunction("pick", 2, [](const std::vector<DbValue>& arguments) { return arguments.at(0); });
  EXPECT_EQ(c.scalar("SELECT pick(1, 'two')").asInt(), 1) << "a new definition replaces the first";

  // A C++ exception must not travel through SQLite's C code. Its text has to arrive as the message
  // of a `DbError` thrown by the query.
  c.defineFunction("fails", 0, [](const std::vector<DbValue>&) -> DbValue { throw std::runtime_error("no luck"); });
  const DbError error = errorOf([&] { c.scalar("SELECT fails()"); });
  EXPECT_NE(error.code(), 0);
  EXPECT_NE(std::string(error.what()).find("no luck"), std::string::npos) << error.what();
  EXPECT_EQ(c.scalar("SELECT 1").asInt(), 1) << "the connection goes on after a failed call";

  c.close();
  EXPECT_EQ(errorOf([&] { c.defineFunction("late", 0, [](const std::vector<DbValue>&) { return DbValue(); }); }).code(),
            DbError::kMisuse);
}

}  // namespace
