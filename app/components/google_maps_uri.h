#pragma once

#include <string>

namespace app {

// The Google Maps web search of a point:
// https://www.google.com/maps/search/?api=1&query=<lat>%2C<lng>, each coordinate with
// exactly six decimals whatever the desktop's locale, the query form-encoded (the comma
// travels as %2C). Throws std::invalid_argument for a coordinate that is not finite.
std::string googleMapsUri(double latitude, double longitude);

}  // namespace app
