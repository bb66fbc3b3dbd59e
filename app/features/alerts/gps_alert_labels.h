#pragma once

#include <string>

namespace app {

// The words of a tracker alert's kind as the server names it ("overspeed",
// "geofenceExit", "harshBraking", …), in `language`; a kind without words of its own is a
// tracker alert.
std::string gpsAlertKindLabel(const std::string& kind, const std::string& language);

}  // namespace app
