/*
 * Constant tables that describe which row scopes exist, which database table each one uses and
 * which related rows are embedded in its rows. Column lists feed the relations, and relations feed
 * the scope entries of three arrays, so a change to a shared list reaches each relation that uses
 * it. Scopes::byName joins the three arrays in one lookup by scope name, and RowTables takes its
 * table names from these entries.
 */
#include "data/local/scopes.h"

#include <initializer_list>
#include <span>
#include <unordered_map>

namespace app {

namespace {

// Column lists copied from related rows; shared where several relations copy the same keys.
constexpr std::string_view kIdName[] = {"id", "name"};
constexpr std::string_view kIdNamePhone[] = {"id", "name", "phone"};
constexpr std::string_view kIdNamePlate[] = {"id", "name", "plate"};
constexpr std::string_view kVehicleDriver[] = {"id", "name", "phone", "photoUrl"};
constexpr std::string_view kMissionSite[] = {"id", "name", "contactName", "contactPhone"};
constexpr std::string_view kOrderCustomer[] = {"id", "name", "phone", "accountRef", "taxId"};
constexpr std::string_view kOrderMix[] = {"id", "code", "name", "strengthClass", "isActive"};
constexpr std::string_view kOrderSite[] = {"id",        "name",        "address",     "latitude",
                                           "longitude", "contactName", "contactPhone"};
// Fuller than kIdNamePlate: a trip's embedded vehicle also carries its capacity, which missions
// and orders do not copy.
constexpr std::string_view kTripVehicle[] = {"id", "name", "plate", "capacityValue", "capacityUnit"};
constexpr std::string_view kTripMix[] = {"id",           "code",          "name",
                                         "strengthClass", "slumpMm",      "additiveLabel",
                                         "maxDischargeMinutes", "dosageVersion", "isActive",
                                         "components"};

// The values of a relation are, in order, the key the related row is embedded under, the member
// holding its id, the scope it comes from and the columns copied. The third is a scope name and
// not a table name: "companySites" below is stored in company_sites.
constexpr SyncRelation kVehicleOnly[] = {{"vehicle", "vehicleId", "vehicles", kIdNamePlate}};
constexpr SyncRelation kVehicleAndDriver[] = {
    {"vehicle", "vehicleId", "vehicles", kIdNamePlate},
    {"driver", "driverId", "drivers", kIdName},
};
// Drivers have no relations of their own, so embedding ends at the driver.
constexpr SyncRelation kVehiclesRelations[] = {{"driver", "driverId", "drivers", kVehicleDriver}};
// originSite and destinationSite both come from companySites through different id members, so one
// mission can embed two rows of that scope, while constructionSite is read from a scope of its
// own.
constexpr SyncRelation kMissionsRelations[] = {
    {"vehicle", "vehicleId", "vehicles", kIdNamePlate},
    {"driver", "driverId", "drivers", kIdNamePhone},
    {"constructionSite", "constructionSiteId", "constructionSites", kMissionSite},
    {"originSite", "originSiteId", "companySites", kIdName},
    {"destinationSite", "destinationSiteId", "companySites", kIdName},
};
constexpr SyncRelation kConcreteOrdersRelations[] = {
    {"customer", "customerId", "customers", kOrderCustomer},
    {"mix", "mixId", "concreteMixes", kOrderMix},
    {"pumpVehicle", "pumpVehicleId", "vehicles", kIdNamePlate},
    {"constructionSite", "constructionSiteId", "constructionSites", kOrderSite},
};
// The same mixes as in orders, but with kTripMix, which adds members such as components and
// dosageVersion to those of kOrderMix.
constexpr SyncRelation kConcreteTripsRelations[] = {
    {"vehicle", "vehicleId", "vehicles", kTripVehicle},
    {"driver", "driverId", "drivers", kIdNamePhone},
    {"mix", "mixId", "concreteMixes", kTripMix},
};
// Work orders embed the whole vehicle row: an empty column list.
constexpr SyncRelation kWorkOrdersRelations[] = {{"vehicle", "vehicleId", "vehicles", {}}};

}  // namespace

// The array size is part of the type declared in the header, so adding or removing a scope means
// changing both places. An excess entry does not compile, but a missing one would leave a blank
// scope at the end, which byName would index too.
const std::array<SyncScope, 17> Scopes::pulledScopes = {{
    {"organization", "organization_settings", {}},
    {"vehicles", "vehicles", kVehiclesRelations},
    {"drivers", "drivers", {}},
    {"fleetAlerts", "fleet_alerts", kVehicleAndDriver},
    {"pois", "pois", {}},
    {"geofences", "geofences", {}},
    {"fleetDocuments", "fleet_documents", {}},
    {"alertRules", "alert_rules", {}},
    {"companySites", "company_sites", {}},
    {"constructionSites", "construction_sites", {}},
    {"missions", "missions", kMissionsRelations},
    {"customers", "customers", {}},
    {.name = "concreteMixes", .table = "concrete_mixes", .relations = {}, .serverAssignsId = true},
    {.name = "concreteOrders", .table = "concrete_orders", .relations = kConcreteOrdersRelations, .serverAssignsId = true},
    {.name = "concreteTrips", .table = "concrete_trips", .relations = kConcreteTripsRelations, .serverAssignsId = true},
    {.name = "crmActivities", .table = "crm_activities", .relations = {}, .serverAssignsId = true},
    {.name = "crmLeads", .table = "crm_leads", .relations = {}, .serverAssignsId = true},
}};

// The relations of these scopes point only at vehicles and drivers, which are still pulled.
const std::array<SyncScope, 6> Scopes::retiredScopes = {{
    {"workOrders", "work_orders", kWorkOrdersRelations},
    {"maintenanceReminders", "maintenance_reminders", kVehicleOnly},
    {"maintenancePlans", "maintenance_plans", kVehicleOnly},
    {"fuelTransactions", "fuel_transactions", kVehicleAndDriver},
    {"vehicleExpenses", "vehicle_expenses", kVehicleOnly},
    {"fleetAudit", "fleet_audit", kVehicleAndDriver},
}};

// The two entries differ in their flags: sends set serverAssignsId, reads set dropOnNotFound, and
// each leaves the other flag at its default.
const std::array<SyncScope, 2> Scopes::chatScopes = {{
    {.name = "chatSends", .table = "chat_sends", .relations = {}, .serverAssignsId = true},
    {.name = "chatReads", .table = "chat_reads", .relations = {}, .dropOnNotFound = true},
}};

const SyncScope* Scopes::byName(std::string_view name) {
  // Built on first use; the scopes are constants, so the map never changes afterwards.
  static const auto byNameMap = [] {
    // Keys and pointers refer to the static arrays, so the map copies no scope and a returned
    // pointer stays valid while the program runs.
    std::unordered_map<std::string_view, const SyncScope*> map;
    // The order of the lists matters only for a repeated name: emplace keeps the first entry, so a
    // pulled scope would win over a retired or chat one.
    for (std::span<const SyncScope> list : {std::span<const SyncScope>(pulledScopes),
                                            std::span<const SyncScope>(retiredScopes),
                                            std::span<const SyncScope>(chatScopes)})
      for (const auto& scope : list) map.emplace(scope.name, &scope);
    return map;
  }();
  // Matches scope names only: "fleetAlerts" is found, while its table name "fleet_alerts" gives
  // nullptr.
  const auto it = byNameMap.find(name);
  return it == byNameMap.end() ? nullptr : it->second;
}

}  // namespace app
