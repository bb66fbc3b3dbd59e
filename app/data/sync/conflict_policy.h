#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

// How a version conflict of a queued write is settled. Used as a value:
// `ConflictPolicy p = ConflictPolicy::clientWins; if (p == ConflictPolicy::serverWins)`.
class ConflictPolicy {
 public:
  enum Value : std::uint8_t {
    serverWins,  // the conflict is recorded for the user
    clientWins,  // an update is rebased on the server's row when the fields it writes are untouched
  };

  constexpr ConflictPolicy(Value value) : value_(value) {}  // NOLINT: implicit, so members read as values
  constexpr operator Value() const { return value_; }      // NOLINT: implicit, for == and switch

  // "client_wins" gives clientWins; every other text, or none, gives serverWins.
  static ConflictPolicy parse(std::optional<std::string_view> text);

  // The text stored in an outbox entry: "server_wins" or "client_wins".
  std::string_view text() const;

 private:
  Value value_;
};

// True for "status" and for every name that ends with "Status".
bool isStatusField(std::string_view name);

// The policy of a queued write of `scope` with operation `op` and request body `body`
// (null, or any value that is not an object, when the write has no fields). Only an
// update can be client-wins, and only when it touches no status field and none of the
// money fields that the scope guards.
ConflictPolicy policyFor(std::string_view scope, std::string_view op, const nlohmann::ordered_json& body);

}  // namespace app
