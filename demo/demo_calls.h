#pragma once

#include <string>

#include "support/loopback_server.h"

// Voice calls on the demonstration backend: the realtime socket "/ws" (subprotocol
// "ruruzidi.v1"), the call records of "/calls" and "/client/calls" (placed calls ring, and
// accept, reject, end and invite move them on), a short history, the colleagues who may
// join a call, no ICE servers (calls stay on the machine), uploads of recorded legs, and a
// customer's recording consent on "/client/call-consent", and the agreement of a recorded
// call on "/calls/<id>/agreement" (not ready for a few seconds after it is first asked for,
// then a draft to confirm or skip). Kept for the backend's life.
namespace demo {

// Registers the routes under `api` and the socket; call it before any catch-all route.
void addCalls(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
