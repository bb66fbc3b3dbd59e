#pragma once

#include <string>

#include "support/loopback_server.h"

// Following the fleet's vehicles: each live vehicle's position, moving a little every few
// seconds along a loop east of Algiers; its history over any period (a fix every two
// minutes, paged for the route playback); its stops and speed events; and the trackers'
// alerts one by one; the technical sheet of each vehicle's file.
namespace demo {

void addTracking(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
