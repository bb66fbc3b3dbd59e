#pragma once

#include <string>

#include "support/loopback_server.h"
#include "support/recorded_request.h"

// The customer portal of the demonstration backend: an e-mail address that starts with
// "client" signs in as a customer (Chantiers Amrani) whose only right is the portal. Its
// profile and company data, its construction sites, its orders in progress and past, the
// mixes it may order, the truck of a trip on its way (moving a little on each request),
// its pump bookings and its rental notes. Changes are kept for the backend's life.
namespace demo {

inline constexpr const char* kClientTokens =
    R"({"accessToken":"demo-access-client","refreshToken":"demo-refresh-client"})";

// Whether the request carries the customer's token.
bool isClient(const testsupport::RecordedRequest& request);
// The customer's answer to GET /me.
std::string clientMe();

// Registers the answers under `api`, before any catch-all route.
void addClient(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
