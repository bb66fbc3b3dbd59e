#include "data/gps/gps_lists.h"

#include <nlohmann/json.hpp>

#include "json/json_lists.h"

namespace app {

namespace {

template <class T>
std::vector<T> read(const std::vector<fw::Json>& rows) {
  std::vector<T> items;
  items.reserve(rows.size());
  for (const auto& row : rows) items.push_back(T::fromJson(row));
  return items;
}

}  // namespace

std::vector<GpsInstallation> parseInstallations(const fw::Json& reply) {
  return read<GpsInstallation>(fw::json::replyObjects(reply, {"installations", "data", "items"}));
}

std::vector<GpsDeviceProfile> parseDeviceProfiles(const fw::Json& reply) {
  return read<GpsDeviceProfile>(fw::json::replyObjects(reply, {"data", "profiles", "items"}));
}

std::vector<GpsCommand> parseCommands(const fw::Json& reply) {
  return read<GpsCommand>(fw::json::replyObjects(reply, {"commands", "data"}, fw::json::BareList::refused));
}

std::vector<GpsAuditLog> parseAuditLogs(const fw::Json& reply) {
  return read<GpsAuditLog>(fw::json::replyObjects(reply, {"auditLogs", "data"}, fw::json::BareList::refused));
}

}  // namespace app
