#pragma once

#include <async/task.h>
#include <state/override.h>

#include <string>

namespace fw {
class ProviderContainer;
}

// What the root component's tests need of the API client and the authentication
// controller, kept in a source of its own: the HTTP client's types and the router's do
// not meet in one source.
namespace roottest {

// The API client of the container over `baseUrl` (the loopback server) instead of the
// build's address.
fw::Override loopbackApi(const std::string& baseUrl);

// A password sign-in through the container's authentication controller; true when it
// signed the user in.
fw::Task<bool> signIn(fw::ProviderContainer& container, std::string email, std::string password);

}  // namespace roottest
