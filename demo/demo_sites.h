#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/loopback_server.h"

// The sites of the demonstration backend: the company's own sites (two plants, two depots,
// a garage, the head office and a closed depot) where the fleet parks, the zones watched
// around them and around a construction area, and the answers about
// the concrete plan's construction sites beyond their list (demo_concrete.cc): edits,
// creations, their missions and vehicles, today's active ones and the pin questions. Edits
// are kept for the backend's life.
namespace demo {

// Registers the answers under `api`; call it after addConcreteDay and addMissions, before
// any catch-all route.
void addSites(testsupport::LoopbackServer& server, const std::string& api);

// The company sites ("companySites" scope), which the missions name as origin and destination.
nlohmann::json& companySiteRows();

}  // namespace demo
