/*
 * Tables for the rule that decides whether the client or the server wins a conflict, and for the
 * stored text of that decision. In them the client wins only for an update that touches no guarded
 * field; a create, a delete or an unknown operation goes to the server. The remaining tests cover
 * which names count as status fields and how a policy is read from text, with the server as the
 * answer to anything not recognised.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "data/sync/conflict_policy.h"

namespace {

using Json = nlohmann::ordered_json;
using app::ConflictPolicy;

// Used in failure messages only. Any value other than clientWins prints as serverWins.
const char* nameOf(ConflictPolicy p) { return p == ConflictPolicy::clientWins ? "clientWins" : "serverWins"; }

struct PolicyCase {
  std::string scope;
  // Compared with its exact letter case: "Update" is not an update and goes to the server.
  std::string op;
  Json body;
  ConflictPolicy want;
};

TEST(PolicyFor, Table) {
  const auto server = ConflictPolicy::serverWins;
  const auto client = ConflictPolicy::clientWins;
  // One guarded field is enough: name with purchasePrice goes to the server although name alone
  // does not. Money fields are guarded per scope, so amount counts in vehicleExpenses but not in
  // vehicles, and an unknown scope guards no costTotal. Status fields are guarded in vehicles and
  // drivers alike.
  const std::vector<PolicyCase> cases = {
      {"vehicles", "update", Json{{"name", "T-12"}}, client},
      {"vehicles", "update", Json{{"name", "T-12"}, {"plate", "AB-1"}}, client},
      {"vehicles", "update", Json{{"name", "T-12"}, {"purchasePrice", 1}}, server},
      {"vehicles", "update", Json{{"rentalDayRate", 1}}, server},
      {"vehicles", "update", Json{{"rentalVolumeRate", 1}}, server},
      {"vehicles", "update", Json{{"name", "T-12"}, {"status", "active"}}, server},
      {"vehicles", "update", Json{{"fuelStatus", "low"}}, server},
      {"vehicles", "update", Json{{"Status", "x"}}, server},
      {"vehicles", "update", Json{{"statusNote", "x"}}, client},
      {"vehicles", "update", Json{{"amount", 3}}, client},  // guarded in another scope only
      {"vehicles", "update", Json(), client},              // an update without a body
      {"vehicles", "update", Json::object(), client},
      {"vehicles", "update", Json::array({"purchasePrice"}), client},  // not an object: no fields
      {"vehicles", "create", Json{{"name", "T-12"}}, server},
      {"vehicles", "create", Json(), server},
      {"vehicles", "delete", Json(), server},
      {"vehicles", "Update", Json{{"name", "T-12"}}, server},
      {"drivers", "update", Json{{"purchasePrice", 1}}, client},
      {"drivers", "update", Json{{"licenceStatus", "ok"}}, server},
      {"workOrders", "update", Json{{"costTotal", 9}}, server},
      {"workOrders", "update", Json{{"notes", "x"}}, client},
      {"fuelTransactions", "update", Json{{"pricePerLiter", 1.9}}, server},
      {"fuelTransactions", "update", Json{{"totalAmount", 40}}, server},
      {"fuelTransactions", "update", Json{{"liters", 20}}, client},
      {"vehicleExpenses", "update", Json{{"amount", 3}}, server},
      {"unknownScope", "update", Json{{"costTotal", 9}}, client},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::policyFor(c.scope, c.op, c.body), c.want)
        << c.scope << " " << c.op << " " << c.body.dump() << " wants " << nameOf(c.want);
}

TEST(IsStatusField, Table) {
  // A name counts when it is "status" or "Status", or ends in "Status" with the capital letter. So
  // "fuelstatus" fails, as does "statusNote", where the word stands in front. "stat" and the empty
  // name are shorter than the ending and must not be read past their start.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"status", true},      {"Status", true},   {"fuelStatus", true}, {"paymentStatus", true},
      {"STATUS", false},     {"statuses", false}, {"statusNote", false}, {"fuelstatus", false},
      {"", false},           {"stat", false},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(app::isStatusField(name), want) << name;
}

TEST(ConflictPolicy, ParseAndText) {
  // Only the exact stored text gives clientWins. A different case, a leading space or no text at
  // all falls back to serverWins, so a damaged value does not let the client overwrite the server.
  const std::vector<std::pair<std::optional<std::string>, ConflictPolicy>> cases = {
      {"client_wins", ConflictPolicy::clientWins}, {"server_wins", ConflictPolicy::serverWins},
      {"CLIENT_WINS", ConflictPolicy::serverWins}, {" client_wins", ConflictPolicy::serverWins},
      {"clientWins", ConflictPolicy::serverWins},  {"", ConflictPolicy::serverWins},
      {std::nullopt, ConflictPolicy::serverWins},
  };
  for (const auto& [text, want] : cases) {
    const auto got = ConflictPolicy::parse(text ? std::optional<std::string_view>(*text) : std::nullopt);
    EXPECT_EQ(got, want) << text.value_or("(none)");
  }
  EXPECT_EQ(ConflictPolicy(ConflictPolicy::serverWins).text(), "server_wins");
  EXPECT_EQ(ConflictPolicy(ConflictPolicy::clientWins).text(), "client_wins");
  for (auto p : {ConflictPolicy::serverWins, ConflictPolicy::clientWins})
    EXPECT_EQ(ConflictPolicy::parse(ConflictPolicy(p).text()), p) << "the stored text reads back";
  // Fixes the numeric values, so that reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(ConflictPolicy::serverWins), 0) << "members keep their order";
  EXPECT_EQ(static_cast<int>(ConflictPolicy::clientWins), 1);
}

}  // namespace
