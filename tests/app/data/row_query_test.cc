#include <async/run_sync.h>
#include <db/connection.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "data/alerts/local_fleet_alert_repository.h"
#include "data/fleet/sorted_by_name.h"
#include "data/local/app_database.h"
#include "data/local/name_key.h"
#include "data/local/local_rows.h"
#include "data/local/row_query.h"
#include "data/local/row_tables.h"
#include "data/missions/local_mission_repository.h"
#include "local_store_fixture.h"

namespace {

using namespace store_testing;
using app::RowQuery;
using app::RowTables;
using Json = nlohmann::ordered_json;

// A store of a few orders, trips, customers and alerts, written as the sync engine writes
// them, with a pending row and a tombstone among them.
class RowQueryTest : public ::testing::Test {
 protected:
  RowQueryTest() : db(openStore(dir.path())) {
    fw::runSync(db->run([](fw::Connection& c) {
      RowTables::applyServerRow(c, "customers", Json{{"id", "c1"}, {"name", "Batipro"}}, 1);
      RowTables::applyServerRow(c, "customers", Json{{"id", "c2"}, {"name", "Cosider"}}, 1);
      const Json orders[] = {
          {{"id", "o1"}, {"deliveryDate", "2026-06-15"}, {"customerId", "c1"}},
          {{"id", "o2"}, {"deliveryDate", "2026-06-15T08:00:00.000Z"}, {"customerId", "c2"}},
          {{"id", "o3"}, {"deliveryDate", "2026-06-16"}, {"customerId", "c1"}},
          {{"id", "o4"}, {"deliveryDate", 20260615}},
          {{"id", "o5"}, {"customerId", "c1"}},
      };
      for (const Json& order : orders) RowTables::applyServerRow(c, "concreteOrders", order, 1);
      RowTables::putLocalRow(c, "concreteOrders", "o6", Json{{"id", "o6"}, {"deliveryDate", "2026-06-15"}});
      RowTables::putLocalRow(c, "concreteOrders", "o7", Json{{"id", "o7"}, {"deliveryDate", "2026-06-15"}}, true);
      for (int i = 0; i < 6; ++i)
        RowTables::applyServerRow(c, "concreteTrips",
                                  Json{{"id", "t" + std::to_string(i)}, {"requestId", "o" + std::to_string(1 + i % 3)}},
                                  1);
      const Json alerts[] = {
          {{"id", "a1"}, {"status", "open"}, {"occurredAt", "2026-01-02T00:00:00Z"}},
          {{"id", "a2"}, {"status", "open"}},
          {{"id", "a3"}, {"status", "open"}, {"occurredAt", "2026-03-01T00:00:00Z"}},
          {{"id", "a4"}, {"status", "resolved"}, {"occurredAt", "2026-04-01T00:00:00Z"}},
          {{"id", "a5"}, {"status", "open"}, {"occurredAt", "2026-01-02T00:00:00Z"}},
          {{"id", "a6"}, {"status", 3}, {"occurredAt", "2026-05-01T00:00:00Z"}},
      };
      for (const Json& alert : alerts) RowTables::applyServerRow(c, "fleetAlerts", alert, 1);
      return 0;
    }));
  }
  ~RowQueryTest() override { fw::runSync(db->close()); }

  template <class F>
  auto run(F work) {
    return fw::runSync(db->run(std::move(work)));
  }

  std::vector<std::string> ids(const std::string& scope, const RowQuery& query) {
    return run([scope, query](fw::Connection& c) {
      std::vector<std::string> found;
      for (const Json& row : RowTables::composedRows(c, scope, query)) found.push_back(row.at("id").get<std::string>());
      return found;
    });
  }

  TempDir dir;
  std::shared_ptr<app::AppDatabase> db;
};

TEST_F(RowQueryTest, KeepsTheLiveRowsThatMatchInTheirOrder) {
  struct Case {
    const char* name;
    std::string scope;
    RowQuery query;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // A day or a date-time of that day; a number, another day, an absent date and a
      // tombstone are left out; a pending row is in.
      {"day", "concreteOrders", RowQuery().whereDay("deliveryDate", "2026-06-15"), {"o1", "o2", "o6"}},
      {"texts in", "concreteTrips", RowQuery().whereTextIn("requestId", {"o1", "o3"}), {"t0", "t2", "t3", "t5"}},
      {"no texts", "concreteTrips", RowQuery().whereTextIn("requestId", {}), {}},
      // Newest first, an absent time last, equal times as they were stored.
      {"newest first",
       "fleetAlerts",
       RowQuery().whereText("status", "open").newestFirstBy("occurredAt"),
       {"a3", "a1", "a5", "a2"}},
      {"a page",
       "fleetAlerts",
       RowQuery().whereText("status", "open").newestFirstBy("occurredAt").page(1, 2),
       {"a1", "a5"}},
      {"past the end", "fleetAlerts", RowQuery().newestFirstBy("occurredAt").page(10, 5), {}},
      // The text "3" is not the number 3.
      {"a number is no text", "fleetAlerts", RowQuery().whereText("status", "3"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ids(c.scope, c.query), c.expected);
  }
}

TEST_F(RowQueryTest, ComposesOnlyTheKeptRowsWithTheirRelatedRows) {
  const std::vector<Json> rows = run([](fw::Connection& c) {
    return RowTables::composedRows(c, "concreteOrders", RowQuery().whereDay("deliveryDate", "2026-06-15"));
  });
  ASSERT_EQ(rows.size(), 3u);
  // The same composition as the whole scope's.
  const std::vector<Json> all = run([](fw::Connection& c) { return RowTables::composedRows(c, "concreteOrders"); });
  std::map<std::string, Json> byId;
  for (const Json& row : all) byId[row.at("id").get<std::string>()] = row;
  for (const Json& row : rows) EXPECT_EQ(row, byId.at(row.at("id").get<std::string>()));
  EXPECT_EQ(rows[1].at("customer").at("name"), "Cosider");
  EXPECT_EQ(rows[2].at("pending"), true);
}

TEST_F(RowQueryTest, CountsIgnoreThePageAndCountOnlyTexts) {
  const std::int64_t open = run([](fw::Connection& c) {
    return RowTables::countRows(c, "fleetAlerts", RowQuery().whereText("status", "open").page(0, 1));
  });
  EXPECT_EQ(open, 4);
  const auto byStatus = run([](fw::Connection& c) { return RowTables::countByMember(c, "fleetAlerts", "status"); });
  EXPECT_EQ(byStatus, (std::map<std::string, std::int64_t>{{"open", 4}, {"resolved", 1}}));
  const auto byDay = run([](fw::Connection& c) { return RowTables::countByMember(c, "concreteTrips", "requestId"); });
  EXPECT_EQ(byDay, (std::map<std::string, std::int64_t>{{"o1", 2}, {"o2", 2}, {"o3", 2}}));
  // Through the index of missions by site: live rows only (pending ones too), each text
  // apart, the empty one and another case too, however the rows lie in storage.
  const auto bySite = run([](fw::Connection& c) {
    const Json missions[] = {{{"id", "m1"}, {"constructionSiteId", "b"}}, {{"id", "m2"}, {"constructionSiteId", "a"}},
                             {{"id", "m3"}, {"constructionSiteId", "b"}}, {{"id", "m4"}, {"constructionSiteId", 7}},
                             {{"id", "m5"}},                              {{"id", "m6"}, {"constructionSiteId", ""}},
                             {{"id", "m7"}, {"constructionSiteId", "B"}}};
    for (const Json& mission : missions) RowTables::applyServerRow(c, "missions", mission, 1);
    RowTables::putLocalRow(c, "missions", "m8", Json{{"id", "m8"}, {"constructionSiteId", "a"}}, true);
    RowTables::putLocalRow(c, "missions", "m9", Json{{"id", "m9"}, {"constructionSiteId", "c"}});
    return RowTables::countByMember(c, "missions", "constructionSiteId");
  });
  EXPECT_EQ(bySite, (std::map<std::string, std::int64_t>{{"", 1}, {"B", 1}, {"a", 1}, {"b", 2}, {"c", 1}}));
}

// The queries name their members as the indexes do, so SQLite reads the index rather
// than every row.
TEST_F(RowQueryTest, TheQueriesUseTheStoresIndexes) {
  struct Case {
    std::string table;
    RowQuery query;
    std::string index;
  };
  const std::vector<Case> cases = {
      {"concrete_orders", RowQuery().whereDay("deliveryDate", "2026-06-15"), "concrete_orders_day"},
      {"concrete_trips", RowQuery().whereTextIn("requestId", {"o1"}), "concrete_trips_order"},
      {"fleet_alerts", RowQuery().newestFirstBy("occurredAt").page(0, 100), "fleet_alerts_time"},
      {"missions", RowQuery().whereText("constructionSiteId", "s1"), "missions_site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const std::string plan = run([c](fw::Connection& connection) {
      std::string text;
      for (const auto& row : connection.query(
               "EXPLAIN QUERY PLAN SELECT id FROM " + c.table + c.query.whereClause() + c.query.orderAndPageClause(),
               c.query.allValues()))
        text += row.getText("detail") + "\n";
      return text;
    });
    EXPECT_NE(plan.find(c.index), std::string::npos) << plan;
  }
}

TEST(RowQueryMembers, AMemberThatIsNoIdentifierIsRefused) {
  for (const char* member : {"", "a'b", "a.b", "a) OR (1"}) {
    SCOPED_TRACE(member);
    EXPECT_THROW(RowQuery::memberExpression(member), std::logic_error);
  }
  EXPECT_NE(RowQuery::memberExpression("deliveryDate").find("'$.deliveryDate'"), std::string::npos);
}

}  // namespace

namespace {

// The pages that the repositories read through the store's indexes are the pages that
// their readers of composed rows give, for every filter, page and tie.
class StorePagesTest : public ::testing::Test {
 protected:
  StorePagesTest() : db(openStore(dir.path())) {
    fw::runSync(db->run([](fw::Connection& c) {
      static const char* const statuses[] = {"open", "acknowledged", "resolved"};
      static const char* const severities[] = {"info", "warning", "critical"};
      static const char* const missionStates[] = {"assigned", "draft", "completed"};
      for (int i = 0; i < 240; ++i) {
        // Times repeat (ties keep the order of storage) and some are absent (last).
        const std::string at = "2026-0" + std::to_string(1 + i % 7) + "-1" + std::to_string(i % 5) + "T08:00:00Z";
        Json alert = {{"id", "a" + std::to_string(i)},
                      {"severity", severities[i % 3]},
                      {"status", statuses[(i / 3) % 3]},
                      {"vehicleId", "v" + std::to_string(i % 4)}};
        if (i % 11 != 0) alert["occurredAt"] = at;
        RowTables::applyServerRow(c, "fleetAlerts", alert, 1);
        Json mission = {{"id", "m" + std::to_string(i)},
                        {"status", missionStates[i % 3]},
                        {"missionNumber", (i % 9 == 0 ? "ÉTÉ-" : "MSN-") + std::to_string(1000 + i)}};
        if (i % 13 != 0) mission["createdAt"] = at;
        RowTables::applyServerRow(c, "missions", mission, 1);
      }
      RowTables::applyServerRow(c, "vehicles", Json{{"id", "v1"}, {"name", "Toupie 1"}, {"plate", "123-16"}}, 1);
      return 0;
    }));
  }
  ~StorePagesTest() override { fw::runSync(db->close()); }

  std::vector<Json> all(const std::string& scope) {
    return fw::runSync(db->run([scope](fw::Connection& c) { return RowTables::composedRows(c, scope); }));
  }

  TempDir dir;
  std::shared_ptr<app::AppDatabase> db;
};

TEST_F(StorePagesTest, AlertPagesMatchTheComposedReading) {
  using app::AlertSeverity;
  using app::AlertStatus;
  const std::vector<app::AlertFeedQuery> queries = {
      {},
      {AlertSeverity::critical, std::nullopt},
      {std::nullopt, AlertStatus::open},
      {AlertSeverity::warning, AlertStatus::resolved},
  };
  for (const auto& query : queries) {
    const app::AlertFeedPage expected = app::LocalFleetAlertRepository::localPage(all("fleetAlerts"), query);
    const app::AlertFeedPage read = fw::runSync(app::LocalFleetAlertRepository::storePage(app::LocalRows(*db), query));
    EXPECT_EQ(read.total, expected.total);
    ASSERT_EQ(read.alerts.size(), expected.alerts.size());
    for (std::size_t i = 0; i < read.alerts.size(); ++i) {
      EXPECT_EQ(read.alerts[i].id, expected.alerts[i].id) << i;
      EXPECT_EQ(read.alerts[i].vehicle.has_value(), expected.alerts[i].vehicle.has_value()) << i;
    }
  }
}

TEST_F(StorePagesTest, MissionPagesMatchTheComposedReading) {
  const std::vector<app::MissionFilter> filters = {
      {std::nullopt, std::nullopt, 1},
      {std::nullopt, std::nullopt, 2},
      {std::nullopt, std::nullopt, 3},
      {std::string("assigned"), std::nullopt, 1},
      {std::string("draft"), std::string("  msn-10"), 1},
      {std::nullopt, std::string("été"), 1},
      {std::string(""), std::string("   "), 1},
  };
  for (const auto& filter : filters) {
    SCOPED_TRACE(filter.page);
    const std::vector<app::Mission> expected = app::LocalMissionRepository::localPage(all("missions"), filter);
    const std::vector<app::Mission> read =
        fw::runSync(app::LocalMissionRepository::storePage(app::LocalRows(*db), filter));
    std::vector<std::string> expectedIds;
    std::vector<std::string> readIds;
    for (const auto& m : expected) expectedIds.push_back(m.id);
    for (const auto& m : read) readIds.push_back(m.id);
    EXPECT_EQ(readIds, expectedIds);
  }
}

}  // namespace

// The store's order of names is the lists' own (sortedByName) for the texts where orders
// part: case, accents, a character beyond the basic plane against one just below it, a
// number or an absent name (their text form), equal names in the order of storage;
// deleted rows are left out, pending ones kept. A page of that order is its slice.
TEST_F(RowQueryTest, OrdersByNameAsTheListsDoWholeOrByPage) {
  const std::vector<Json> sites = {
      {{"id", "s0"}, {"name", "chantier B"}},
      {{"id", "s1"}, {"name", "Chantier a"}},
      {{"id", "s2"}, {"name", "\xF0\x9F\x8F\x97 grue"}},   // U+1F3D7: two code units from D83C
      {{"id", "s3"}, {"name", "\xEF\xBC\xA1 large"}},      // U+FF21, above D83C as a code point, below as units
      {{"id", "s4"}, {"name", "\xC3\x89tang"}},
      {{"id", "s5"}, {"name", 42}},
      {{"id", "s6"}},
      {{"id", "s7"}, {"name", "chantier b"}},
      {{"id", "s8"}, {"name", nullptr}},
      {{"id", "s9"}, {"name", "etang"}},
  };
  run([sites](fw::Connection& c) {
    for (const Json& site : sites) RowTables::applyServerRow(c, "constructionSites", site, 1);
    RowTables::putLocalRow(c, "constructionSites", "p1", Json{{"id", "p1"}, {"name", "CHANTIER A"}});
    RowTables::putLocalRow(c, "constructionSites", "d1", Json{{"id", "d1"}, {"name", "a"}}, true);
    return 0;
  });
  const std::vector<std::string> expected = {"s6", "s8", "s5", "s1", "p1", "s0", "s7", "s9", "s4", "s2", "s3"};
  std::vector<std::string> sorted;
  for (const Json& row : app::sortedByName(run([](fw::Connection& c) {
         return RowTables::composedRows(c, "constructionSites");
       })))
    sorted.push_back(row.at("id").get<std::string>());
  EXPECT_EQ(sorted, expected);

  RowQuery whole;
  whole.alphabeticalBy("name");
  EXPECT_EQ(ids("constructionSites", whole), expected);
  for (const std::int64_t offset : {0, 4, 9}) {
    RowQuery page;
    page.alphabeticalBy("name").page(offset, 3);
    const auto end = std::min<std::size_t>(expected.size(), static_cast<std::size_t>(offset) + 3);
    EXPECT_EQ(ids("constructionSites", page),
              std::vector<std::string>(expected.begin() + offset, expected.begin() + static_cast<std::ptrdiff_t>(end)))
        << "offset " << offset;
  }

  // The rows' stored texts come in the same order, whole or by page; a scope whose rows
  // embed related rows has no texts of its own.
  const auto textIds = [this](const RowQuery& query) {
    return run([query](fw::Connection& c) {
      std::vector<std::string> found;
      for (const fw::Row& row : RowTables::dataTexts(c, "constructionSites", query))
        found.push_back(Json::parse(row.at(0).asText()).at("id").get<std::string>());
      return found;
    });
  };
  EXPECT_EQ(textIds(whole), expected);
  RowQuery middle;
  middle.alphabeticalBy("name").page(4, 3);
  EXPECT_EQ(textIds(middle), std::vector<std::string>(expected.begin() + 4, expected.begin() + 7));
  std::vector<std::string> stored = textIds(RowQuery());
  std::sort(stored.begin(), stored.end());
  std::vector<std::string> all = expected;
  std::sort(all.begin(), all.end());
  EXPECT_EQ(stored, all);
  EXPECT_THROW(run([](fw::Connection& c) { return RowTables::dataTexts(c, "missions", RowQuery()).size(); }),
               std::logic_error);
}

// The parts of the order of storage keep, read one after another, every live row once in
// the order of storage, whatever the number of parts or their shares; a scope of fewer
// rows than parts (or than the shares' sum) is one part; a row stored after the split
// still falls in a part (the last); parts of unequal shares hold unequal numbers of rows.
TEST_F(RowQueryTest, StoragePartsKeepEveryLiveRowOnceInOrder) {
  run([](fw::Connection& c) {
    for (int i = 0; i < 12; ++i)
      RowTables::applyServerRow(c, "constructionSites", Json{{"id", "s" + std::to_string(i)}}, 1);
    RowTables::putLocalRow(c, "constructionSites", "p1", Json{{"id", "p1"}});
    RowTables::putLocalRow(c, "constructionSites", "s4", Json{{"id", "s4"}}, true);
    return 0;
  });
  const auto textIds = [](fw::Connection& c, const RowQuery& query) {
    std::vector<std::string> found;
    for (const fw::Row& row : RowTables::dataTexts(c, "constructionSites", query))
      found.push_back(Json::parse(row.at(0).asText()).at("id").get<std::string>());
    return found;
  };
  const std::vector<std::string> stored = run([&](fw::Connection& c) { return textIds(c, RowQuery()); });
  ASSERT_EQ(stored.size(), 12u);
  struct Case {
    int parts;                // the number of equal parts, when no shares are given
    std::vector<int> shares;
    std::size_t queries;
  };
  const std::vector<Case> cases = {{1, {}, 1},  {3, {}, 3},         {4, {}, 4}, {12, {}, 12},
                                   {40, {}, 1}, {0, {1, 1, 2}, 3}, {0, {1, 2, 4, 5, 4}, 1}};
  for (const Case& each : cases) {
    const std::string name = each.shares.empty() ? std::to_string(each.parts) + " parts"
                                                 : std::to_string(each.shares.size()) + " shares";
    const auto [queries, sizes, joined] = run([&](fw::Connection& c) {
      const std::vector<RowQuery> parts = each.shares.empty()
                                              ? RowTables::storageParts(c, "constructionSites", each.parts)
                                              : RowTables::storageParts(c, "constructionSites", each.shares);
      RowTables::applyServerRow(c, "constructionSites", Json{{"id", "late"}}, 1);
      std::vector<std::size_t> sizes;
      std::vector<std::string> ids;
      for (const RowQuery& part : parts) {
        std::vector<std::string> found = textIds(c, part);
        sizes.push_back(found.size());
        for (std::string& id : found) ids.push_back(std::move(id));
      }
      RowTables::removeRow(c, "constructionSites", "late");
      return std::tuple(parts.size(), sizes, ids);
    });
    std::vector<std::string> expected = stored;
    expected.push_back("late");
    EXPECT_EQ(queries, each.queries) << name;
    EXPECT_EQ(joined, expected) << name;
    // Twice the share, about twice the rows: the last part also holds the late row.
    if (each.shares == std::vector<int>{1, 1, 2}) EXPECT_GT(sizes[2], sizes[0] + 1) << name;
  }
  const std::vector<RowQuery> none =
      run([](fw::Connection& c) { return RowTables::storageParts(c, "companySites", 4); });
  EXPECT_EQ(none.size(), 1u);
}

// The key of a name that needs no Unicode table is still the Unicode lower case of the
// name as UTF-16 code units, as GLib folds it.
TEST(NameKeys, PlainNamesKeyAsTheirUnicodeLowerCase) {
  const auto folded = [](const std::string& text) {
    gchar* lower = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
    glong length = 0;
    gunichar2* units = g_utf8_to_utf16(lower, -1, nullptr, &length, nullptr);
    std::u16string key(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
    g_free(units);
    g_free(lower);
    return key;
  };
  for (const std::string name : {"", "chantier b", "Chantier B", "ZONE-9_x.y", "~!@#$%^&*()[]{}", "a\tb\n",
                                 "Ibis", "PISCINE", "\xC3\x89tang", "caf\xC3\xA9 A"}) {
    SCOPED_TRACE(name);
    const std::u16string key = folded(name);
    EXPECT_EQ(app::caseInsensitiveKey(name), key);
    std::string bytes;
    for (const char16_t unit : key) {
      bytes.push_back(static_cast<char>(unit >> 8));
      bytes.push_back(static_cast<char>(unit & 0xFF));
    }
    EXPECT_EQ(app::caseInsensitiveKeyBytes(name), bytes);
  }
  // Bytes that are not UTF-8 sort after every valid text.
  EXPECT_GT(app::caseInsensitiveKey("\xFF"), app::caseInsensitiveKey("\xEF\xBF\xBD"));
}
