#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/loopback_server.h"

// The home tab of the demonstration backend: the signed-in account also drives a truck
// for a second organisation, so that choosing it shows the driver's day.
namespace demo {

inline constexpr const char* kDrivingOrg = "o-demo-driving";

// The account's driver membership in the second organisation.
nlohmann::json drivingMembership();

// Registers the driver's own record, and his phone trail under `api`.
void addHome(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
