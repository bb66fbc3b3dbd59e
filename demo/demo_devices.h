#pragma once

#include <string>

#include "support/loopback_server.h"

// The trackers of the demonstration backend: an inventory of trackers, some mounted on the
// fleet's vehicles with their mount history, some in stock or retired; and the
// installations that bring trackers online, at every stage (a draft, one stuck awaiting the
// tracker's answer, a failed one, active ones). Trackers added and mounts changed are kept
// for the backend's life.
namespace demo {

// Registers "/gps-devices" with its children and "/gps/installations" and
// "/gps/device-profiles" under `api`.
void addDevices(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
