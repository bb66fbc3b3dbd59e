#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>

#include "data/missions/mission.h"
#include "json/json.h"

namespace app {

// The payload of a new mission. The times are local dates and times picked by the user.
struct MissionDraft {
  std::string orgId;
  std::string missionType;
  std::optional<std::string> vehicleId;
  std::optional<std::string> driverId;
  std::optional<std::string> originSiteId;
  std::optional<std::string> destinationSiteId;
  std::optional<std::string> constructionSiteId;
  std::optional<Glib::DateTime> scheduledStart;
  std::optional<Glib::DateTime> scheduledEnd;
  std::optional<std::string> instructions;
  // The reason given to dispatch a blocked vehicle or driver.
  std::optional<std::string> dispatchOverrideReason;

  // "scheduledEndBeforeStart" when both times are set and the end is not strictly after
  // the start; none otherwise.
  std::optional<std::string> validationError() const;

  // "orgId" and "missionType"; then the ids and the instructions trimmed, each only when
  // something is left; then the times that are set, in UTC ISO 8601; "dispatchOverride"
  // {"reason"} only with a reason that is not blank.
  fw::Json toJson() const;
};

// The editable details of an existing mission.
struct MissionEdit {
  std::string missionType;
  std::optional<std::string> originSiteId;
  std::optional<std::string> destinationSiteId;
  std::optional<std::string> constructionSiteId;
  std::optional<std::string> instructions;
  std::optional<std::string> notes;

  // The changed details only: "missionType" when it differs, then each site id, the
  // instructions and the notes whose trimmed value (blank counting as none) differs from
  // the mission's, with the edit's value or null for a cleared one. {} when nothing changed.
  fw::Json changesFrom(const Mission& mission) const;
};

// A change of a mission's vehicle, driver, schedule or notes.
struct MissionAssignment {
  std::optional<std::string> vehicleId;  // none: the mission has no vehicle
  std::optional<std::string> driverId;
  std::optional<Glib::DateTime> scheduledStart;
  std::optional<Glib::DateTime> scheduledEnd;
  std::optional<std::string> notes;
  bool vehicleChanged = false;
  bool driverChanged = false;
  bool startChanged = false;
  bool endChanged = false;
  bool notesChanged = false;
  std::optional<std::string> dispatchOverrideReason;

  // No flag set, no time set and the notes missing or blank.
  bool isNoop() const;

  // "vehicleId" and "driverId" when changed (null for none); each time when changed or set
  // (null for none); "notes" trimmed (null when blank) when changed, else only when
  // something is left; "dispatchOverride" {"reason"} when a reason is given.
  fw::Json toJson() const;
};

}  // namespace app
