#pragma once

#include <string>
#include <string_view>

namespace fw {

// The UTF-8 text in upper or lower case, by Unicode's rules and not the locale's ("é"
// gives "É"). A text that is not valid UTF-8 is given back unchanged.
std::string upperCasedText(std::string_view text);
std::string lowerCasedText(std::string_view text);
// The ASCII letters and digits of a name that a server writes in one of several ways,
// lower-cased: "geofenceExit", "geofence_exit" and "GEOFENCE-EXIT" all give "geofenceexit".
std::string foldedIdentifier(std::string_view text);

}  // namespace fw
