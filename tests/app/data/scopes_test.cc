/*
 * Pins the scope lists of Scopes to literal expectations, and checks the rules that hold across
 * all of them. The list tests flatten a scope's relations to one string, so a whole scope compares
 * as one row of Expected, in list order. The other tests walk the three lists joined by
 * allScopes() and look at names, lookup, relations and flags. They share only constants and can
 * run in any order. A scope added or removed changes its expected list and the total of 25; a
 * changed flag also changes the sets in FlagCounts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "data/local/scopes.h"

namespace {

using app::Scopes;
using app::SyncScope;

// Gives the addresses of the listed scopes and not copies, because the byName test compares by
// identity. The order is pulled, retired, chat: 17 + 6 + 2 = 25 entries.
std::vector<const SyncScope*> allScopes() {
  std::vector<const SyncScope*> all;
  // The explicit spans give the braced list one element type, which the loop needs when the lists
  // differ in type or length.
  for (std::span<const SyncScope> list : {std::span<const SyncScope>(Scopes::pulledScopes),
                                          std::span<const SyncScope>(Scopes::retiredScopes),
                                          std::span<const SyncScope>(Scopes::chatScopes)})
    for (const auto& s : list) all.push_back(&s);
  return all;
}

// The relation of a scope as one line: "field,foreignKey,target:col|col" (no columns
// for the whole row), relations joined by "; ".
std::string relationsLine(const SyncScope& scope) {
  std::string line;
  for (const auto& r : scope.relations) {
    if (!line.empty()) line += "; ";
    line += std::string(r.field) + "," + std::string(r.foreignKey) + "," + std::string(r.target) + ":";
    // The separator goes before every column but the first, so id, name, plate become
    // "id|name|plate". With no columns nothing follows the colon, and the line ends as
    // "vehicle,vehicleId,vehicles:".
    for (std::size_t i = 0; i < r.columns.size(); ++i) line += (i ? "|" : "") + std::string(r.columns[i]);
  }
  return line;
}

// One row of an expected list. The two flags are both bool and sit side by side, so swapped values
// compile and show only as a failed check. The pointers are not owned: their text must outlive the
// expectList call.
struct Expected {
  const char* name;
  const char* table;
  const char* relations;
  bool serverAssignsId;
  bool dropOnNotFound;
};

void expectList(std::span<const SyncScope> list, const std::vector<Expected>& want) {
  // Guards the indexing of list[i] below. A fatal failure leaves only this helper, so a caller
  // with a second list still has that one checked.
  ASSERT_EQ(list.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(list[i].name, want[i].name) << "position " << i;
    EXPECT_EQ(list[i].table, want[i].table);
    EXPECT_EQ(relationsLine(list[i]), want[i].relations);
    EXPECT_EQ(list[i].serverAssignsId, want[i].serverAssignsId);
    EXPECT_EQ(list[i].dropOnNotFound, want[i].dropOnNotFound);
  }
}

const char* kVehicleBrief = "vehicle,vehicleId,vehicles:id|name|plate";
// A std::string with static lifetime, because the expected rows hold its c_str(). It is built from
// kVehicleBrief, which a literal initializes before any dynamic initialization runs.
const std::string kVehicleAndDriver = std::string(kVehicleBrief) + "; driver,driverId,drivers:id|name";

// Position counts here: two swapped scopes fail at both places. The order does not put targets
// first, as vehicles embeds drivers, which comes after it. One target may also be embedded with
// different columns: drivers gives id|name|phone|photoUrl to vehicles but id|name to fleetAlerts.
TEST(Scopes, PulledScopesInRequestOrder) {
  expectList(Scopes::pulledScopes,
             {
                 {"organization", "organization_settings", "", false, false},
                 {"vehicles", "vehicles", "driver,driverId,drivers:id|name|phone|photoUrl", false, false},
                 {"drivers", "drivers", "", false, false},
                 {"fleetAlerts", "fleet_alerts", kVehicleAndDriver.c_str(), false, false},
                 {"pois", "pois", "", false, false},
                 {"geofences", "geofences", "", false, false},
                 {"fleetDocuments", "fleet_documents", "", false, false},
                 {"alertRules", "alert_rules", "", false, false},
                 {"companySites", "company_sites", "", false, false},
                 {"constructionSites", "construction_sites", "", false, false},
                 {"missions", "missions",
                  "vehicle,vehicleId,vehicles:id|name|plate; driver,driverId,drivers:id|name|phone; "
                  "constructionSite,constructionSiteId,constructionSites:id|name|contactName|contactPhone; "
                  "originSite,originSiteId,companySites:id|name; "
                  "destinationSite,destinationSiteId,companySites:id|name",
                  false, false},
                 {"customers", "customers", "", false, false},
                 {"concreteMixes", "concrete_mixes", "", true, false},
                 {"concreteOrders", "concrete_orders",
                  "customer,customerId,customers:id|name|phone|accountRef|taxId; "
                  "mix,mixId,concreteMixes:id|code|name|strengthClass|isActive; "
                  "pumpVehicle,pumpVehicleId,vehicles:id|name|plate; "
                  "constructionSite,constructionSiteId,constructionSites:"
                  "id|name|address|latitude|longitude|contactName|contactPhone",
                  true, false},
                 {"concreteTrips", "concrete_trips",
                  "vehicle,vehicleId,vehicles:id|name|plate|capacityValue|capacityUnit; "
                  "driver,driverId,drivers:id|name|phone; "
                  "mix,mixId,concreteMixes:id|code|name|strengthClass|slumpMm|additiveLabel|"
                  "maxDischargeMinutes|dosageVersion|isActive|components",
                  true, false},
                 {"crmActivities", "crm_activities", "", true, false},
                 {"crmLeads", "crm_leads", "", true, false},
             });
}

// workOrders is the one scope here whose relation ends in a bare colon, so it embeds the whole
// vehicle row, while its neighbours take id|name|plate.
TEST(Scopes, RetiredAndChatScopes) {
  expectList(Scopes::retiredScopes, {
                                        {"workOrders", "work_orders", "vehicle,vehicleId,vehicles:", false, false},
                                        {"maintenanceReminders", "maintenance_reminders", kVehicleBrief, false, false},
                                        {"maintenancePlans", "maintenance_plans", kVehicleBrief, false, false},
                                        {"fuelTransactions", "fuel_transactions", kVehicleAndDriver.c_str(), false,
                                         false},
                                        {"vehicleExpenses", "vehicle_expenses", kVehicleBrief, false, false},
                                        {"fleetAudit", "fleet_audit", kVehicleAndDriver.c_str(), false, false},
                                    });
  expectList(Scopes::chatScopes, {
                                     {"chatSends", "chat_sends", "", true, false},
                                     {"chatReads", "chat_reads", "", false, true},
                                 });
}

TEST(Scopes, NamesAndTablesAreUniqueAndSafeIdentifiers) {
  const auto all = allScopes();
  ASSERT_EQ(all.size(), 25u);
  // Sets drop duplicates, so one repeated name would leave 24 entries and fail the size check
  // after the loop.
  std::set<std::string_view> names, tables;
  for (const auto* s : all) {
    names.insert(s->name);
    tables.insert(s->table);
    // Table names are placed into SQL text as they are, so they must stay plain identifiers.
    EXPECT_TRUE(!s->table.empty() && std::all_of(s->table.begin(), s->table.end(),
                                                 [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; }))
        << s->table;
    // Letters only, the first in lower case: "fleetAlerts" passes, while "FleetAlerts",
    // "fleet_alerts" or a name with a digit fails.
    EXPECT_TRUE(!s->name.empty() && s->name.front() >= 'a' && s->name.front() <= 'z' &&
                std::all_of(s->name.begin(), s->name.end(),
                            [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
        << "lower camel case: " << s->name;
  }
  EXPECT_EQ(names.size(), 25u);
  EXPECT_EQ(tables.size(), 25u);
}

TEST(Scopes, ByNameFindsEveryListedScopeExactly) {
  // Compares pointers, so byName must return the listed element itself; an equal copy would fail.
  for (const auto* s : allScopes()) EXPECT_EQ(Scopes::byName(s->name), s) << s->name;
  const auto* workOrders = Scopes::byName("workOrders");
  ASSERT_NE(workOrders, nullptr);
  EXPECT_EQ(workOrders, &Scopes::retiredScopes[0]);
  ASSERT_NE(Scopes::byName("organization"), nullptr);
  EXPECT_EQ(Scopes::byName("organization")->table, "organization_settings");
  // Lookup takes the exact scope name: a different case, a trailing blank, the empty string and
  // table names such as "fleet_alerts" all give null.
  for (const char* unknown : {"WorkOrders", "orders", "", "vehicles ", "organization_settings", "fleet_alerts"})
    EXPECT_EQ(Scopes::byName(unknown), nullptr) << "\"" << unknown << "\"";
}

TEST(Scopes, EveryRelationPointsAtAKnownScopeThroughItsIdKey) {
  for (const auto* s : allScopes()) {
    std::set<std::string_view> fields;
    for (const auto& r : s->relations) {
      SCOPED_TRACE(std::string(s->name) + "." + std::string(r.field));
      EXPECT_TRUE(fields.insert(r.field).second) << "one embedding per field";
      const auto* target = Scopes::byName(r.target);
      // Needed before target is read. Being fatal, it ends the whole test, so the relations after
      // an unknown target go unchecked.
      ASSERT_NE(target, nullptr);
      EXPECT_FALSE(target->table.empty());
      // The key follows the field and not the target: pumpVehicle points at vehicles, yet its key
      // is pumpVehicleId.
      EXPECT_EQ(r.foreignKey, std::string(r.field) + "Id");
      if (r.columns.empty()) continue;  // the whole related row
      EXPECT_EQ(r.columns.front(), "id");
      // A repeated column shrinks the set: id|name|name would give 2 against 3.
      EXPECT_EQ(std::set<std::string_view>(r.columns.begin(), r.columns.end()).size(), r.columns.size());
    }
  }
}

TEST(Scopes, FlagCounts) {
  std::set<std::string_view> assigns, drops;
  for (const auto* s : allScopes()) {
    if (s->serverAssignsId) assigns.insert(s->name);
    if (s->dropOnNotFound) drops.insert(s->name);
  }
  // The sets name the scopes, so a flag moved from one scope to another fails even though the
  // count stays the same. The parentheses keep the commas inside the braces from splitting the
  // macro's arguments.
  EXPECT_EQ(assigns, (std::set<std::string_view>{"concreteMixes", "concreteOrders", "concreteTrips", "crmActivities",
                                                 "crmLeads", "chatSends"}));
  EXPECT_EQ(drops, (std::set<std::string_view>{"chatReads"}));
  const auto& missions = *Scopes::byName("missions");
  // Fatal, because the lines below index relations 3 and 4.
  ASSERT_EQ(missions.relations.size(), 5u);
  EXPECT_EQ(missions.relations[3].target, "companySites");
  EXPECT_EQ(missions.relations[4].target, "companySites") << "two relations may share a target";
}

}  // namespace
