#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// The summary of a related record embedded in a mission: a vehicle carries its plate, a
// driver his phone, a site only its name.
struct MissionRef {
  std::string id;
  std::string name;
  std::optional<std::string> plate;
  std::optional<std::string> phone;

  // A reference only for an object whose "id" is a non-empty string.
  static std::optional<MissionRef> fromJson(const fw::Json* value);

  bool operator==(const MissionRef&) const = default;
};

// One change of a mission's status.
struct MissionHistoryEntry {
  std::string id;
  std::optional<std::string> previousStatus;
  std::string newStatus;
  std::string changedAt;

  bool operator==(const MissionHistoryEntry&) const = default;
};

// One piece of planned fleet work, as the server answers it or the store composes it.
struct Mission {
  std::string id;
  std::string organizationId;
  std::string missionNumber;  // empty for a mission created offline
  std::string status;         // "draft" when missing
  std::string missionType;    // "other" when missing
  std::optional<std::string> vehicleId;
  std::optional<std::string> driverId;
  std::optional<std::string> originSiteId;
  std::optional<std::string> destinationSiteId;
  std::optional<std::string> constructionSiteId;
  std::optional<std::string> scheduledStart;  // ISO 8601, unchanged
  std::optional<std::string> scheduledEnd;
  std::optional<std::string> actualStart;
  std::optional<std::string> actualEnd;
  std::optional<std::string> instructions;
  std::optional<std::string> notes;
  std::optional<MissionRef> vehicle;
  std::optional<MissionRef> driver;
  std::optional<MissionRef> originSite;
  std::optional<MissionRef> destinationSite;
  std::optional<MissionRef> constructionSite;
  std::vector<MissionHistoryEntry> statusHistory;
  std::optional<std::int64_t> version;  // a number's integer part; none for anything else

  // Never fails: a missing or mistyped member takes its default.
  static Mission fromJson(const fw::Json& object);

  bool operator==(const Mission&) const = default;
};

}  // namespace app
