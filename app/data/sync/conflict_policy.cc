/*
 * Decides whether a queued write may be rebased on a newer server row or has to be recorded as a
 * conflict for the user. policyFor looks at the operation, then the shape of the body, then its
 * field names, which it compares with a fixed table per scope and with the status naming rule. The
 * functions depend on their arguments and constants alone.
 */
#include "data/sync/conflict_policy.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <span>

namespace app {

namespace {

struct GuardedFields {
  std::string_view scope;
  std::span<const std::string_view> fields;
};

constexpr std::string_view kVehicleFields[] = {"purchasePrice", "rentalDayRate", "rentalVolumeRate"};
constexpr std::string_view kWorkOrderFields[] = {"costTotal"};
constexpr std::string_view kFuelTransactionFields[] = {"pricePerLiter", "totalAmount"};
constexpr std::string_view kVehicleExpenseFields[] = {"amount"};

// The spans point into the constant arrays above, so they stay valid for the whole run. A scope
// without an entry guards no field.
constexpr std::array<GuardedFields, 4> kGuarded = {{
    {"vehicles", kVehicleFields},
    {"workOrders", kWorkOrderFields},
    {"fuelTransactions", kFuelTransactionFields},
    {"vehicleExpenses", kVehicleExpenseFields},
}};

std::span<const std::string_view> guardedFieldsOf(std::string_view scope) {
  for (const auto& g : kGuarded)
    if (g.scope == scope) return g.fields;
  return {};
}

}  // namespace

ConflictPolicy ConflictPolicy::parse(std::optional<std::string_view> text) {
  return text && *text == "client_wins" ? clientWins : serverWins;
}

std::string_view ConflictPolicy::text() const { return value_ == clientWins ? "client_wins" : "server_wins"; }

// Case matters: "paymentStatus" matches, "substatus" and "statusNote" do not.
bool isStatusField(std::string_view name) { return name == "status" || name.ends_with("Status"); }

ConflictPolicy policyFor(std::string_view scope, std::string_view op, const nlohmann::ordered_json& body) {
  if (op != "update") return ConflictPolicy::serverWins;
  if (!body.is_object()) return ConflictPolicy::clientWins;
  const auto guarded = guardedFieldsOf(scope);
  // One guarded field decides for the whole write: in "fuelTransactions", a body with "note" and
  // "totalAmount" gives serverWins. The same "totalAmount" in "vehicles" is not guarded.
  for (auto it = body.begin(); it != body.end(); ++it) {
    const std::string& field = it.key();
    const bool isGuarded = std::find(guarded.begin(), guarded.end(), field) != guarded.end();
    if (isGuarded || isStatusField(field)) return ConflictPolicy::serverWins;
  }
  return ConflictPolicy::clientWins;
}

}  // namespace app
