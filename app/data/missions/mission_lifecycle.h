#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The statuses a mission may move to next, in the order the screens offer them; none for
// a terminal status or a status the lifecycle does not know.
std::vector<std::string> allowedMissionTransitions(std::string_view status);
// True for "completed" and "cancelled" only.
bool isTerminalMission(std::string_view status);

// The translation key of a status; a status the lifecycle does not know is its own text.
std::string missionStatusKey(std::string_view status);
// ARGB; grey for "completed" and for an unknown status, red only for "cancelled".
std::uint32_t missionStatusColor(std::string_view status);

// The mission types in the order the forms offer them.
const std::vector<std::string>& missionTypes();
// The translation key of a type; "missionsTypeOther" for a type outside the list.
std::string missionTypeKey(std::string_view type);

}  // namespace app
