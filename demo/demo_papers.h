#pragma once

#include <string>

#include "support/loopback_server.h"

// The papers members send from their profile and the staff review of them, in the
// demonstration backend: each account's own papers (the kinds expected of it and the
// trucks it drives), the scans it sends, and the papers waiting for a decision, accepted
// or refused with a reason that the sender then reads. Kept for the run.
namespace demo {

void addPapers(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
