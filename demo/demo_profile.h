#pragma once

#include <string>

#include "support/loopback_server.h"

// The user's own settings and security in the demonstration backend: the "me" document
// with the second factor's state, the personal details, the fleet notification settings
// of each organisation, the signed-in sessions, the password change and the second
// factor's setup (its code is always 123456) and removal.
namespace demo {

void addProfile(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
