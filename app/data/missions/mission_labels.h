#pragma once

#include <state/ref.h>

#include <string>
#include <string_view>

#include "data/missions/mission.h"

// The texts of a mission as its cards and screens show them. The routines taking a Ref
// watch the language (and the organisation's zone), so that the calling widget rebuilds
// when they change.
namespace app {

std::string missionTypeLabel(fw::Ref& ref, std::string_view type);
std::string missionTypeLabelIn(std::string_view type, std::string_view language);
// A status the lifecycle does not know is shown as its own text.
std::string missionStatusLabelIn(std::string_view status, std::string_view language);

// "origin → destination" (the construction site standing in for a missing destination);
// one side alone when the other is missing; "No site selected" without either.
std::string missionRouteLabel(fw::Ref& ref, const Mission& mission);
std::string missionRouteLabelIn(const Mission& mission, std::string_view language);

// A mission's time as the language's day and time on the organisation's clock
// ("03/01/2027 23:50", one left-to-right piece in Arabic); "—" for none.
std::string formatMissionTime(fw::Ref& ref, const std::optional<std::string>& at);

// The scheduled window on the organisation's clock: "start → end", one of them alone, or
// "—" without either.
std::string formatMissionWindow(fw::Ref& ref, const Mission& mission);
std::string formatMissionWindowIn(const Mission& mission, std::string_view zone, std::string_view language);

}  // namespace app
