/*
 * Converts a snapshot to and from JSON and decides from its expiry whether it may still be used.
 */
#include "data/sync/permission_snapshot.h"

#include <nlohmann/json.hpp>

#include "base/time/iso_date_time.h"
#include "data/local/store_time.h"
#include "json/json_members.h"

namespace app {

namespace {

constexpr std::chrono::seconds kMargin{120};

}  // namespace

// The comparison is strict: a snapshot expiring at 12:02:00 is refused at 12:00:00 and accepted at
// 11:59:59.
bool PermissionSnapshot::usableAt(std::chrono::system_clock::time_point t) const { return expiresAt > t + kMargin; }

std::optional<PermissionSnapshot> PermissionSnapshot::fromJson(const fw::Json& value) {
  auto token = fw::json::optionalString(value, "token");
  auto orgId = fw::json::optionalString(value, "orgId");
  auto expires = fw::json::optionalString(value, "expiresAt");
  if (!token || !orgId || !expires) return std::nullopt;
  auto parsed = parseIsoDateTime(*expires);
  if (!parsed) return std::nullopt;
  // to_unix gives whole seconds, so the fraction is added separately.
  const auto micros = std::chrono::seconds(parsed->to_unix()) + std::chrono::microseconds(parsed->get_microsecond());
  return PermissionSnapshot{std::move(*token), std::move(*orgId),
                            std::chrono::system_clock::time_point(
                                std::chrono::duration_cast<std::chrono::system_clock::duration>(micros))};
}

fw::Json PermissionSnapshot::toJson() const {
  // Digits below a millisecond are cut: .123456 is written as .123, so a snapshot read back can
  // differ from the one that was saved.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(expiresAt.time_since_epoch()).count();
  return fw::Json{{"token", token}, {"orgId", orgId}, {"expiresAt", isoUtcText(ms)}};
}

}  // namespace app
