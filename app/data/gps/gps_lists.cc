#include "data/gps/gps_lists.h"

#include <nlohmann/json.hpp>

#include "data/wire/list_reply.h"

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
  return read<GpsInstallation>(wire::listObjects(reply, {"installations", "data", "items"}));
}

std::vector<GpsDeviceProfile> parseDeviceProfiles(const fw::Json& reply) {
  return read<GpsDeviceProfile>(wire::listObjects(reply, {"data", "profiles", "items"}));
}

std::vector<GpsCommand> parseCommands(const fw::Json& reply) {
  return read<GpsCommand>(wire::listObjects(reply, {"commands", "data"}, wire::BareList::refused));
}

std::vector<GpsAuditLog> parseAuditLogs(const fw::Json& reply) {
  return read<GpsAuditLog>(wire::listObjects(reply, {"auditLogs", "data"}, wire::BareList::refused));
}

}  // namespace app
