/*
 * Makes the texts that show a mission's type, status, route and times. Where a routine has a twin
 * ending in "In", the one taking a Ref only watches the language, and for the window the zone, and
 * passes them on; the twin depends on its arguments alone and so works without a Ref.
 */
#include "data/missions/mission_labels.h"

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/date_format.h"
#include "data/missions/mission_lifecycle.h"
#include "data/orgs/org_info.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr std::string_view kArrow = " → ";

bool present(const std::optional<std::string>& value) { return value && !value->empty(); }

// The window from the formatted times of the mission's start and end.
std::string windowText(const Mission& mission, const std::string& start, const std::string& end) {
  // Presence is judged on the raw times, so the formatted text of a missing side is never shown.
  const bool hasStart = present(mission.scheduledStart);
  const bool hasEnd = present(mission.scheduledEnd);
  if (!hasStart && !hasEnd) return "—";
  if (!hasEnd) return start;
  if (!hasStart) return end;
  return start + std::string(kArrow) + end;
}

}  // namespace

std::string missionTypeLabel(fw::Ref& ref, std::string_view type) {
  return missionTypeLabelIn(type, ref.watch(localeProvider));
}

std::string missionTypeLabelIn(std::string_view type, std::string_view language) {
  return tr(missionTypeKey(type), language);
}

std::string missionStatusLabelIn(std::string_view status, std::string_view language) {
  const std::string key = missionStatusKey(status);
  // missionStatusKey hands an unknown status back unchanged, and no known status equals its own
  // key ("draft" has "missionsDraft"), so equality here means unknown.
  if (key == status) return std::string(status);  // not a status of the lifecycle
  return tr(key, language);
}

std::string missionRouteLabel(fw::Ref& ref, const Mission& mission) {
  return missionRouteLabelIn(mission, ref.watch(localeProvider));
}

std::string missionRouteLabelIn(const Mission& mission, std::string_view language) {
  const std::optional<std::string> from =
      mission.originSite ? std::optional<std::string>(mission.originSite->name) : std::nullopt;
  std::optional<std::string> to;
  if (mission.destinationSite)
    to = mission.destinationSite->name;
  else if (mission.constructionSite)
    to = mission.constructionSite->name;
  if (present(from) && to) return *from + std::string(kArrow) + *to;
  if (present(from)) return *from;
  if (present(to)) return *to;
  return tr("missionsNoRoute", language);
}

namespace {

std::string orgZone(fw::Ref& ref) {
  // Watched even while empty, so that a zone arriving later replaces the default on the next
  // rebuild.
  std::string zone = ref.watch(orgTimezoneProvider);
  return zone.empty() ? std::string(OrgInfo::kDefaultTimezone) : zone;
}

}  // namespace

std::string formatMissionTime(fw::Ref& ref, const std::optional<std::string>& at) {
  // Without a time neither the zone nor the language is watched, as the dash depends on neither.
  return present(at) ? formatIsoDayTime(*at, orgZone(ref), ref.watch(localeProvider)) : std::string("—");
}

std::string formatMissionWindow(fw::Ref& ref, const Mission& mission) {
  return formatMissionWindowIn(mission, orgZone(ref), ref.watch(localeProvider));
}

std::string formatMissionWindowIn(const Mission& mission, std::string_view zone, std::string_view language) {
  // A missing side becomes an empty text here; windowText picks the dash or the single side.
  const auto shown = [&](const std::optional<std::string>& at) {
    return present(at) ? formatIsoDayTime(*at, zone, language) : std::string();
  };
  return windowText(mission, shown(mission.scheduledStart), shown(mission.scheduledEnd));
}

}  // namespace app
