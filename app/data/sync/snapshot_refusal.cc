/*
 * Translates between the server's error text and the enum through one table, which both directions
 * search, so that a new member needs a single row there.
 */
#include "data/sync/snapshot_refusal.h"

#include <array>
#include <utility>

namespace app {

namespace {

constexpr std::array<std::pair<SnapshotRefusal, std::string_view>, 4> kRefusals = {{
    {SnapshotRefusal::expired, "expired"},
    {SnapshotRefusal::stale, "stale"},
    {SnapshotRefusal::mismatch, "mismatch"},
    {SnapshotRefusal::invalid, "invalid"},
}};

constexpr std::string_view kErrorPrefix = "permission_snapshot_";

}  // namespace

std::optional<SnapshotRefusal> snapshotRefusalOf(std::string_view error) {
  // On a text shorter than the prefix, substr gives what there is instead of throwing, so an empty
  // error just fails to match.
  if (error.substr(0, kErrorPrefix.size()) != kErrorPrefix) return std::nullopt;
  const std::string_view name = error.substr(kErrorPrefix.size());
  for (const auto& [refusal, text] : kRefusals)
    if (text == name) return refusal;
  return std::nullopt;
}

std::string toString(SnapshotRefusal refusal) {
  for (const auto& [member, text] : kRefusals)
    if (member == refusal) return "SnapshotRefusal." + std::string(text);
  return "SnapshotRefusal.unknown";
}

}  // namespace app
