/*
 * Builds the JSON bodies that create, edit and reassign a mission. A draft sends what is filled
 * in, while an edit and an assignment send only changes: a key left out means untouched, null
 * means cleared. Blank notes and instructions count as none throughout.
 */
#include "data/missions/mission_payloads.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/concrete/domain/iso_instant.h"
#include "data/dispatch/draft_members.h"

namespace app {

namespace {

// Trimmed, with a blank or missing text as none.
std::optional<std::string> cleaned(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string trimmed = fw::trimmedText(*value);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

fw::Json textOrNull(const std::optional<std::string>& value) { return value ? fw::Json(*value) : fw::Json(nullptr); }

fw::Json instantOrNull(const std::optional<Glib::DateTime>& value) {
  return value ? fw::Json(isoUtcInstant(*value)) : fw::Json(nullptr);
}

}  // namespace

std::optional<std::string> MissionDraft::validationError() const {
  // Equal times are refused too: 08:00 to 08:00 gives the error. toJson does not run this check,
  // so the caller has to.
  if (scheduledStart && scheduledEnd && scheduledEnd->compare(*scheduledStart) <= 0)
    return std::string("scheduledEndBeforeStart");
  return std::nullopt;
}

fw::Json MissionDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  body["missionType"] = missionType;
  const std::pair<const char*, const std::optional<std::string>*> texts[] = {
      {"vehicleId", &vehicleId},
      {"driverId", &driverId},
      {"originSiteId", &originSiteId},
      {"destinationSiteId", &destinationSiteId},
      {"constructionSiteId", &constructionSiteId},
      {"instructions", &instructions}};
  for (const auto& [key, value] : texts)
    if (*value) putTrimmed(body, key, **value);
  if (scheduledStart) body["scheduledStart"] = isoUtcInstant(*scheduledStart);
  if (scheduledEnd) body["scheduledEnd"] = isoUtcInstant(*scheduledEnd);
  putDispatchOverride(body, dispatchOverrideReason);
  return body;
}

fw::Json MissionEdit::changesFrom(const Mission& mission) const {
  fw::Json changes = fw::Json::object();
  // Compared as it stands, without the trimming the details below get.
  if (missionType != mission.missionType) changes["missionType"] = missionType;
  const std::tuple<const char*, const std::optional<std::string>*, const std::optional<std::string>*> details[] = {
      {"originSiteId", &originSiteId, &mission.originSiteId},
      {"destinationSiteId", &destinationSiteId, &mission.destinationSiteId},
      {"constructionSiteId", &constructionSiteId, &mission.constructionSiteId},
      {"instructions", &instructions, &mission.instructions},
      {"notes", &notes, &mission.notes}};
  for (const auto& [key, edited, current] : details) {
    std::optional<std::string> value = cleaned(*edited);
    // Both sides are cleaned, so " gate 3 " against "gate 3" is no change, while "  " against
    // "gate 3" writes null.
    if (value != cleaned(*current)) changes[key] = textOrNull(value);
  }
  return changes;
}

bool MissionAssignment::isNoop() const {
  const bool flagged = vehicleChanged || driverChanged || startChanged || endChanged || notesChanged;
  // An id without its flag is not counted, just as toJson would not send it; a time counts even
  // without one. An override reason alone still leaves nothing to do.
  return !flagged && !scheduledStart && !scheduledEnd && !cleaned(notes);
}

fw::Json MissionAssignment::toJson() const {
  fw::Json body = fw::Json::object();
  if (vehicleChanged) body["vehicleId"] = textOrNull(vehicleId);
  if (driverChanged) body["driverId"] = textOrNull(driverId);
  // The flag is what allows clearing: startChanged without a time sends null, while neither flag
  // nor time leaves the key out.
  if (startChanged || scheduledStart) body["scheduledStart"] = instantOrNull(scheduledStart);
  if (endChanged || scheduledEnd) body["scheduledEnd"] = instantOrNull(scheduledEnd);
  const std::optional<std::string> trimmedNotes = cleaned(notes);
  // Blank notes erase the mission's notes only under the flag; otherwise they are left out.
  if (notesChanged)
    body["notes"] = textOrNull(trimmedNotes);
  else if (trimmedNotes)
    body["notes"] = *trimmedNotes;
  putDispatchOverride(body, dispatchOverrideReason);
  return body;
}

}  // namespace app
