#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/loopback_server.h"

// The missions of the demonstration backend: 25 pieces of fleet work of the demo
// organisation in every state of their lifecycle, done by the fleet's vehicles and drivers
// between the company sites and for the concrete plan's construction sites. Transitions,
// assignments, edits and new missions are kept for the backend's life.
namespace demo {

// Registers "/missions" and its children under `api`; call it after addConcreteDay and
// before any catch-all route.
void addMissions(testsupport::LoopbackServer& server, const std::string& api);

// The missions as the first synchronisation gives them ("missions" scope).
nlohmann::json missionRows();

// The missions of one construction site, newest first, as its detail sheet reads them.
nlohmann::json missionsOfSite(const std::string& siteId);

}  // namespace demo
