#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/loopback_server.h"

namespace demo {

// The plant's side of the demonstration backend: today's production board (orders,
// trips, materials, issued delivery notes) with its actions, the silos with their
// movements and one receipt photo, the fixed equipment, the machines with their places,
// and the customers with a month of deliveries. Everything is kept in memory, so a change
// shows on the next load. `api` is the prefix of every path ("/api/v1"); the answers are
// registered before the caller's catch-all route.
void addProduction(testsupport::LoopbackServer& server, const std::string& api);

// A fleet vehicle's place as its page reads it: the machine's place, its version and the
// places it may be moved to (GET /vehicles/{id}/place). Moving it goes through the machines.
nlohmann::json vehiclePlace(const std::string& vehicleId);

}  // namespace demo
