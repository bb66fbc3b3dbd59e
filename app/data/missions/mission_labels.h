#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The colour of a mission status as ARGB: indigo for a draft, blue once assigned, teal
// while it runs, red when cancelled, grey when completed and for any other status.
std::uint32_t missionStatusColor(std::string_view status);

// The translated label of a mission status; a status outside the lifecycle reads as
// stored.
std::string missionStatusLabel(std::string_view status, std::string_view language);

// The translated label of a mission type; any type outside the four reads "Other".
std::string missionTypeLabel(std::string_view type, std::string_view language);

}  // namespace app
