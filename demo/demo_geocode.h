#pragma once

#include <string>

#include "support/loopback_server.h"

// Addresses for the maps: the nearest of a few named streets and districts east of Algiers
// for a point (GET /geocode/reverse), and those whose name holds the typed text
// (GET /geocode/search).
namespace demo {

void addGeocode(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
