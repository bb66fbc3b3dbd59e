#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "support/loopback_server.h"

// The fleet alerts of the demonstration backend: 20 alerts of the fleet's vehicles and
// drivers over the last three days, of every severity and status, the rules that raised
// them and the catalogue of triggers a rule may use. Acknowledgements, resolutions and
// rule edits are kept for the backend's life.
namespace demo {

void addAlerts(testsupport::LoopbackServer& server, const std::string& api);

// The rows of the "fleetAlerts" and "alertRules" scopes; an empty array for any other.
nlohmann::json alertScopeRows(std::string_view scope);

}  // namespace demo
