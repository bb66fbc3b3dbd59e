#pragma once

#include <string>

#include "support/loopback_server.h"

// The signed-in user's own side of the demonstration backend: the profile with its
// photo, the service switch, whose time out of service holds two notifications, and the
// two access requests that the more tab counts.
namespace demo {

void addMore(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
