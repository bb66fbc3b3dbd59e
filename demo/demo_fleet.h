#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/loopback_server.h"

// The fleet of the demonstration backend: one organisation, the signed-in member's
// memberships, 30 vehicles with their positions, drivers and papers.
namespace demo {

inline constexpr const char* kOrg = "o-demo";

// The vehicles and drivers rows, as the list answers and the first synchronisation give them.
nlohmann::json vehicles();
nlohmann::json drivers();
// The last position of every vehicle that has one, as "/positions/live" answers it.
nlohmann::json liveFixes();
// The trackers' own alerts of the last hours, newest first, as the inbox reads them.
nlohmann::json trackerAlerts();

// The "me" document of the dispatcher or the administrator: the user and the two
// memberships (the demonstration plant, and the organisation where the account drives).
nlohmann::json memberDocument(bool administrator);

// Registers the vehicle, driver, position, papers and tracker alert answers under
// `api`.
void addFleet(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
